// Temporaries: one walk over the program tree before any code is written
// decides which operator writes straight into its destination and which
// into a scratch word Tn. Results are accumulated in place: an operator over
// computed operands reuses the temporary of its right (else left) operand.
#include <algorithm>
#include <vector>

#include "base/reporter.h"
#include "gen/expr_code.h"
#include "syntax/parse_node.h"

int NewTemp(GenState& gs) {
  gs.nCurTemp++;
  if (gs.nCurTemp >= gs.nMaxTemp) gs.nMaxTemp = gs.nCurTemp;
  return gs.nCurTemp;
}

// A statement sequence: each statement starts from the temporary number in
// effect at the start of the sequence, so temporaries are reused from one
// statement to the next. The left-nested spine is walked without recursion
// (a program is one sequence of up to millions of statements).
// Inside a SELECT whose value is held in a temporary, statements start
// above that temporary: the CASE tests after a CASE body still read it.
static int StatementStart(GenState& gs, int nStart) {
  return gs.selectTemps.empty() ? nStart : std::max(nStart, gs.selectTemps.back());
}

int AllocStatementTemps(GenState& gs, ParseNode* pn, int nStart) {
  gs.nCurTemp = StatementStart(gs, nStart);
  return AllocTemps(gs, pn, false);
}

static int AllocSequence(GenState& gs, ParseNode* pn) {
  std::vector<ParseNode*> apSpine;
  for (ParseNode* p = pn; p && p->nOp == ';'; p = p->pLeft) apSpine.push_back(p);
  int nStart = gs.nCurTemp;
  int nResult = 0;
  ParseNode* pnFirst = apSpine.back()->pLeft;
  if (pnFirst) nResult = AllocTemps(gs, pnFirst, false);
  for (auto it = apSpine.rbegin(); it != apSpine.rend(); ++it) {
    ParseNode* pSeq = *it;
    nResult = std::max(nResult, AllocStatementTemps(gs, pSeq->pRight, nStart));
    pSeq->nTemp = 0;
  }
  return nResult;
}

// A list: every item on its own, first item first, the left-nested spine
// walked without recursion.
static int AllocList(GenState& gs, ParseNode* pn) {
  std::vector<ParseNode*> apSpine;
  for (ParseNode* p = pn; p && p->nOp == ','; p = p->pLeft) apSpine.push_back(p);
  int nResult = AllocTemps(gs, apSpine.back()->pLeft, false);
  for (auto it = apSpine.rbegin(); it != apSpine.rend(); ++it)
    nResult = std::max(nResult, AllocTemps(gs, (*it)->pRight, false));
  return nResult;
}

// WHILE and FOR: the condition (or start assignment) and the end test.
static int AllocLoop(GenState& gs, ParseNode* pn) {
  int a = AllocTemps(gs, pn->pLeft, IsLeafOp(pn->pLeft));
  int b = pn->pRight ? AllocTemps(gs, pn->pRight, IsLeafOp(pn->pRight)) : 0;
  if (b) pn->nTemp = pn->pRight->nTemp;
  else if (a) pn->nTemp = pn->pLeft->nTemp;
  return std::max(a, b);
}

static int AllocAssignment(GenState& gs, ParseNode* pn) {
  ParseNode* pnDest = pn->pLeft;
  bool bLeaf = IsLeafOp(pn->pRight) && pnDest->nOp != AOUT;
  int a = 0;
  int r = AllocTemps(gs, pn->pRight, bLeaf);
  if (pnDest->nOp == AOUT) {
    a = AllocTemps(gs, pnDest->pLeft, IsLeafOp(pnDest->pLeft));
    r = std::max(a, AllocTemps(gs, pnDest->pRight, false));
    pn->nType = NodeType(pnDest->pLeft);
  } else {
    pn->nType = NodeType(pnDest);
  }
  if (r == 0) {
    pn->nTemp = 0;
    return 0;
  }
  pn->nTemp = pn->pRight->nTemp;
  return std::max(a, r);
}

