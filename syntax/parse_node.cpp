// Parse trees: the node arena, constructors, the predicates the code
// generator classifies nodes with (from the operator table), deep copy and
// constant folding.
#include "syntax/parse_node.h"

#include <algorithm>
#include <cstring>
#include <memory>
#include <new>
#include <optional>
#include <vector>

#include "base/reporter.h"
#include "syntax/operators.h"


/* ---- the node arena ---- */

// Nodes are handed out from blocks that grow geometrically. A caller that
// knows a run of nodes is no longer referenced (a statement already kept
// elsewhere) hands the nodes since a mark back for reuse: the blocks stay,
// so the arena keeps the size of the largest live set, not of the program.
// Texts are never handed back.
enum { FIRST_BLOCK_NODES = 256, LARGEST_BLOCK_NODES = 65536 };

ParseNode* NodeArena::Alloc() {
  // A failed allocation unwinds to the compile entry, which reports it.
  if (blocks.empty()) {
    blocks.push_back({std::make_unique<ParseNode[]>(FIRST_BLOCK_NODES), FIRST_BLOCK_NODES});
  } else if (nUsed == blocks[nBlock].nSize) {
    // The next block: one handed back earlier, or a new, larger one.
    if (nBlock + 1 == blocks.size()) {
      int nSize = std::min(blocks.back().nSize * 2, (int)LARGEST_BLOCK_NODES);
      blocks.push_back({std::make_unique<ParseNode[]>(nSize), nSize});
    }
    nBlock++;
    nUsed = 0;
  }
  // Nodes of a new block are blank; nodes handed back were blanked then.
  return &blocks[nBlock].pNodes[nUsed++];
}

void NodeArena::Release(const NodeArenaMark& mark) {
  // Blank the nodes handed back once here, so that taking a node stays a
  // bare pointer step.
  for (size_t n = mark.nBlock; n <= nBlock && n < blocks.size(); n++) {
    ParseNode* pNodes = blocks[n].pNodes.get();
    int nFrom = n == mark.nBlock ? mark.nUsed : 0;
    int nTo = n == nBlock ? nUsed : blocks[n].nSize;
    if (nFrom < nTo) std::fill(pNodes + nFrom, pNodes + nTo, ParseNode());
  }
  nBlock = mark.nBlock;
  nUsed = mark.nUsed;
}

const char* NodeArena::Text(const char* pszText) {
  if (!pszText) return nullptr;
  size_t nLen = strlen(pszText);
  apTexts.emplace_back(new char[nLen + 1]);
  char* psz = apTexts.back().get();
  memcpy(psz, pszText, nLen + 1);
  return psz;
}

/* ---- constructors ---- */

ParseNode* NodeArena::NewLeaf(int nKind, int wValue) {
  ParseNode* pn = Alloc();
  pn->nOp = nKind;
  pn->nValue = wValue & 0xFFFF;
  pn->nType = VF_WORD;
  return pn;
}

ParseNode* NodeArena::NewSymLeaf(int nKind, SymbolRecord* pSym, int nIndex) {
  ParseNode* pn = Alloc();
  pn->nOp = nKind;
  pn->pSym = pSym;
  pn->nValue = static_cast<int16_t>(nIndex);  // a signed 16-bit element index
  pn->nType = pSym ? pSym->nFlags : 0;
  return pn;
}

static int Depth(const ParseNode* pn) { return pn ? pn->nDepth : 0; }

ParseNode* NodeArena::NewNode(int nKind, ParseNode* pLeft, ParseNode* pRight, ParseNode* pTarget) {
  ParseNode* pn = Alloc();
  pn->nOp = nKind;
  pn->pLeft = pLeft;
  pn->pRight = pRight;
  pn->pTarget = pTarget;
  bool bSpine = nKind == ';' || nKind == ',';
  pn->nDepth = std::max({Depth(pLeft) + (bSpine ? 0 : 1), Depth(pRight) + 1, Depth(pTarget) + 1});
  pn->nNonConstOperands = IsConstExpr(pLeft) + IsConstExpr(pRight);
  return pn;
}

// A unary operator keeps its operand on the right; the left slot holds a
// NUMBER 0 so that every operator node has both children.
ParseNode* NodeArena::NewUnary(int nKind, ParseNode* pOperand) {
  return NewNode(nKind, NewLeaf(NUMBER, 0), pOperand, nullptr);
}

/* ---- predicates ---- */

bool IsOperandKind(int nOp) {
  switch (nOp) {
    case IS: case CASEVALUE: case NUMBER: case VARNAME: case CONNAME: case DATANAME:
      return true;
    default:
      return false;
  }
}

bool IsSimpleOperand(const ParseNode* pn) {
  if (!pn) return false;
  if (IsOperandKind(pn->nOp)) return true;
  return pn->nOp == LNOT && pn->pRight && IsOperandKind(pn->pRight->nOp);
}

bool IsSimpleBinary(const ParseNode* pn) {
  if (!pn) return false;
  const OperatorInfo* pOp = FindOperator(pn->nOp);
  return pOp && pOp->bInfix && pn->pLeft && pn->pRight && IsOperandKind(pn->pLeft->nOp) &&
         IsOperandKind(pn->pRight->nOp);
}

bool IsLeafOp(const ParseNode* pn) { return IsSimpleBinary(pn) || IsSimpleOperand(pn); }

