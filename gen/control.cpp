// Control blocks. The parser keeps block statements as separate statements
// of the sequence; they are paired here, in the order the code walk meets
// them, on the control stack. Each block takes two generated labels when it
// opens. The stack grows with the nesting, so any depth is accepted.
#include "gen/control.h"

#include <vector>

#include "base/reporter.h"
#include "gen/emit.h"
#include "gen/expr_code.h"
#include "syntax/macro_use.h"
#include "syntax/parse_node.h"

struct BlockEntry {
  int nBlockKind;       // IF, ELSE, WHILE, FOR, SELECT or CASE
  int nLabelA;          // IF: ELSE part; loops: top; CASE: next CASE test
  int nLabelB;          // the end of the block (a CASE: its SELECT's end)
  int nLine;
  const char* pszFile;
  ParseNode* pExtra;    // FOR: step assignment; SELECT: the selected value
};

static std::vector<BlockEntry> Blocks;

void ResetControl() { Blocks.clear(); }

static void Push(int nKind, int nA, int nB, const ParseNode* pn, ParseNode* pExtra = nullptr) {
  Blocks.push_back({nKind, nA, nB, pn->nLine, pn->pszFile, pExtra});
}

static BlockEntry Pop() {
  BlockEntry e = Blocks.back();
  Blocks.pop_back();
  return e;
}

// Mismatch messages with a line name the file the statement came from.
static int ErrorAt(const ParseNode* pn, const char* pszMessage) {
  return ErrorFileLine(pn->nLine, pn->pszFile, "%s", pszMessage);
}

// A one-operand test: CMPT or CMPF on a simple operand, the LNOT of one
// testing its inner operand the other way round.
static void TestOperand(ParseNode* pnCond, bool bJumpIfTrue, const std::string& sLabel) {
  const ParseNode* pnOperand = pnCond;
  if (pnCond->nOp == LNOT) {
    pnOperand = pnCond->pRight;
    bJumpIfTrue = !bJumpIfTrue;
  }
  std::string sName = bJumpIfTrue ? "CMPT?" : "CMPF?";
  sName += CGTypeLetter(pnOperand);
  sName += 'L';
  WriteMacroCall(sName, OperandText(pnOperand) + ", " + sLabel);
}

void JumpIfFalse(ParseNode* pnCond, int nLabel) {
  if (IsSimpleOperand(pnCond)) {
    TestOperand(pnCond, false, LabelName(nLabel));
    return;
  }
  // The comparison (or CMPF) at the top of the condition becomes the jump.
  pnCond->pTarget = LabelNode(nLabel);
  GenNode(pnCond);
}

int GenIf(ParseNode* pn) {
  ParseNode* pnCond = pn->pLeft;
  if (pn->pRight) {
    // IF condition THEN label: a conditional jump, no block.
    if (IsSimpleOperand(pnCond)) {
      const char* pszLabel = pn->pRight->pSym ? pn->pRight->pSym->pszName : "";
      TestOperand(pnCond, true, std::string("_") + pszLabel);
    } else if (IsBoolOp(pnCond)) {
      pnCond->pTarget = pn->pRight;
      GenNode(pnCond);
    } else {
      // An arithmetic value jumps when it is not zero.
      ParseNode* pnTest = NewUnary(CMPT, pnCond);
      pnTest->pTarget = pn->pRight;
      GenNode(pnTest);
    }
    return 0;
  }
  int nA = NewLabel();
  int nB = NewLabel();
  Push(IF, nA, nB, pn);
  JumpIfFalse(pnCond, nA);
  return 0;
}

int GenElse(ParseNode* pn) {
  if (Blocks.empty()) return ErrorAt(pn, "ELSE without a matching IF..THEN.");
  BlockEntry e = Pop();
  if (e.nBlockKind != IF) {
    Blocks.push_back(e);
    return Error("ELSE: Mismatched block nesting.");
  }
  JumpTo(e.nLabelB);
  DefineLabel(e.nLabelA);
  e.nBlockKind = ELSE;
  Blocks.push_back(e);
  return 0;
}

int GenEndif(ParseNode* pn) {
  if (Blocks.empty()) return ErrorAt(pn, "ENDIF without a matching IF..THEN.");
  BlockEntry e = Pop();
  if (e.nBlockKind == IF) {
    DefineLabel(e.nLabelA);
  } else if (e.nBlockKind == ELSE) {
    DefineLabel(e.nLabelB);
  } else {
    Blocks.push_back(e);
    return Error("ENDIF: Mismatched block nesting.");
  }
  return 0;
}

int GenWhile(ParseNode* pn) {
  int nA = NewLabel();
  int nB = NewLabel();
  Push(WHILE, nA, nB, pn);
  DefineLabel(nA);
  JumpIfFalse(pn->pLeft, nB);
  return 0;
}

