// Control blocks. The parser keeps block statements as separate statements
// of the sequence; they are paired here, in the order the code walk meets
// them, on the control stack. Each block takes two generated labels when it
// opens. The stack grows with the nesting, so any depth is accepted.
#include "gen/control.h"

#include <vector>

#include "base/asm_names.h"
#include "base/reporter.h"
#include "gen/emit.h"
#include "gen/expr_code.h"
#include "syntax/macro_use.h"
#include "syntax/parse_node.h"

static void Push(GenState& gs, int nKind, int nA, int nB, const ParseNode* pn, ParseNode* pExtra = nullptr) {
  gs.blocks.push_back({nKind, nA, nB, pn->nLine, pn->pszFile, pExtra});
}

static BlockEntry Pop(GenState& gs) {
  BlockEntry e = gs.blocks.back();
  gs.blocks.pop_back();
  return e;
}

// Mismatch messages with a line name the file the statement came from.
static int ErrorAt(GenState& gs, const ParseNode* pn, const char* pszMessage) {
  return gs.report.ErrorFileLine(pn->nLine, pn->pszFile, "%s", pszMessage);
}

// A one-operand test: CMPT or CMPF on a simple operand, the LNOT of one
// testing its inner operand the other way round.
static void TestOperand(GenState& gs, ParseNode* pnCond, bool bJumpIfTrue, const std::string& sLabel) {
  const ParseNode* pnOperand = pnCond;
  if (pnCond->nOp == LNOT) {
    pnOperand = pnCond->pRight;
    bJumpIfTrue = !bJumpIfTrue;
  }
  std::string sName = OpName(bJumpIfTrue ? CMPT : CMPF);
  sName += '?';
  sName += CGTypeLetter(pnOperand);
  sName += 'L';
  WriteMacroCall(gs, sName, OperandText(gs.job, pnOperand) + ", " + sLabel);
}

void JumpIfFalse(GenState& gs, ParseNode* pnCond, int nLabel) {
  if (IsSimpleOperand(pnCond)) {
    TestOperand(gs, pnCond, false, LabelName(nLabel));
    return;
  }
  // The comparison (or CMPF) at the top of the condition becomes the jump.
  pnCond->pTarget = LabelNode(gs.nodes, gs.symbols.names, nLabel);
  GenNode(gs, pnCond);
}

int GenIf(GenState& gs, ParseNode* pn) {
  ParseNode* pnCond = pn->pLeft;
  if (pn->pRight) {
    // IF condition THEN label: a conditional jump, no block.
    if (IsSimpleOperand(pnCond)) {
      const char* pszLabel = pn->pRight->pSym ? pn->pRight->pSym->pszName : "";
      TestOperand(gs, pnCond, true, AsmPrefix(false) + std::string(pszLabel));
    } else if (IsBoolOp(pnCond)) {
      pnCond->pTarget = pn->pRight;
      GenNode(gs, pnCond);
    } else {
      // An arithmetic value jumps when it is not zero.
      ParseNode* pnTest = gs.nodes.NewUnary(CMPT, pnCond);
      pnTest->pTarget = pn->pRight;
      GenNode(gs, pnTest);
    }
    return 0;
  }
  int nA = gs.job.NewLabel();
  int nB = gs.job.NewLabel();
  Push(gs, IF, nA, nB, pn);
  JumpIfFalse(gs, pnCond, nA);
  return 0;
}

int GenElse(GenState& gs, ParseNode* pn) {
  if (gs.blocks.empty()) return ErrorAt(gs, pn, "ELSE without a matching IF..THEN.");
  BlockEntry e = Pop(gs);
  if (e.nBlockKind != IF) {
    gs.blocks.push_back(e);
    return gs.report.Error("ELSE: Mismatched block nesting.");
  }
  JumpTo(gs, e.nLabelB);
  DefineLabel(gs, e.nLabelA);
  e.nBlockKind = ELSE;
  gs.blocks.push_back(e);
  return 0;
}

int GenEndif(GenState& gs, ParseNode* pn) {
  if (gs.blocks.empty()) return ErrorAt(gs, pn, "ENDIF without a matching IF..THEN.");
  BlockEntry e = Pop(gs);
  if (e.nBlockKind == IF) {
    DefineLabel(gs, e.nLabelA);
  } else if (e.nBlockKind == ELSE) {
    DefineLabel(gs, e.nLabelB);
  } else {
    gs.blocks.push_back(e);
    return gs.report.Error("ENDIF: Mismatched block nesting.");
  }
  return 0;
}

int GenWhile(GenState& gs, ParseNode* pn) {
  int nA = gs.job.NewLabel();
  int nB = gs.job.NewLabel();
  Push(gs, WHILE, nA, nB, pn);
  DefineLabel(gs, nA);
  JumpIfFalse(gs, pn->pLeft, nB);
  return 0;
}

