// The writer of command nodes. The operands are computed into their
// temporaries, collected on the argument stack (last operand first) and
// written as one macro call in source order.
#include "gen/commands_gen.h"

#include <string>

#include "base/reporter.h"
#include "gen/emit.h"
#include "gen/expr_code.h"
#include "syntax/parse_node.h"

// The names found so far, by command number. Locate searches the whole
// table from its newest symbol, and every label and macro name of the
// program is newer than the keywords: without this a large program spends
// most of its time here. Emptied with the symbol tables' lifetime in mind,
// at the start of each code generation.
static const char* apszCommandNames[NODEKIND_LIMIT];

void ResetCommandNames() {
  for (const char*& psz : apszCommandNames) psz = nullptr;
}

// The keyword whose kind is the command number names the macro; internal
// commands are found among the generated names.
static const char* CommandName(int nCmd) {
  bool bCached = nCmd >= 0 && nCmd < NODEKIND_LIMIT;
  if (bCached && apszCommandNames[nCmd]) return apszCommandNames[nCmd];
  SymbolRecord* pSym = MainSymbols.Locate(nCmd);
  if (!pSym) pSym = GeneratedNames.Locate(nCmd);
  if (!pSym) Fatal("Internal: Locate could not find nCmd = %d", nCmd);
  if (bCached) apszCommandNames[nCmd] = pSym->pszName;
  return pSym->pszName;
}

void GenCommand(ParseNode* pnCmd) {
  ArgStack.clear();
  if (!pnCmd) return;
  std::string sName = CommandName(pnCmd->nOp);
  ParseNode* pnList = pnCmd->pLeft;

  if (pnList && pnList->nOp != LABELNAME) GenNode(pnList);
  GenNode(pnCmd->pRight);

  if (pnCmd->pRight) PushArg(pnCmd->pRight);
  ParseNode* p = pnList;
  for (; p && p->nOp == ','; p = p->pLeft)
    if (p->pRight) PushArg(p->pRight);
  if (p) PushArg(p);

  // The stack holds the operands last first: read it backwards.
  sName += '?';
  std::string sOperands;
  for (auto it = ArgStack.rbegin(); it != ArgStack.rend(); ++it) {
    sName += it->cType;
    if (it != ArgStack.rbegin()) sOperands += ", ";
    sOperands += it->sText;
  }
  WriteMacroCall(sName, sOperands);
  ArgStack.clear();
}
