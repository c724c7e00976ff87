// Command actions: the parameter checks of the device and I/O commands, the
// items of their parameter lists (with their modifiers), and the hand-over
// of the operands, in a fixed order, to the command builders.
#include <cstring>

#include "lower/cmd_builders.h"
#include "lower/serial_builders.h"
#include "parse/parse_actions.h"
#include "syntax/operators.h"

/* ---- list items ---- */

ParseNode* Parser::ConstListJoin(ParseNode* pnList, ParseNode* pnItem) {
  if (!Pass2()) return nullptr;
  if (!pnList || !pnItem) Err2Quiet("Missing constant in list after comma.");
  return BuildArgList(pnList, pnItem);
}

ParseNode* Parser::LabelListJoin(ParseNode* pnList, ParseNode* pnItem, bool bFirst) {
  if (!Pass2()) return nullptr;
  // The first item alone may be missing only when no comma follows; that
  // case reaches the builder as an empty list.
  if (!bFirst && (!pnList || !pnItem)) Err2Quiet("Missing label in list after comma.");
  return BuildArgList(pnList, pnItem);
}

// The FORMATMOD leaf of a modifier keyword, found by its token.
// Token 0 stands for the DEC of a '#' item, found by its name.
ParseNode* Parser::FormatLeaf(int nTok, SymbolRecord* pMod) {
  if (!pMod) pMod = nTok == 0 ? session.symbols.names.Lookup("DEC") : session.symbols.names.Locate(nTok);
  ParseNode* pn = Node(FORMATMOD);
  pn->pSym = pMod;
  return pn;
}

ParseNode* Parser::WithFormat(ParseNode* pnItem, int nTok, SymbolRecord* pMod, ParseNode* pnExtra) {
  if (!Pass2() || !pnItem) return nullptr;
  pnItem->pTarget = FormatLeaf(nTok, pMod);
  if (pnExtra) pnItem->pExtra = pnExtra;
  return pnItem;
}

// '#' before an output item: decimal, with the DEC modifier attached.
ParseNode* Parser::HashItem(ParseNode* pnExpr) {
  if (!Pass2() || !pnExpr) return nullptr;
  WithFormat(pnExpr, 0, nullptr, nullptr);
  pnExpr->nModifier = 1;
  return pnExpr;
}

// '#' in expression lists and SERIN items only marks the item: a modifier
// leaf in pTarget would become the destination of an expression item.
ParseNode* Parser::DecimalItem(ParseNode* pnExpr) {
  if (!Pass2() || !pnExpr) return nullptr;
  pnExpr->nModifier = 1;
  return pnExpr;
}

ParseNode* Parser::WaitItems(ParseNode* pnList) {
  if (!Pass2()) return nullptr;
  ParseNode* pnOut = nullptr;
  for (ParseNode* pnItem : ListItems(pnList)) {
    WithFormat(pnItem, WAIT, nullptr, nullptr);
    pnOut = BuildArgList(pnOut, pnItem);
  }
  // An EMPTY item ends the WAIT sequence.
  return BuildArgList(pnOut, Node(EMPTY));
}

// A plain array name: a VARNAME node, not an element with a computed index.
static bool IsPlainName(const ParseNode* pn) { return pn && pn->nOp == VARNAME; }

ParseNode* Parser::InputStr(ParseNode* pnVar, ParseNode* pnCount, ParseNode* pnTerm, bool bHasCount) {
  if (!Pass2() || !pnVar) return nullptr;
  if (!bHasCount) {
    Err2("\"STR\" variable requires a \\count.");
    ParseNode* pnZero = LeafNumber(0);
    pnZero->nType = VF_BYTE;
    return WithFormat(pnVar, STR, nullptr, pnZero);
  }
  if (!IsPlainName(pnVar)) Err2("STR only supports an array name as a parameter.");
  if (pnTerm) return WithFormat(pnVar, STRC, nullptr, Node(',', pnCount, pnTerm));
  return WithFormat(pnVar, STR, nullptr, pnCount);
}

ParseNode* Parser::InputWaitStr(ParseNode* pnVar, ParseNode* pnCount) {
  if (!Pass2() || !pnVar) return nullptr;
  if (!IsPlainName(pnVar)) Err2("WAITSTR only supports an array name as a parameter.");
  return WithFormat(pnVar, pnCount ? WAITSTRN : WAITSTR, nullptr, pnCount);
}

ParseNode* Parser::InputUnknownModifier(SymbolRecord* pSym, ParseNode* pnVar) {
  if (!Pass2()) return nullptr;
  Err2("Unknown modifier %s", pSym->pszName);
  return pnVar;
}