// Operators, AIN, AOUT and every other node.
static int AllocGeneric(GenState& gs, ParseNode* pn, bool bLeaf) {
  bool bChildLeaf = IsLeafOp(pn);
  int a = pn->pLeft ? AllocTemps(gs, pn->pLeft, bChildLeaf) : 0;
  int b = pn->pRight ? AllocTemps(gs, pn->pRight, bChildLeaf) : 0;
  if (pn->pLeft && pn->pRight)
    pn->nType = pn->pLeft->nType == pn->pRight->nType ? pn->pLeft->nType : VF_WORD;
  else if (pn->pLeft)
    pn->nType = pn->pLeft->nType;
  if (b) {
    pn->nTemp = pn->pRight->nTemp;
    return std::max(a, b);
  }
  if (a) {
    pn->nTemp = pn->pLeft->nTemp;
    return a;
  }
  if (bLeaf) return 0;  // the parent's destination takes the result
  pn->nTemp = NewTemp(gs);
  return 1;
}

int AllocTemps(GenState& gs, ParseNode* pn, bool bLeaf) {
  if (!pn) return 0;
  if (pn->nOp >= NODEKIND_LIMIT || pn->nOp < 0) gs.report.Fatal("Internal: Bad parse tree nOp value.");
  switch (pn->nOp) {
    case ',':
      return AllocList(gs, pn);
    case ';':
      return AllocSequence(gs, pn);
    case '=':
      return AllocAssignment(gs, pn);
    case IF:
      // IF value THEN label: a value that is no comparison is computed into
      // a temporary, which the jump then tests.
      if (pn->pRight && pn->pLeft && !IsBoolOp(pn->pLeft) && !IsSimpleOperand(pn->pLeft))
        AllocTemps(gs, pn->pLeft, false);
      else
        AllocTemps(gs, pn->pLeft, IsLeafOp(pn->pLeft));
      return 0;
    case WHILE:
      return AllocLoop(gs, pn);
    case FOR:
      if (pn->pTarget) AllocTemps(gs, pn->pTarget, IsLeafOp(pn->pTarget));
      return AllocLoop(gs, pn);
    case SELECT: {
      int a = AllocTemps(gs, pn->pLeft, false);
      gs.selectTemps.push_back(gs.nCurTemp);
      if (a) pn->nTemp = pn->pLeft->nTemp;
      return pn->nTemp;
    }
    case CASE:
      if (!gs.selectTemps.empty()) {
        int nSaved = gs.nCurTemp;
        gs.nCurTemp = gs.selectTemps.back();
        int a = AllocTemps(gs, pn->pLeft, false);
        gs.nCurTemp = nSaved;
        if (a) pn->nTemp = pn->pLeft->nTemp;
      }
      return pn->nTemp;
    case ENDSELECT:
      if (!gs.selectTemps.empty()) gs.selectTemps.pop_back();
      pn->nTemp = 0;
      return 0;
    case COMMANDX: {
      ParseNode* pnCmd = pn->pLeft;
      if (!pnCmd || !pnCmd->pLeft) return 0;
      int a = AllocTemps(gs, pnCmd->pLeft, false);
      pn->nType = pnCmd->pLeft->nType;
      if (a) pn->nTemp = pnCmd->pLeft->nTemp;
      return a;
    }
    case SRCLINE:
      return std::max(AllocTemps(gs, pn->pLeft, false), AllocTemps(gs, pn->pRight, false));
    case TEMPVAR:
      pn->nTemp = NewTemp(gs);
      return pn->nTemp;
    case CASEVALUE:
      return 0;
    case VARNAME:
      pn->nType = pn->pSym ? pn->pSym->nFlags : 0;
      if (pn->nType == 0)
        gs.report.Fatal("Internal: Undeclared variable (%s)", pn->pSym ? pn->pSym->pszName : "");
      pn->nTemp = 0;
      return 0;
    case FORMATMOD: case ELSE: case ENDIF: case WEND: case NEXT: case NEXTM: case NEXTX:
    case EXT: case IS: case CASEELSE: case LABELDEF: case ASM: case DEFINE: case EMPTY:
    case NUMBER: case LABELNAME: case CONNAME: case DATANAME:
      pn->nTemp = 0;
      return 0;
    default:
      return AllocGeneric(gs, pn, bLeaf);
  }
}