int GenWend(GenState& gs, ParseNode* pn) {
  if (gs.blocks.empty()) return ErrorAt(gs, pn, "WEND without a matching WHILE.");
  BlockEntry e = Pop(gs);
  if (e.nBlockKind != WHILE) {
    gs.blocks.push_back(e);
    return gs.report.Error("WEND: Mismatched block nesting.");
  }
  JumpTo(gs, e.nLabelA);
  DefineLabel(gs, e.nLabelB);
  return 0;
}

// FOR: the start assignment, the loop top with the end test (a jump to the
// exit when the counter has passed the limit); NEXT steps and jumps back.
int GenFor(GenState& gs, ParseNode* pn) {
  int nA = gs.job.NewLabel();
  int nB = gs.job.NewLabel();
  Push(gs, FOR, nA, nB, pn, pn->pTarget);
  GenNode(gs, pn->pLeft);
  DefineLabel(gs, nA);
  if (pn->pRight) {
    pn->pRight->pTarget = LabelNode(gs.nodes, gs.symbols.names, nB);
    GenNode(gs, pn->pRight);
  }
  return 0;
}

static const char* PlainVariableName(const ParseNode* pn) {
  return pn && pn->nOp == VARNAME && pn->pSym ? pn->pSym->pszName : "";
}

int GenNext(GenState& gs, ParseNode* pn) {
  if (gs.blocks.empty()) return ErrorAt(gs, pn, "NEXT without a matching FOR.");
  BlockEntry e = Pop(gs);
  if (e.nBlockKind != FOR) {
    gs.blocks.push_back(e);
    return ErrorAt(gs, pn, "NEXT: Mismatched block nesting.");
  }
  ParseNode* pnStep = e.pExtra;  // = (counter, counter +/- step)
  ParseNode* pnIncrement = pnStep ? pnStep->pRight : nullptr;
  const ParseNode* pnCounter = pnIncrement ? pnIncrement->pLeft : nullptr;
  if (pn->pLeft) {
    const SymbolRecord* pNext = pn->pLeft->nOp == VARNAME ? pn->pLeft->pSym : nullptr;
    const SymbolRecord* pFor = pnCounter && pnCounter->nOp == VARNAME ? pnCounter->pSym : nullptr;
    if (!pNext || pNext != pFor)
      return gs.report.ErrorFileLine(pn->nLine, pn->pszFile, "Mismatch FOR %s with NEXT %s",
                           PlainVariableName(pnCounter), PlainVariableName(pn->pLeft));
  }
  if (pnStep && pnIncrement) {
    // One line: NEXT or NEXTM with counter, step and the loop top.
    pnStep->pLeft = LabelNode(gs.nodes, gs.symbols.names, e.nLabelA);
    if (pnIncrement->nOp == '+') pnIncrement->nOp = NEXTX;
    else if (pnIncrement->nOp == '-') pnIncrement->nOp = NEXTM;
    GenNode(gs, pnStep);
  }
  DefineLabel(gs, e.nLabelB);
  return 0;
}

int GenSelect(GenState& gs, ParseNode* pn) {
  int nA = gs.job.NewLabel();
  int nB = gs.job.NewLabel();
  ParseNode* pnValue = pn->pLeft;
  Push(gs, SELECT, nA, nB, pn, pnValue);
  if (!pnValue) return 0;
  if (pnValue->nOp == AOUT && pnValue->nTemp) {
    // A byte element lands in a word temporary: clear its high byte first.
    WriteMacroCall(gs, "MOVE?CW", "000h, T" + std::to_string(pnValue->nTemp), false);
  }
  GenNode(gs, pnValue);
  return 0;
}

// Every IS below the item (not below a leaf) becomes a copy of the value.
static int ReplaceIs(NodeArena& nodes, ParseNode* pn, const ParseNode* pnValue) {
  int nReplaced = 0;
  for (ParseNode** ppChild : {&pn->pLeft, &pn->pRight}) {
    ParseNode* pnChild = *ppChild;
    if (!pnChild) continue;
    if (pnChild->nOp == IS) {
      *ppChild = nodes.CopyTree(pnValue);
      nReplaced++;
    } else if (!IsOperandKind(pnChild->nOp)) {
      nReplaced += ReplaceIs(nodes, pnChild, pnValue);
    }
  }
  return nReplaced;
}

