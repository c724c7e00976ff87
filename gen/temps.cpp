// Temporaries: one walk over the program tree before any code is written
// decides which operator writes straight into its destination and which
// into a scratch word Tn. Results are accumulated in place: an operator over
// computed operands reuses the temporary of its right (else left) operand.
#include <algorithm>
#include <vector>

#include "base/reporter.h"
#include "gen/expr_code.h"
#include "syntax/parse_node.h"

int nCurTemp = 0;
int nMaxTemp = 0;

// nCurTemp at each open SELECT: the CASE items start above the temporary
// that holds the selected value. It grows with the nesting.
static std::vector<int> SelectTemps;

int NewTemp() {
  nCurTemp++;
  if (nCurTemp >= nMaxTemp) nMaxTemp = nCurTemp;
  return nCurTemp;
}

void ResetTemps() {
  nCurTemp = 0;
  nMaxTemp = 0;
  SelectTemps.clear();
}

// A statement sequence: each statement starts from the temporary number in
// effect at the start of the sequence, so temporaries are reused from one
// statement to the next. The left-nested spine is walked without recursion
// (a program is one sequence of up to millions of statements).
// Inside a SELECT whose value is held in a temporary, statements start
// above that temporary: the CASE tests after a CASE body still read it.
static int StatementStart(int nStart) {
  return SelectTemps.empty() ? nStart : std::max(nStart, SelectTemps.back());
}

static int AllocSequence(ParseNode* pn) {
  std::vector<ParseNode*> apSpine;
  for (ParseNode* p = pn; p && p->nOp == ';'; p = p->pLeft) apSpine.push_back(p);
  int nStart = nCurTemp;
  int nResult = 0;
  ParseNode* pnFirst = apSpine.back()->pLeft;
  if (pnFirst) nResult = AllocTemps(pnFirst, 0);
  for (auto it = apSpine.rbegin(); it != apSpine.rend(); ++it) {
    ParseNode* pSeq = *it;
    nCurTemp = StatementStart(nStart);
    if (pSeq->pRight) nResult = std::max(nResult, AllocTemps(pSeq->pRight, 0));
    pSeq->nTemp = 0;
  }
  return nResult;
}

// A list: every item on its own, first item first, the left-nested spine
// walked without recursion.
static int AllocList(ParseNode* pn) {
  std::vector<ParseNode*> apSpine;
  for (ParseNode* p = pn; p && p->nOp == ','; p = p->pLeft) apSpine.push_back(p);
  int nResult = AllocTemps(apSpine.back()->pLeft, 0);
  for (auto it = apSpine.rbegin(); it != apSpine.rend(); ++it)
    nResult = std::max(nResult, AllocTemps((*it)->pRight, 0));
  return nResult;
}

// WHILE and FOR: the condition (or start assignment) and the end test.
static int AllocLoop(ParseNode* pn) {
  int a = AllocTemps(pn->pLeft, IsLeafOp(pn->pLeft));
  int b = pn->pRight ? AllocTemps(pn->pRight, IsLeafOp(pn->pRight)) : 0;
  if (b) pn->nTemp = pn->pRight->nTemp;
  else if (a) pn->nTemp = pn->pLeft->nTemp;
  return std::max(a, b);
}

static int AllocAssignment(ParseNode* pn) {
  ParseNode* pnDest = pn->pLeft;
  int bLeaf = IsLeafOp(pn->pRight) && pnDest->nOp != AOUT;
  int a = 0;
  int r = AllocTemps(pn->pRight, bLeaf);
  if (pnDest->nOp == AOUT) {
    a = AllocTemps(pnDest->pLeft, IsLeafOp(pnDest->pLeft));
    r = std::max(a, AllocTemps(pnDest->pRight, 0));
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
static int AllocGeneric(ParseNode* pn, int bLeaf) {
  int bChildLeaf = IsLeafOp(pn);
  int a = pn->pLeft ? AllocTemps(pn->pLeft, bChildLeaf) : 0;
  int b = pn->pRight ? AllocTemps(pn->pRight, bChildLeaf) : 0;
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
  pn->nTemp = NewTemp();
  return 1;
}

int AllocTemps(ParseNode* pn, int bLeaf) {
  if (!pn) return 0;
  if (pn->nOp >= NODEKIND_LIMIT || pn->nOp < 0) Fatal("Internal: Bad parse tree nOp value.");
  switch (pn->nOp) {
    case ',':
      return AllocList(pn);
    case ';':
      return AllocSequence(pn);
    case '=':
      return AllocAssignment(pn);
    case IF:
      // IF value THEN label: a value that is no comparison is computed into
      // a temporary, which the jump then tests.
      if (pn->pRight && pn->pLeft && !IsBoolOp(pn->pLeft) && !IsSimpleOperand(pn->pLeft))
        AllocTemps(pn->pLeft, 0);
      else
        AllocTemps(pn->pLeft, IsLeafOp(pn->pLeft));
      return 0;
    case WHILE:
      return AllocLoop(pn);
    case FOR:
      if (pn->pTarget) AllocTemps(pn->pTarget, IsLeafOp(pn->pTarget));
      return AllocLoop(pn);
    case SELECT: {
      int a = AllocTemps(pn->pLeft, 0);
      SelectTemps.push_back(nCurTemp);
      if (a) pn->nTemp = pn->pLeft->nTemp;
      return pn->nTemp;
    }
    case CASE:
      if (!SelectTemps.empty()) {
        int nSaved = nCurTemp;
        nCurTemp = SelectTemps.back();
        int a = AllocTemps(pn->pLeft, 0);
        nCurTemp = nSaved;
        if (a) pn->nTemp = pn->pLeft->nTemp;
      }
      return pn->nTemp;
    case ENDSELECT:
      if (!SelectTemps.empty()) SelectTemps.pop_back();
      pn->nTemp = 0;
      return 0;
    case COMMANDX: {
      ParseNode* pnCmd = pn->pLeft;
      if (!pnCmd || !pnCmd->pLeft) return 0;
      int a = AllocTemps(pnCmd->pLeft, 0);
      pn->nType = pnCmd->pLeft->nType;
      if (a) pn->nTemp = pnCmd->pLeft->nTemp;
      return a;
    }
    case SRCLINE:
      return std::max(AllocTemps(pn->pLeft, 0), AllocTemps(pn->pRight, 0));
    case TEMPVAR:
      pn->nTemp = NewTemp();
      return pn->nTemp;
    case CASEVALUE:
      return 0;
    case VARNAME:
      pn->nType = pn->pSym ? pn->pSym->nFlags : 0;
      if (pn->nType == 0)
        Fatal("Internal: Undeclared variable (%s)", pn->pSym ? pn->pSym->pszName : "");
      pn->nTemp = 0;
      return 0;
    case FORMATMOD: case ELSE: case ENDIF: case WEND: case NEXT: case NEXTM: case NEXTX:
    case EXT: case IS: case CASEELSE: case LABELDEF: case ASM: case DEFINE: case EMPTY:
    case NUMBER: case LABELNAME: case CONNAME: case DATANAME:
      pn->nTemp = 0;
      return 0;
    default:
      return AllocGeneric(pn, bLeaf);
  }
}