int GenWend(ParseNode* pn) {
  if (Blocks.empty()) return ErrorAt(pn, "WEND without a matching WHILE.");
  BlockEntry e = Pop();
  if (e.nBlockKind != WHILE) {
    Blocks.push_back(e);
    return Error("WEND: Mismatched block nesting.");
  }
  JumpTo(e.nLabelA);
  DefineLabel(e.nLabelB);
  return 0;
}

// FOR: the start assignment, the loop top with the end test (a jump to the
// exit when the counter has passed the limit); NEXT steps and jumps back.
int GenFor(ParseNode* pn) {
  int nA = NewLabel();
  int nB = NewLabel();
  Push(FOR, nA, nB, pn, pn->pTarget);
  GenNode(pn->pLeft);
  DefineLabel(nA);
  if (pn->pRight) {
    pn->pRight->pTarget = LabelNode(nB);
    GenNode(pn->pRight);
  }
  return 0;
}

static const char* PlainVariableName(const ParseNode* pn) {
  return pn && pn->nOp == VARNAME && pn->pSym ? pn->pSym->pszName : "";
}

int GenNext(ParseNode* pn) {
  if (Blocks.empty()) return ErrorAt(pn, "NEXT without a matching FOR.");
  BlockEntry e = Pop();
  if (e.nBlockKind != FOR) {
    Blocks.push_back(e);
    return ErrorAt(pn, "NEXT: Mismatched block nesting.");
  }
  ParseNode* pnStep = e.pExtra;  // = (counter, counter +/- step)
  ParseNode* pnIncrement = pnStep ? pnStep->pRight : nullptr;
  const ParseNode* pnCounter = pnIncrement ? pnIncrement->pLeft : nullptr;
  if (pn->pLeft) {
    const SymbolRecord* pNext = pn->pLeft->nOp == VARNAME ? pn->pLeft->pSym : nullptr;
    const SymbolRecord* pFor = pnCounter && pnCounter->nOp == VARNAME ? pnCounter->pSym : nullptr;
    if (!pNext || pNext != pFor)
      return ErrorFileLine(pn->nLine, pn->pszFile, "Mismatch FOR %s with NEXT %s",
                           PlainVariableName(pnCounter), PlainVariableName(pn->pLeft));
  }
  if (pnStep && pnIncrement) {
    // One line: NEXT or NEXTM with counter, step and the loop top.
    pnStep->pLeft = LabelNode(e.nLabelA);
    if (pnIncrement->nOp == '+') pnIncrement->nOp = NEXTX;
    else if (pnIncrement->nOp == '-') pnIncrement->nOp = NEXTM;
    GenNode(pnStep);
  }
  DefineLabel(e.nLabelB);
  return 0;
}

int GenSelect(ParseNode* pn) {
  int nA = NewLabel();
  int nB = NewLabel();
  ParseNode* pnValue = pn->pLeft;
  Push(SELECT, nA, nB, pn, pnValue);
  if (!pnValue) return 0;
  if (pnValue->nOp == AOUT && pnValue->nTemp) {
    // A byte element lands in a word temporary: clear its high byte first.
    WriteMacroCall("MOVE?CW", "000h, T" + std::to_string(pnValue->nTemp), 0);
  }
  GenNode(pnValue);
  return 0;
}

// Every IS below the item (not below a leaf) becomes a copy of the value.
static int ReplaceIs(ParseNode* pn, const ParseNode* pnValue) {
  int nReplaced = 0;
  for (ParseNode** ppChild : {&pn->pLeft, &pn->pRight}) {
    ParseNode* pnChild = *ppChild;
    if (!pnChild) continue;
    switch (pnChild->nOp) {
      case IS:
        *ppChild = CopyTree(pnValue);
        nReplaced++;
        break;
      case NUMBER: case CASEVALUE: case VARNAME: case CONNAME: case DATANAME:
        break;
      default:
        nReplaced += ReplaceIs(pnChild, pnValue);
        break;
    }
  }
  return nReplaced;
}

