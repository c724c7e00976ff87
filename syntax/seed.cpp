// Loading the token set into the symbol tables at the start of a compile.
#include "syntax/keywords.h"
#include "syntax/symbols.h"
#include "syntax/tokens.h"

static bool LoadWords(SymbolTable& table, const KeywordEntry* pEntries, int nEntries) {
  for (int i = 0; i < nEntries; i++)
    if (!table.LookupOrAdd(pEntries[i].pszName, pEntries[i].nKind)) return false;
  return true;
}

static bool LoadModifiers() {
  for (const ModifierEntry& mod : VariableModifiers()) {
    SymbolRecord* pSym = MainSymbols.LookupOrAdd(mod.sName.c_str(), VARMOD);
    if (!pSym) return false;
    pSym->nFlags = mod.nType;
    pSym->nByteOffset = mod.nByte;
    pSym->nBitOffset = mod.nBit;
    pSym->nModMask = mod.nMask;
    pSym->nCount = 0;
  }
  for (const std::string& sName : FormatModifiers())
    if (!MainSymbols.LookupOrAdd(sName.c_str(), FORMATMOD)) return false;
  return true;
}

int SeedSymbols() {
  // Every compile starts from the bare token set.
  MainSymbols.Clear();
  GeneratedNames.Clear();
  bool bOk = LoadWords(MainSymbols, aStatementWords, nStatementWords) &&
             LoadWords(MainSymbols, aFunctionWords, nFunctionWords) &&
             LoadWords(MainSymbols, aCommandWords, nCommandWords) &&
             LoadWords(MainSymbols, aIOWords, nIOWords) &&
             LoadWords(MainSymbols, aFurtherIOWords, nFurtherIOWords) && LoadModifiers() &&
             LoadWords(GeneratedNames, aGeneratedNames, nGeneratedNames);
  return bOk ? 0 : -3;
}
