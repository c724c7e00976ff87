// The writer of command nodes. The operands are computed into their
// temporaries, collected on the argument stack (last operand first) and
// written as one macro call in source order.
#include "gen/commands_gen.h"

#include <string>

#include "base/reporter.h"
#include "gen/emit.h"
#include "gen/expr_code.h"
#include "syntax/parse_node.h"

// The keyword whose kind is the command number names the macro; internal
// commands are found among the generated names.
static const char* CommandName(GenState& gs, int nCmd) {
  bool bCached = nCmd >= 0 && nCmd < NODEKIND_LIMIT;
  if (bCached && gs.apszCommandNames[nCmd]) return gs.apszCommandNames[nCmd];
  SymbolRecord* pSym = MainSymbols.Locate(nCmd);
  if (!pSym) pSym = GeneratedNames.Locate(nCmd);
  if (!pSym) gs.report.Fatal("Internal: Locate could not find nCmd = %d", nCmd);
  if (bCached) gs.apszCommandNames[nCmd] = pSym->pszName;
  return pSym->pszName;
}

void GenCommand(GenState& gs, ParseNode* pnCmd) {
  gs.args.clear();
  if (!pnCmd) return;
  std::string sName = CommandName(gs, pnCmd->nOp);
  ParseNode* pnList = pnCmd->pLeft;

  if (pnList && pnList->nOp != LABELNAME) GenNode(gs, pnList);
  GenNode(gs, pnCmd->pRight);

  if (pnCmd->pRight) PushArg(gs, pnCmd->pRight);
  ParseNode* p = pnList;
  for (; p && p->nOp == ','; p = p->pLeft)
    if (p->pRight) PushArg(gs, p->pRight);
  if (p) PushArg(gs, p);

  // The stack holds the operands last first: read it backwards.
  sName += '?';
  std::string sOperands;
  for (auto it = gs.args.rbegin(); it != gs.args.rend(); ++it) {
    sName += it->cType;
    if (it != gs.args.rbegin()) sOperands += ", ";
    sOperands += it->sText;
  }
  WriteMacroCall(gs.report, sName, sOperands);
  gs.args.clear();
}
