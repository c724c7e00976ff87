// Generated labels and the used-macro record.
#include "syntax/macro_use.h"

#include <new>
#include <cstdio>

#include "base/asm_names.h"
#include "base/reporter.h"
#include "syntax/parse_node.h"
#include "syntax/symbols.h"
#include "syntax/tokens.h"


void MarkMacroUsed(const char* pszName) {
  SymbolRecord* pSym = MainSymbols.LookupOrAdd(pszName, MACRONAME);
  if (!pSym) throw std::bad_alloc();
  pSym->nUseCount++;
}

std::string LabelName(int nLabel) { return AsmLabel(nLabel); }

SymbolRecord* GeneratedLabel(int nLabel) {
  SymbolRecord* pSym = MainSymbols.LookupOrAdd(LabelName(nLabel).c_str(), LABELNAME);
  if (!pSym) throw std::bad_alloc();
  return pSym;
}

ParseNode* LabelNode(int nLabel) { return NewSymLeaf(LABELNAME, GeneratedLabel(nLabel), 0); }
