// Generated labels and the used-macro record.
#include "syntax/macro_use.h"

#include <new>
#include <cstdio>

#include "base/asm_names.h"
#include "base/reporter.h"
#include "syntax/parse_node.h"
#include "syntax/symbols.h"
#include "syntax/tokens.h"


// Enters names in the caller's symbol table: a macro name gathers a use count there, while a label
// number becomes text, then a LABELNAME symbol, then an operand leaf.
void MarkMacroUsed(SymbolTable& names, const char* pszName) {
  SymbolRecord* pSym = names.LookupOrAdd(pszName, MACRONAME);
  if (!pSym) throw std::bad_alloc();
  pSym->nUseCount++;
}

std::string LabelName(int nLabel) { return AsmLabel(nLabel); }

SymbolRecord* GeneratedLabel(SymbolTable& names, int nLabel) {
  SymbolRecord* pSym = names.LookupOrAdd(LabelName(nLabel).c_str(), LABELNAME);
  if (!pSym) throw std::bad_alloc();
  return pSym;
}

ParseNode* LabelNode(NodeArena& nodes, SymbolTable& names, int nLabel) {
  // The leaf copies the symbol's flags as its type now, so flags set later do not reach it.
  return nodes.NewSymLeaf(LABELNAME, GeneratedLabel(names, nLabel), 0);
}