bool IsBoolOp(const ParseNode* pn) {
  if (!pn) return false;
  const OperatorInfo* pOp = FindOperator(pn->nOp);
  return pOp && pOp->bBoolean;
}

bool IsVariableNode(const ParseNode* pn) {
  return pn && (pn->nOp == VARNAME || pn->nOp == AIN || pn->nOp == AOUT);
}

int NegateCompare(int nKind) {
  const OperatorInfo* pOp = FindOperator(nKind);
  return pOp ? pOp->nNegation : 0;
}

int NodeType(const ParseNode* pn) {
  if (pn->nType) return pn->nType;
  if (pn->nOp == VARNAME) ThrowFatal("Variable '%s' undeclared", pn->pSym ? pn->pSym->pszName : "");
  ThrowFatal("Untyped node!");
}

const char* OpName(int nKind) {
  const OperatorInfo* pOp = FindOperator(nKind);
  if (!pOp) ThrowFatal("Bad op (%d)", nKind);
  return pOp->pszMacro;
}

/* ---- expression depth ---- */

static void CopySource(ParseNode* pnTo, const ParseNode* pnFrom) {
  pnTo->nLine = pnFrom->nLine;
  pnTo->pSrcFile = pnFrom->pSrcFile;
  pnTo->pszFile = pnFrom->pszFile;
}

bool IsTooDeep(const ParseNode* pn) { return pn && pn->nDepth > MAX_EXPR_DEPTH; }

ParseNode* NodeArena::LimitDepth(ParseNode* pn, bool& bNewlyTooDeep) {
  bNewlyTooDeep = false;
  if (!IsTooDeep(pn)) return pn;
  bNewlyTooDeep = !IsTooDeep(pn->pLeft) && !IsTooDeep(pn->pRight) && !IsTooDeep(pn->pTarget);
  ParseNode* pnLeaf = NewLeaf(NUMBER, 0);
  CopySource(pnLeaf, pn);
  pnLeaf->nDepth = MAX_EXPR_DEPTH + 1;
  return pnLeaf;
}

/* ---- tree services ---- */

ParseNode* NodeArena::CopyTree(const ParseNode* pn) {
  if (!pn) return nullptr;
  ParseNode* pnCopy;
  switch (pn->nOp) {
    case IS:
      pnCopy = NewLeaf(IS, 0);
      break;
    case CASEVALUE:
      pnCopy = NewLeaf(CASEVALUE, 0);
      pnCopy->nType = pn->nType;
      pnCopy->nTemp = pn->nTemp;
      break;
    case NUMBER:
      pnCopy = NewLeaf(NUMBER, pn->nValue);
      break;
    case VARNAME: case CONNAME: case DATANAME:
      pnCopy = NewSymLeaf(pn->nOp, pn->pSym, pn->nValue);
      break;
    default:
      // Inner nodes: same kind, fresh scalar fields, copied children. The
      // leaf payload (a label's symbol, a text) travels with the node.
      pnCopy = NewNode(pn->nOp, CopyTree(pn->pLeft), CopyTree(pn->pRight), CopyTree(pn->pTarget));
      pnCopy->pSym = pn->pSym;
      pnCopy->nValue = pn->nValue;
      pnCopy->pszText = pn->pszText;
      return pnCopy;
  }
  CopySource(pnCopy, pn);
  return pnCopy;
}


int IsConstExpr(const ParseNode* pn) {
  if (!pn) return 1;
  switch (pn->nOp) {
    case NUMBER:
      return IsTooDeep(pn) ? 1 : 0;  // the stand-in for a refused expression
    case CONNAME:
      // An external constant's value is unknown until the assembler runs.
      return pn->pSym && !(pn->pSym->nFlags & VF_ALIAS) ? 0 : 1;
    default: {
      const OperatorInfo* pOp = FindOperator(pn->nOp);
      return pOp && pOp->fold ? pn->nNonConstOperands : 1;
    }
  }
}

// Folding keeps 32 bits throughout; the caller cuts the result to 16. The
// faults are reported through pReport, or not at all without one.
static uint32_t Fold(Reporter* pReport, const ParseNode* pn) {
  if (pn) {
    switch (pn->nOp) {
      case NUMBER:
        return static_cast<uint16_t>(pn->nValue);
      case CONNAME:
        if (pn->pSym) return pn->pSym->nValue;
        break;
      default:
        break;
    }
    const OperatorInfo* pOp = FindOperator(pn->nOp);
    if (pOp && pOp->fold) {
      uint32_t nRight = Fold(pReport, pn->pRight);  // the right operand first
      uint32_t nLeft = Fold(pReport, pn->pLeft);
      if (std::optional<uint32_t> n = pOp->fold(nLeft, nRight)) return *n;
      // Only a division has no value: by zero.
      const ParseNode* pnAt = pn->pLeft ? pn->pLeft : pn;
      if (pReport)
        pReport->ErrorWithEcho(pnAt->pSrcFile, pnAt->nLine, pnAt->pszFile ? pnAt->pszFile : "",
                               "Eval: Divide by Zero while constant folding.");
      return 0;
    }
  }
  if (pReport) pReport->Error("Not a constant expression.");
  return 0;
}

uint32_t Eval(Reporter& report, const ParseNode* pn) { return Fold(&report, pn); }

uint32_t EvalQuiet(const ParseNode* pn) { return Fold(nullptr, pn); }