ParseNode* Parser::I2cReadStr(ParseNode* pnVar, ParseNode* pnCount, bool bHasCount) {
  if (!Pass2() || !pnVar) return nullptr;
  if (!bHasCount) {
    Err2Quiet("\"STR\" variable requires a \\count.");
    pnCount = LeafNumber(0);
    pnCount->nType = VF_BYTE;
  }
  // The type of the array itself, also for an element with a computed index.
  const ParseNode* pnName = pnVar->nOp == AOUT ? pnVar->pLeft : pnVar;
  int nType = pnName && pnName->pSym ? pnName->pSym->nFlags & VF_TYPEMASK : 0;
  if (nType != VF_BYTE && nType != VF_WORD)
    Err2Quiet("\"STR\" variable requires a BYTE or WORD array type.");
  pnVar->nModifier = STR;
  pnVar->pTarget = pnCount;
  return pnVar;
}

ParseNode* Parser::I2cWriteStr(ParseNode* pnVar, ParseNode* pnCount) {
  if (!Pass2() || !pnVar) return nullptr;
  pnVar->nModifier = STR;
  if (pnCount) pnVar->pTarget = pnCount;
  return pnVar;
}

ParseNode* Parser::Backslash(ParseNode* pnFirst, ParseNode* pnSecond, ParseNode* pnThird) {
  if (!Pass2() || !pnFirst) return nullptr;
  if (pnSecond) {
    pnFirst->pTarget = pnSecond;
    if (pnThird) pnSecond->pTarget = pnThird;
  }
  return pnFirst;
}

ParseNode* Parser::CmdXinTimeout(ParseNode* pnTimeout, ParseNode* pnLabel) {
  if (!Pass2()) return nullptr;
  return Node(',', pnTimeout, pnLabel);
}

/* ---- commands ---- */

// The element store after a command that read into a temporary stores the
// temporary allocated just before its own; an index that needs temporaries
// of its own would take that place, so then the store names the temporary.
ParseNode* Parser::NameReadTemporary(ParseNode* pn) {
  if (!pn || pn->nOp != ',' || !pn->pRight || pn->pRight->nOp != AIN || pn->pRight->pTarget)
    return pn;
  ParseNode* pnStore = pn->pRight;
  if (IndexNeedsOneTemp(pnStore->pRight)) return pn;
  ParseNode* pnCmd = pn->pLeft && pn->pLeft->nOp == COMMANDX ? pn->pLeft->pLeft : nullptr;
  for (ParseNode* pnArg : ListItems(pnCmd ? pnCmd->pLeft : nullptr))
    if (pnArg->nOp == TEMPVAR) pnStore->pTarget = pnArg;
  return pn;
}

ParseNode* Parser::CmdOutVar(int nCmd, ParseNode* pnOut, ParseNode* a, ParseNode* b, ParseNode* c) {
  if (!Pass2()) return nullptr;
  return NameReadTemporary(BuildCommandOutVar(pnOut, CurLine(), nCmd, a, b, c));
}

// A plain variable: a VARNAME operand.
bool Parser::SimpleVariable(int nParam, ParseNode* pn) {
  if (pn && pn->nOp == VARNAME) return true;
  Err2("Parameter #%d must be a simple (non-array) variable.", nParam);
  return false;
}

ParseNode* Parser::CmdSwap(ParseNode* a, ParseNode* b) {
  if (!Pass2()) return nullptr;
  if (!CheckVarParam(CurLine(), 1, a) || !CheckVarParam(CurLine(), 2, b)) return EmptyStmt();
  if (!SimpleVariable(1, a) || !SimpleVariable(2, b)) return EmptyStmt();
  return BuildCommand(SWAP, a, b);
}

ParseNode* Parser::CmdRandom(ParseNode* a) {
  if (!Pass2()) return nullptr;
  if (!CheckVarParam(CurLine(), 1, a) || !SimpleVariable(1, a)) return EmptyStmt();
  return BuildCommand(RANDOM, a);
}

ParseNode* Parser::CmdButton(ParseNode* pin, ParseNode* down, ParseNode* delay, ParseNode* rate,
                     ParseNode* var, ParseNode* state, ParseNode* label) {
  if (!Pass2()) return nullptr;
  if (!CheckVarParam(CurLine(), 5, var)) return EmptyStmt();
  if (!SimpleVariable(5, var)) return EmptyStmt();
  int nType = var->nType & VF_TYPEMASK;
  if (nType != VF_BYTE && nType != VF_WORD) {
    Err2("Parameter #%d must be a word variable.", 5);
    return EmptyStmt();
  }
  return BuildButton(nodes, BUTTON, pin, down, delay, rate, var, state, label);
}

