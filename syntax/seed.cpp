// Loading the token set into the symbol tables at the start of a compile.
#include <new>

#include "syntax/keywords.h"
#include "syntax/symbols.h"
#include "syntax/tokens.h"

// Fills both tables of a new CompileSymbols from the keyword and modifier lists; a loader returns
// false at the first entry that gets no record, and the constructor turns that into an exception.
static bool LoadWords(SymbolTable& table, const KeywordEntry* pEntries, int nEntries) {
  for (int i = 0; i < nEntries; i++)
    if (!table.LookupOrAdd(pEntries[i].pszName, pEntries[i].nKind)) return false;
  return true;
}

static bool LoadModifiers(SymbolTable& names) {
  for (const ModifierEntry& mod : VariableModifiers()) {
    SymbolRecord* pSym = names.LookupOrAdd(mod.sName.c_str(), VARMOD);
    if (!pSym) return false;
    // The modifier's data sits in its symbol record, so finding the name also yields its type,
    // offsets and mask.
    pSym->nFlags = mod.nType;
    pSym->nByteOffset = mod.nByte;
    pSym->nBitOffset = mod.nBit;
    pSym->nModMask = mod.nMask;
    pSym->nCount = 0;
  }
  for (const std::string& sName : FormatModifiers())
    if (!names.LookupOrAdd(sName.c_str(), FORMATMOD)) return false;
  return true;
}

CompileSymbols::CompileSymbols() {
  // The && chain stops at the first list that fails, leaving the later ones unloaded.
  bool bOk = LoadWords(names, aStatementWords, nStatementWords) &&
             LoadWords(names, aFunctionWords, nFunctionWords) &&
             LoadWords(names, aCommandWords, nCommandWords) && LoadWords(names, aIOWords, nIOWords) &&
             LoadWords(names, aFurtherIOWords, nFurtherIOWords) && LoadModifiers(names) &&
             LoadWords(generated, aGeneratedNames, nGeneratedNames);
  // Throwing here means no caller ever holds a partly filled object.
  if (!bOk) throw std::bad_alloc();
}