// One CASE item. Every item but the first jumps into the CASE body when it
// matches; the first jumps to the next CASE test when it does not.
static void CaseItem(GenState& gs, ParseNode* pnItem, const BlockEntry& select, const BlockEntry& caseEntry,
                     bool bFirst) {
  ParseNode* pnTarget = LabelNode(gs.nodes, gs.symbols.names, caseEntry.nLabelA);
  ParseNode* pnSelected = select.pExtra;
  ParseNode* pnValue;
  if (IsSimpleOperand(pnSelected)) {
    pnValue = gs.nodes.CopyTree(pnSelected);
  } else {
    pnValue = gs.nodes.NewLeaf(CASEVALUE, 0);
    pnValue->nTemp = pnSelected ? pnSelected->nTemp : 0;
    bool bArray = pnSelected && (pnSelected->nOp == AIN || pnSelected->nOp == AOUT) &&
                  pnSelected->pLeft && pnSelected->pLeft->nOp == VARNAME && pnSelected->pLeft->pSym;
    pnValue->nType = bArray ? pnSelected->pLeft->pSym->nFlags : VF_WORD;
  }
  if (pnItem->nOp == IS) return;  // matches always: no test
  int nReplaced = ReplaceIs(gs.nodes, pnItem, pnValue);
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
    pnCode = gs.nodes.NewNode(bFirst ? CMPNE : CMPEQ, pnValue, pnItem, pnTarget);
  }
  GenNode(gs, pnCode);
}

static BlockEntry* FindSelect(GenState& gs) {
  for (auto it = gs.blocks.rbegin(); it != gs.blocks.rend(); ++it)
    if (it->nBlockKind == SELECT) return &*it;
  return nullptr;
}

// The previous CASE ends where the next CASE (or CASE ELSE) begins.
static void CloseCase(GenState& gs) {
  if (!gs.blocks.empty() && gs.blocks.back().nBlockKind == CASE) {
    BlockEntry e = Pop(gs);
    JumpTo(gs, e.nLabelB);
    DefineLabel(gs, e.nLabelA);
  }
}

int GenCase(GenState& gs, ParseNode* pn) {
  if (gs.blocks.empty()) return gs.report.Error("Control Stack underflow SELECT CASE");
  CloseCase(gs);
  BlockEntry* pSelect = FindSelect(gs);
  if (!pSelect) return gs.report.Error("Control Stack underflow no SELECT CASE found");
  BlockEntry select = *pSelect;
  Push(gs, CASE, 0, select.nLabelB, pn);

  std::vector<ParseNode*> apItems;  // last item first
  ParseNode* p = pn->pLeft;
  for (; p && p->nOp == ','; p = p->pLeft)
    if (p->pRight) apItems.push_back(p->pRight);
  if (p) apItems.push_back(p);

  std::vector<int> anBodyLabels;
  for (size_t i = 0; i < apItems.size(); i++) {
    int nLabel = gs.job.NewLabel();
    gs.blocks.back().nLabelA = nLabel;
    bool bFirst = i + 1 == apItems.size();
    CaseItem(gs, apItems[i], select, gs.blocks.back(), bFirst);
    if (!bFirst) anBodyLabels.push_back(nLabel);
  }
  if (apItems.empty()) gs.blocks.back().nLabelA = gs.job.NewLabel();
  for (int nLabel : anBodyLabels) {
    ParseNode* pnDef = gs.nodes.NewSymLeaf(LABELDEF, GeneratedLabel(gs.symbols.names, nLabel), 0);
    pnDef->nType = VF_SYSTEM;
    GenLabelDef(gs, pnDef);
  }
  return 0;
}

int GenCaseElse(GenState& gs, ParseNode* pn) {
  (void)pn;
  if (gs.blocks.empty()) return gs.report.Error("Control Stack underflow SELECT CASE");
  CloseCase(gs);
  if (!FindSelect(gs)) return gs.report.Error("Control Stack underflow no SELECT CASE found");
  return 0;
}

int GenEndSelect(GenState& gs, ParseNode* pn) {
  if (gs.blocks.empty()) return ErrorAt(gs, pn, "END SELECT without a matching SELECT CASE.");
  if (gs.blocks.back().nBlockKind == CASE) DefineLabel(gs, Pop(gs).nLabelA);
  if (gs.blocks.empty()) return ErrorAt(gs, pn, "END SELECT without a matching SELECT CASE.");
  BlockEntry e = Pop(gs);
  if (e.nBlockKind != SELECT) {
    gs.blocks.push_back(e);
    return gs.report.Error("END SELECT: Mismatched block nesting.");
  }
  DefineLabel(gs, e.nLabelB);
  return 0;
}

int CheckOpenBlocks(GenState& gs) {
  int nResult = 0;
  while (!gs.blocks.empty()) {
    BlockEntry e = Pop(gs);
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
    gs.report.ErrorFileLine(e.nLine, e.pszFile, "%s without a matching %s.", pszOpen,
                  pszClose);
    nResult = -1;
  }
  return nResult;
}
