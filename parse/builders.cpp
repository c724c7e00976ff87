// The pass-2 builders of the control statements and the generic commands.
#include "parse/builders.h"

#include <vector>

#include "base/compile_job.h"
#include "base/reporter.h"
#include "parse/parser.h"
#include "syntax/parse_node.h"
#include "syntax/tokens.h"

static bool InPass2() { return Job.nPass >= 1; }

// A node made by a builder carries the source position of the statement
// being parsed.
static ParseNode* Made(ParseNode* pn) { return MarkParseSource(pn); }

ParseNode* BuildCondStatement(int nKind, ParseNode* pnCond) {
  if (!InPass2()) return nullptr;
  if (!pnCond) pnCond = Made(NewLeaf(NUMBER, 0));
  if (IsSimpleOperand(pnCond)) {
    // kept: the code generator tests it directly
  } else if (IsBoolOp(pnCond) && NegateCompare(pnCond->nOp)) {
    pnCond->nOp = NegateCompare(pnCond->nOp);
  } else {
    pnCond = Made(NewNode(CMPF, Made(NewLeaf(NUMBER, 0)), pnCond, nullptr));
  }
  return Made(NewNode(nKind, pnCond, nullptr, nullptr));
}

ParseNode* BuildFor(int nTok, ParseNode* pnAssign, ParseNode* pnLimit, ParseNode* pnStep,
                    int nSign) {
  if (!InPass2()) return nullptr;
  // An assignment that was rejected (a constant on the left) has no counter.
  if (!pnAssign || pnAssign->nOp != '=' || !pnAssign->pLeft) return Made(NewNode(EMPTY, nullptr, nullptr, nullptr));
  ParseNode* pnCounter = pnAssign->pLeft;
  if (pnCounter->nOp == AOUT) {
    ErrorPass2(pnAssign->pSrcFile, pnAssign->nLine, pnAssign->pszFile,
               "Arrays are not allowed to be used as FOR ... NEXT counter variables.");
    return Made(NewNode(EMPTY, nullptr, nullptr, nullptr));
  }
  if (!pnStep) pnStep = Made(NewLeaf(NUMBER, 1));
  ParseNode* pnTest;
  ParseNode* pnIncrement;
  if (nSign == '-') {
    pnTest = Made(NewNode(CMPLT, pnCounter, pnLimit, nullptr));
    pnIncrement = Made(NewNode('-', pnCounter, pnStep, nullptr));
  } else {
    pnTest = Made(NewNode(CMPGT, pnCounter, pnLimit, nullptr));
    pnIncrement = Made(NewNode('+', pnCounter, pnStep, nullptr));
  }
  ParseNode* pnStepAssign = Made(NewNode('=', pnCounter, pnIncrement, nullptr));
  return Made(NewNode(nTok, pnAssign, pnTest, pnStepAssign));
}

ParseNode* BuildCommandArgs(int nCmd, ParseNode* const* apArgs, int nArgs) {
  if (!InPass2()) return nullptr;
  ParseNode* pnList = nullptr;
  for (int i = 0; i < nArgs; i++) {
    if (!apArgs[i]) continue;
    pnList = pnList ? Made(NewNode(',', pnList, apArgs[i], nullptr)) : apArgs[i];
  }
  ParseNode* pnCmd = Made(NewNode(nCmd, pnList, nullptr, nullptr));
  return Made(NewNode(COMMANDX, pnCmd, nullptr, nullptr));
}

ParseNode* BuildCommandOutVarArgs(ParseNode* pnOut, int nLine, int nCmd, ParseNode* const* apArgs,
                                  int nArgs) {
  if (!InPass2()) return nullptr;
  const char* pszFile = pnOut && pnOut->pszFile ? pnOut->pszFile : Job.pszSourceName.c_str();
  FILE* fpSource = pnOut && pnOut->pSrcFile ? pnOut->pSrcFile : Job.fpSource;
  if (!IsVariableNode(pnOut)) {
    ErrorPass2(fpSource, nLine, pszFile, "Output parameter must be a variable.");
    return Made(NewNode(EMPTY, nullptr, nullptr, nullptr));
  }
  if (pnOut->nOp != AOUT) return BuildCommandArgs(nCmd, apArgs, nArgs);
  // The command writes a temporary; AIN then stores it into the element.
  std::vector<ParseNode*> vArgs(apArgs, apArgs + nArgs);
  ParseNode* pnTemp = Made(NewLeaf(TEMPVAR, 0));
  pnTemp->nType = VF_WORD;
  bool bMatched = false;
  for (ParseNode*& pn : vArgs) {
    if (pn == pnOut) {
      pn = pnTemp;
      bMatched = true;
      break;
    }
  }
  if (!bMatched) ErrorPass2(fpSource, nLine, pszFile, "INTERNAL: BuildCommandOutVar, pnVar not matched.");
  ParseNode* pnCommand = BuildCommandArgs(nCmd, vArgs.data(), (int)vArgs.size());
  ParseNode* pnStore = Made(NewNode(AIN, pnOut->pLeft, pnOut->pRight, nullptr));
  return Made(NewNode(',', pnCommand, pnStore, nullptr));
}

bool CheckVarParam(int nLine, int nParam, ParseNode* pn) {
  if (!pn) return false;
  if (IsVariableNode(pn)) return true;
  ErrorPass2(pn->pSrcFile ? pn->pSrcFile : Job.fpSource, nLine,
             pn->pszFile ? pn->pszFile : Job.pszSourceName.c_str(), "Parameter #%d is not a variable.",
             nParam);
  return false;
}

ParseNode* BuildArgList(ParseNode* pnList, ParseNode* pnElement) {
  if (!pnElement) return pnList;
  // The element's items in source order: walk down its left spine.
  std::vector<ParseNode*> vItems;
  ParseNode* pn = pnElement;
  while (pn && pn->nOp == ',') {
    vItems.push_back(pn->pRight);
    pn = pn->pLeft;
  }
  if (pn) vItems.push_back(pn);
  for (auto it = vItems.rbegin(); it != vItems.rend(); ++it) {
    if (!*it) continue;
    pnList = pnList ? Made(NewNode(',', pnList, *it, nullptr)) : *it;
  }
  return pnList;
}