ParseNode* Parser::CmdFreqout(ParseNode* pin, ParseNode* time, ParseNode* f1, ParseNode* f2) {
  return Pass2() ? BuildFreqout(nodes, FREQOUT, pin, time, f1, f2) : nullptr;
}

ParseNode* Parser::CmdSound(ParseNode* pin, ParseNode* list) {
  return Pass2() ? BuildSound(nodes, SOUND, pin, list) : nullptr;
}

ParseNode* Parser::CmdDtmfout(ParseNode* pin, ParseNode* on, ParseNode* off, ParseNode* tones) {
  return Pass2() ? BuildDtmfout(nodes, DTMFOUT, pin, on, off, tones) : nullptr;
}

ParseNode* Parser::CmdShift(int nCmd, ParseNode* data, ParseNode* clock, ParseNode* mode,
                    ParseNode* items) {
  return Pass2() ? BuildShift(nodes, nCmd, data, clock, mode, items) : nullptr;
}

ParseNode* Parser::CmdXout(ParseNode* data, ParseNode* zero, ParseNode* items) {
  return Pass2() ? BuildXout(nodes, XOUT, data, zero, items) : nullptr;
}

ParseNode* Parser::CmdXin(ParseNode* data, ParseNode* zero, ParseNode* timeout, ParseNode* vars) {
  return Pass2() ? BuildXin(nodes, XIN, data, zero, timeout, vars) : nullptr;
}

ParseNode* Parser::CmdLcdin(ParseNode* address, ParseNode* vars) {
  return Pass2() ? BuildCommandList(nodes, LCDIN, address, vars) : nullptr;
}

ParseNode* Parser::CmdUsb(int nCmd, ParseNode* a, ParseNode* buffer, ParseNode* count, ParseNode* label) {
  return Pass2() ? BuildUsb(nodes, job, nCmd, a, buffer, count, label, job.fpSource, CurLine()) : nullptr;
}

ParseNode* Parser::CmdPokecode(ParseNode* list) {
  return Pass2() ? BuildPokecode(nodes, job, POKECODE, list, CurLine()) : nullptr;
}

ParseNode* Parser::CmdBranch(int nCmd, ParseNode* index, ParseNode* labels) {
  return Pass2() ? BuildBranch(nodes, job, session.symbols, nCmd, index, labels) : nullptr;
}

// nCompare: the comparison's node kind (CMPEQ where there is none).
ParseNode* Parser::CmdLookup(int nCmd, ParseNode* index, ParseNode* list, ParseNode* var, int nCompare) {
  if (!Pass2()) return nullptr;
  return BuildLookup(nodes, job, session.symbols, nCmd, index, list, var, FindOperator(nCompare)->nLookdownTest,
                     CurLine());
}

ParseNode* Parser::CmdI2C(int nCmd, ParseNode* data, ParseNode* clock, ParseNode* control,
                  ParseNode* address, ParseNode* items, ParseNode* label) {
  return Pass2() ? BuildI2C(nodes, job, nCmd, data, clock, control, address, items, label) : nullptr;
}

ParseNode* Parser::CmdSerial(int nCmd, ParseNode* pin, ParseNode* mode, ParseNode* timeout,
                     ParseNode* label, ParseNode* qualifiers, ParseNode* items) {
  return Pass2() ? BuildSerial(nodes, job, session.symbols, nCmd, pin, mode, timeout, label, qualifiers, items) : nullptr;
}

ParseNode* Parser::CmdSerial2(int nCmd, ParseNode* pin, ParseNode* mode, ParseNode* label,
                      ParseNode* timeout, ParseNode* items) {
  return Pass2() ? BuildSerial2(nodes, job, session.symbols, nCmd, pin, mode, label, timeout, items) : nullptr;
}

ParseNode* Parser::CmdSerout2(ParseNode* pin, ParseNode* mode, ParseNode* pace, ParseNode* timeout,
                      ParseNode* items) {
  if (!Pass2()) return nullptr;
  if (timeout && (!pin || !pin->pTarget)) {
    Err2("\\FPin must be specified for timeout use.");
    return EmptyStmt();
  }
  // A timeout needs the label it goes to.
  if (timeout && !timeout->pRight) {
    Err2("Timeout requires a label.");
    return EmptyStmt();
  }
  return BuildSerial2(nodes, job, session.symbols, SEROUT2, pin, mode, pace, timeout, items);
}

ParseNode* Parser::CmdDebugin(ParseNode* parity, ParseNode* timeout, ParseNode* items) {
  if (!Pass2()) return nullptr;
  if (parity) {
    Err2("Parity not supported with DEBUGIN.");
    return EmptyStmt();
  }
  return BuildSerial2(nodes, job, session.symbols, DEBUGIN, nullptr, nullptr, nullptr, timeout, items);
}
