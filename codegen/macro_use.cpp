// Generated labels and the used-macro record.
#include "codegen/macro_use.h"

#include "diagnostics/reporter.h"
#include "parser/symbols.h"
#include "scanner/tokens.h"

// Numbers labels from one shared counter and tallies macro uses in MainSymbols.
static int nLastLabel = 0;

// The first label after a reset is 1, so LastLabel returning 0 means none yet.
int NewLabel() { return ++nLastLabel; }

void ResetLabels() { nLastLabel = 0; }

int LastLabel() { return nLastLabel; }

void MarkMacroUsed(const char* pszName) {
  SymbolRecord* pSym = MainSymbols.LookupOrAdd(pszName, MACRONAME);
  if (!pSym) OutOfMemory();
  pSym->nUseCount++;
}
