// The writer of command nodes. The operands are computed into their
// temporaries, collected on the argument stack (last operand first) and
// written as one macro call in source order.
#include "gen/commands_gen.h"

#include <string>

#include "base/reporter.h"
#include "gen/emit.h"
#include "gen/expr_code.h"
#include "syntax/keywords.h"
#include "syntax/parse_node.h"

// The command's word names the macro; a formatted I/O routine is named by
// the compile's generated-name record that carries its number.
static const char* CommandName(GenState& gs, int nCmd) {
  if (const char* pszWord = CommandWord(nCmd)) return pszWord;
  SymbolRecord* pSym = gs.symbols.generated.Locate(nCmd);
  if (!pSym) gs.report.Fatal("Internal: Locate could not find nCmd = %d", nCmd);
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
  WriteMacroCall(gs, sName, sOperands);
  gs.args.clear();
}
