// Expression code: GenNode, the one entry for the code of any node, with
// its expression cases, and the argument stack of commands.
#include <cstdint>
#include <initializer_list>
#include <string>
#include <vector>

#include "base/reporter.h"
#include "gen/commands_gen.h"
#include "gen/control.h"
#include "gen/emit.h"
#include "gen/expr_code.h"
#include "syntax/operators.h"
#include "syntax/parse_node.h"

// An operator of one operand (its macro takes the operand and the
// destination); every other kind is written as a binary operator.
static bool IsUnaryOp(int nOp) {
  const OperatorInfo* pOp = FindOperator(nOp);
  return pOp && pOp->bUnary;
}

[[noreturn]] static void NoArgs(const ParseNode* pn) {
  ThrowFatal("No args l=%x r=%x", static_cast<unsigned>(reinterpret_cast<uintptr_t>(pn->pLeft)),
        static_cast<unsigned>(reinterpret_cast<uintptr_t>(pn->pRight)));
}

static void GenIfComputed(GenState& gs, ParseNode* pn) {
  if (pn && pn->nTemp) GenNode(gs, pn);
}

// Both operands of an operator node, with the code of those computed into
// temporaries first.
static void GenBothOperands(GenState& gs, ParseNode* pn) {
  if (!pn->pLeft || !pn->pRight) NoArgs(pn);
  GenIfComputed(gs, pn->pLeft);
  GenIfComputed(gs, pn->pRight);
}

// x = value. A plain copy between simple operands is a MOVE line that the
// library pass never selects a module for.
static void GenAssignment(GenState& gs, ParseNode* pn) {
  ParseNode* pnDest = pn->pLeft;
  ParseNode* pnValue = pn->pRight;
  if (pnDest->nOp == VARNAME && IsOperandKind(pnValue->nOp)) WriteTypedMacroCall(gs, "MOVE", {pnValue, pnDest}, false);
  if (pnDest->nOp == AOUT) {
    // Storing into an element with a computed index: AIN takes the value.
    pnDest->nOp = AIN;
    pnDest->pTarget = pnValue;
    GenNode(gs, pnDest);
    return;
  }
  pnValue->pTarget = pnDest;
  GenNode(gs, pnValue);
}

static void GenUnary(GenState& gs, ParseNode* pn) {
  GenBothOperands(gs, pn);
  const ParseNode* pnDest = pn->pTarget ? pn->pTarget : pn;
  WriteTypedMacroCall(gs, OpName(pn->nOp), {pn->pRight, pnDest});
}

// Store into an array element. Without a value of its own the node names
// the temporary handed out just before it: the output of the command that
// precedes it in the same list.
static void GenArrayStore(GenState& gs, ParseNode* pn) {
  GenBothOperands(gs, pn);
  if (pn->pTarget) GenNode(gs, pn->pTarget);
  const ParseNode* pnValue = pn->pTarget;
  if (!pnValue) {
    if (pn->nTemp > 1) pn->nTemp--;
    pnValue = pn;
  }
  WriteTypedMacroCall(gs, OpName(AIN), {pnValue, pn->pLeft, pn->pRight});
}

static void GenBinary(GenState& gs, ParseNode* pn) {
  GenBothOperands(gs, pn);
  const ParseNode* pnDest = pn->pTarget ? pn->pTarget : pn;
  WriteTypedMacroCall(gs, OpName(pn->nOp), {pn->pLeft, pn->pRight, pnDest});
}

// Lists and statement sequences: the left-nested spine is walked without
// recursion, first item first.
static void GenSequence(GenState& gs, ParseNode* pn) {
  std::vector<ParseNode*> apSpine;
  int nOp = pn->nOp;
  for (ParseNode* p = pn; p && p->nOp == nOp; p = p->pLeft) apSpine.push_back(p);
  GenNode(gs, apSpine.back()->pLeft);
  for (auto it = apSpine.rbegin(); it != apSpine.rend(); ++it) GenNode(gs, (*it)->pRight);
}

void GenNode(GenState& gs, ParseNode* pn) {
  if (!pn) return;
  switch (pn->nOp) {
    case ',': case ';': GenSequence(gs, pn); return;
    case IF: GenIf(gs, pn); return;
    case ELSE: GenElse(gs, pn); return;
    case ENDIF: GenEndif(gs, pn); return;
    case WHILE: GenWhile(gs, pn); return;
    case WEND: GenWend(gs, pn); return;
    case FOR: GenFor(gs, pn); return;
    case NEXT: GenNext(gs, pn); return;
    case SELECT: GenSelect(gs, pn); return;
    case CASE: GenCase(gs, pn); return;
    case CASEELSE: GenCaseElse(gs, pn); return;
    case ENDSELECT: GenEndSelect(gs, pn); return;
    case COMMANDX: GenCommand(gs, pn->pLeft); return;
    case LABELDEF: GenLabelDef(gs, pn); return;
    case ASM: GenAsm(gs, pn); return;
    case SRCLINE: GenSrcLine(gs, pn); return;
    case IS: case EMPTY: case TEMPVAR: case CASEVALUE: case NUMBER: case VARNAME:
    case LABELNAME: case CONNAME: case DATANAME:
      return;
    case '=': GenAssignment(gs, pn); return;
    case AIN: GenArrayStore(gs, pn); return;
    default:
      if (IsUnaryOp(pn->nOp)) GenUnary(gs, pn);
      else GenBinary(gs, pn);
      return;
  }
}

/* ---- the argument stack ---- */

// The letter of a computed operand on the argument stack: a byte only for an
// element of a byte array or a byte-wide output temporary.
static char ComputedLetter(const ParseNode* pn) {
  if (pn->nOp == AOUT && pn->pLeft && pn->pLeft->nOp == VARNAME && pn->pLeft->pSym &&
      (pn->pLeft->pSym->nFlags & VF_TYPEMASK) == VF_BYTE)
    return 'B';
  if (pn->nOp == TEMPVAR && (pn->nType & VF_BYTE)) return 'B';
  return 'W';
}

ArgSlot MakeArgSlot(const CompileJob& job, ParseNode* pn) {
  ArgSlot slot;
  if (pn->nTemp) {
    slot.sText = "T" + std::to_string(pn->nTemp);
    slot.cType = ComputedLetter(pn);
    return slot;
  }
  switch (pn->nOp) {
    case TEMPVAR:
      slot.sText = "T1";
      slot.cType = ComputedLetter(pn);
      break;
    case NUMBER: case VARNAME: case CONNAME: case DATANAME: case IS:
      slot.sText = OperandText(job, pn);
      slot.cType = CGTypeLetter(pn);
      slot.cExtra = static_cast<char>(pn->nModifier & 0xFF);
      break;
    case LABELNAME:
      slot.sText = OperandText(job, pn);
      slot.cType = CGTypeLetter(pn);
      break;
    default:
      ThrowFatal("Bad val op = %d", pn->nOp);
  }
  return slot;
}

int PushArg(GenState& gs, ParseNode* pn) {
  if (static_cast<int>(gs.args.size()) + 1 >= ARG_STACK_SLOTS)
    gs.report.FatalFileLine(pn->nLine, pn->pszFile, "Argument Stack overflow.");
  gs.args.push_back(MakeArgSlot(gs.job, pn));
  return 0;
}
