// Expression code: GenNode, the one entry for the code of any node, with
// its expression cases, and the argument stack of commands.
#include <cstdint>
#include <vector>

#include "base/reporter.h"
#include "gen/commands_gen.h"
#include "gen/control.h"
#include "gen/emit.h"
#include "gen/expr_code.h"
#include "syntax/parse_node.h"

std::vector<ArgSlot> ArgStack;

void ResetExprCode() {
  ResetTemps();
  ArgStack.clear();
}

static bool IsUnaryOp(int nOp) {
  switch (nOp) {
    case '~': case ABS: case COS: case DCD: case NCD: case SIN: case SQR: case UMINUS:
    case DIV32: case LNOT: case CMPT: case CMPF:
      return true;
    default:
      return false;
  }
}

[[noreturn]] static void NoArgs(const ParseNode* pn) {
  Fatal("No args l=%x r=%x", static_cast<unsigned>(reinterpret_cast<uintptr_t>(pn->pLeft)),
        static_cast<unsigned>(reinterpret_cast<uintptr_t>(pn->pRight)));
}

static void GenIfComputed(ParseNode* pn) {
  if (pn && pn->nTemp) GenNode(pn);
}

static std::string Operands(const ParseNode* a, const ParseNode* b, const ParseNode* c = nullptr) {
  std::string s = OperandText(a) + ", " + OperandText(b);
  if (c) s += ", " + OperandText(c);
  return s;
}

// x = value. A plain copy between simple operands is a MOVE line that the
// library pass never selects a module for.
static void GenAssignment(ParseNode* pn) {
  ParseNode* pnDest = pn->pLeft;
  ParseNode* pnValue = pn->pRight;
  if (pnDest->nOp == VARNAME) {
    switch (pnValue->nOp) {
      case VARNAME: case NUMBER: case IS: case CASEVALUE: case CONNAME: case DATANAME: {
        std::string sName = "MOVE?";
        sName += CGTypeLetter(pnValue);
        sName += CGTypeLetter(pnDest);
        WriteMacroCall(sName, Operands(pnValue, pnDest), 0);
        break;
      }
      default:
        break;
    }
  }
  if (pnDest->nOp == AOUT) {
    // Storing into an element with a computed index: AIN takes the value.
    pnDest->nOp = AIN;
    pnDest->pTarget = pnValue;
    GenNode(pnDest);
    return;
  }
  pnValue->pTarget = pnDest;
  GenNode(pnValue);
}

static void GenUnary(ParseNode* pn) {
  if (!pn->pLeft || !pn->pRight) NoArgs(pn);
  GenIfComputed(pn->pLeft);
  GenIfComputed(pn->pRight);
  const ParseNode* pnDest = pn->pTarget ? pn->pTarget : pn;
  std::string sName = OpName(pn->nOp);
  sName += '?';
  sName += CGTypeLetter(pn->pRight);
  sName += CGTypeLetter(pnDest);
  WriteMacroCall(sName, Operands(pn->pRight, pnDest));
}

// Store into an array element. Without a value of its own the node names
// the temporary handed out just before it: the output of the command that
// precedes it in the same list.
static void GenArrayStore(ParseNode* pn) {
  if (!pn->pLeft || !pn->pRight) NoArgs(pn);
  GenIfComputed(pn->pLeft);
  GenIfComputed(pn->pRight);
  if (pn->pTarget) GenNode(pn->pTarget);
  const ParseNode* pnValue = pn->pTarget;
  if (!pnValue) {
    if (pn->nTemp > 1) pn->nTemp--;
    pnValue = pn;
  }
  std::string sName = "AIN?";
  sName += CGTypeLetter(pnValue);
  sName += CGTypeLetter(pn->pLeft);
  sName += CGTypeLetter(pn->pRight);
  WriteMacroCall(sName, Operands(pnValue, pn->pLeft, pn->pRight));
}

static void GenBinary(ParseNode* pn) {
  if (!pn->pLeft || !pn->pRight) NoArgs(pn);
  GenIfComputed(pn->pLeft);
  GenIfComputed(pn->pRight);
  const ParseNode* pnDest = pn->pTarget ? pn->pTarget : pn;
  std::string sName = OpName(pn->nOp);
  sName += '?';
  sName += CGTypeLetter(pn->pLeft);
  sName += CGTypeLetter(pn->pRight);
  sName += CGTypeLetter(pnDest);
  WriteMacroCall(sName, Operands(pn->pLeft, pn->pRight, pnDest));
}

// Lists and statement sequences: the left-nested spine is walked without
// recursion, first item first.
static void GenSequence(ParseNode* pn) {
  std::vector<ParseNode*> apSpine;
  int nOp = pn->nOp;
  for (ParseNode* p = pn; p && p->nOp == nOp; p = p->pLeft) apSpine.push_back(p);
  GenNode(apSpine.back()->pLeft);
  for (auto it = apSpine.rbegin(); it != apSpine.rend(); ++it) GenNode((*it)->pRight);
}

void GenNode(ParseNode* pn) {
  if (!pn) return;
  switch (pn->nOp) {
    case ',': case ';': GenSequence(pn); return;
    case IF: GenIf(pn); return;
    case ELSE: GenElse(pn); return;
    case ENDIF: GenEndif(pn); return;
    case WHILE: GenWhile(pn); return;
    case WEND: GenWend(pn); return;
    case FOR: GenFor(pn); return;
    case NEXT: GenNext(pn); return;
    case SELECT: GenSelect(pn); return;
    case CASE: GenCase(pn); return;
    case CASEELSE: GenCaseElse(pn); return;
    case ENDSELECT: GenEndSelect(pn); return;
    case COMMANDX: GenCommand(pn->pLeft); return;
    case LABELDEF: GenLabelDef(pn); return;
    case ASM: GenAsm(pn); return;
    case SRCLINE: GenSrcLine(pn); return;
    case IS: case EMPTY: case TEMPVAR: case CASEVALUE: case NUMBER: case VARNAME:
    case LABELNAME: case CONNAME: case DATANAME:
      return;
    case '=': GenAssignment(pn); return;
    case AIN: GenArrayStore(pn); return;
    default:
      if (IsUnaryOp(pn->nOp)) GenUnary(pn);
      else GenBinary(pn);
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

ArgSlot MakeArgSlot(ParseNode* pn) {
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
      slot.sText = OperandText(pn);
      slot.cType = CGTypeLetter(pn);
      slot.cExtra = static_cast<char>(pn->nModifier & 0xFF);
      break;
    case LABELNAME:
      slot.sText = OperandText(pn);
      slot.cType = CGTypeLetter(pn);
      break;
    default:
      Fatal("Bad val op = %d", pn->nOp);
  }
  return slot;
}

int PushArg(ParseNode* pn) {
  if (static_cast<int>(ArgStack.size()) + 1 >= ARG_STACK_SLOTS)
    FatalFileLine(pn->nLine, pn->pszFile, "Argument Stack overflow.");
  ArgStack.push_back(MakeArgSlot(pn));
  return 0;
}