// One CASE item. Every item but the first jumps into the CASE body when it
// matches; the first jumps to the next CASE test when it does not.
static void CaseItem(ParseNode* pnItem, const BlockEntry& select, const BlockEntry& caseEntry,
                     bool bFirst) {
  ParseNode* pnTarget = LabelNode(caseEntry.nLabelA);
  ParseNode* pnSelected = select.pExtra;
  ParseNode* pnValue;
  if (IsSimpleOperand(pnSelected)) {
    pnValue = CopyTree(pnSelected);
  } else {
    pnValue = NewLeaf(CASEVALUE, 0);
    pnValue->nTemp = pnSelected ? pnSelected->nTemp : 0;
    bool bArray = pnSelected && (pnSelected->nOp == AIN || pnSelected->nOp == AOUT) &&
                  pnSelected->pLeft && pnSelected->pLeft->nOp == VARNAME && pnSelected->pLeft->pSym;
    pnValue->nType = bArray ? pnSelected->pLeft->pSym->nFlags : VF_WORD;
  }
  if (pnItem->nOp == IS) return;  // matches always: no test
  int nReplaced = ReplaceIs(pnItem, pnValue);
  ParseNode* pnCode = pnItem;
  if (IsBoolOp(pnItem)) {
    if (nReplaced) {
      pnItem->pTarget = pnTarget;
      if (bFirst) {
        int nNegated = NegateCompare(pnItem->nOp);
        // NOT has no negated comparison: jump when its operand is true.
        pnItem->nOp = nNegated ? nNegated : CMPT;
      }
    }
  } else {
    pnCode = NewNode(bFirst ? CMPNE : CMPEQ, pnValue, pnItem, pnTarget);
  }
  GenNode(pnCode);
}

static BlockEntry* FindSelect() {
  for (auto it = Blocks.rbegin(); it != Blocks.rend(); ++it)
    if (it->nBlockKind == SELECT) return &*it;
  return nullptr;
}

// The previous CASE ends where the next CASE (or CASE ELSE) begins.
static void CloseCase() {
  if (!Blocks.empty() && Blocks.back().nBlockKind == CASE) {
    BlockEntry e = Pop();
    JumpTo(e.nLabelB);
    DefineLabel(e.nLabelA);
  }
}

int GenCase(ParseNode* pn) {
  if (Blocks.empty()) return Error("Control Stack underflow SELECT CASE");
  CloseCase();
  BlockEntry* pSelect = FindSelect();
  if (!pSelect) return Error("Control Stack underflow no SELECT CASE found");
  BlockEntry select = *pSelect;
  Push(CASE, 0, select.nLabelB, pn);

  std::vector<ParseNode*> apItems;  // last item first
  ParseNode* p = pn->pLeft;
  for (; p && p->nOp == ','; p = p->pLeft)
    if (p->pRight) apItems.push_back(p->pRight);
  if (p) apItems.push_back(p);

  std::vector<int> anBodyLabels;
  for (size_t i = 0; i < apItems.size(); i++) {
    int nLabel = NewLabel();
    Blocks.back().nLabelA = nLabel;
    bool bFirst = i + 1 == apItems.size();
    CaseItem(apItems[i], select, Blocks.back(), bFirst);
    if (!bFirst) anBodyLabels.push_back(nLabel);
  }
  if (apItems.empty()) Blocks.back().nLabelA = NewLabel();
  for (int nLabel : anBodyLabels) {
    ParseNode* pnDef = NewSymLeaf(LABELDEF, GeneratedLabel(nLabel), 0);
    pnDef->nType = VF_SYSTEM;
    GenLabelDef(pnDef);
  }
  return 0;
}

int GenCaseElse(ParseNode* pn) {
  (void)pn;
  if (Blocks.empty()) return Error("Control Stack underflow SELECT CASE");
  CloseCase();
  if (!FindSelect()) return Error("Control Stack underflow no SELECT CASE found");
  return 0;
}

int GenEndSelect(ParseNode* pn) {
  if (Blocks.empty()) return ErrorAt(pn, "END SELECT without a matching SELECT CASE.");
  if (Blocks.back().nBlockKind == CASE) DefineLabel(Pop().nLabelA);
  if (Blocks.empty()) return ErrorAt(pn, "END SELECT without a matching SELECT CASE.");
  BlockEntry e = Pop();
  if (e.nBlockKind != SELECT) {
    Blocks.push_back(e);
    return Error("END SELECT: Mismatched block nesting.");
  }
  DefineLabel(e.nLabelB);
  return 0;
}

int CheckOpenBlocks() {
  int nResult = 0;
  while (!Blocks.empty()) {
    BlockEntry e = Pop();
    const char* pszOpen = "BLOCK";
    const char* pszClose = "ENDBLOCK";
    switch (e.nBlockKind) {
      case IF: pszOpen = "IF"; pszClose = "ENDIF"; break;
      case ELSE: pszOpen = "ELSE"; pszClose = "ENDIF"; break;
      case WHILE: pszOpen = "WHILE"; pszClose = "WEND"; break;
      case FOR: pszOpen = "FOR"; pszClose = "NEXT"; break;
      case SELECT: pszOpen = "SELECT CASE"; pszClose = "END SELECT"; break;
      default: break;
    }
    ErrorFileLine(e.nLine, e.pszFile, "%s without a matching %s.", pszOpen,
                  pszClose);
    nResult = -1;
  }
  return nResult;
}
