// The pass-2 builders of the control statements and the generic commands.
#include "parse/parse_actions.h"

#include <vector>

#include "base/compile_job.h"
#include "base/reporter.h"
#include "parse/parser.h"
#include "syntax/parse_node.h"
#include "syntax/tokens.h"

// The condition ends in one of three forms: a simple operand as it is, a comparison turned into
// its opposite, or anything else compared with 0 through CMPF.
ParseNode* Parser::BuildCondStatement(int nKind, ParseNode* pnCond) {
  if (!Pass2()) return nullptr;
  if (!pnCond) pnCond = Src(nodes.NewLeaf(NUMBER, 0));
  if (IsSimpleOperand(pnCond)) {
    // kept: the code generator tests it directly
  } else if (IsBoolOp(pnCond) && NegateCompare(pnCond->nOp)) {
    // The caller's node is changed in place, so a == b itself becomes the negated comparison and
    // no longer holds the source's meaning.
    pnCond->nOp = NegateCompare(pnCond->nOp);
  } else {
    pnCond = Src(nodes.NewNode(CMPF, Src(nodes.NewLeaf(NUMBER, 0)), pnCond, nullptr));
  }
  return Src(nodes.NewNode(nKind, pnCond, nullptr, nullptr));
}

// The result holds the start assignment, the end test and the step assignment as its three
// children. The same counter node hangs under all of them, so changing it in place would alter
// each use.
ParseNode* Parser::BuildFor(int nTok, ParseNode* pnAssign, ParseNode* pnLimit, ParseNode* pnStep,
                    int nSign) {
  if (!Pass2()) return nullptr;
  // An assignment that was rejected (a constant on the left) has no counter.
  if (!pnAssign || pnAssign->nOp != '=' || !pnAssign->pLeft) return Src(nodes.NewNode(EMPTY, nullptr, nullptr, nullptr));
  ParseNode* pnCounter = pnAssign->pLeft;
  if (pnCounter->nOp == AOUT) {
    job.report.ErrorWithEcho(pnAssign->pSrcFile, pnAssign->nLine, pnAssign->pszFile,
               "Arrays are not allowed to be used as FOR ... NEXT counter variables.");
    return Src(nodes.NewNode(EMPTY, nullptr, nullptr, nullptr));
  }
  if (!pnStep) pnStep = Src(nodes.NewLeaf(NUMBER, 1));
  ParseNode* pnTest;
  ParseNode* pnIncrement;
  if (nSign == '-') {
    // The test is true once the counter has passed the limit: counting down to 1, it holds at 0.
    // The step is subtracted here, so pnStep carries the size and nSign alone the direction.
    pnTest = Src(nodes.NewNode(CMPLT, pnCounter, pnLimit, nullptr));
    pnIncrement = Src(nodes.NewNode('-', pnCounter, pnStep, nullptr));
  } else {
    pnTest = Src(nodes.NewNode(CMPGT, pnCounter, pnLimit, nullptr));
    pnIncrement = Src(nodes.NewNode('+', pnCounter, pnStep, nullptr));
  }
  ParseNode* pnStepAssign = Src(nodes.NewNode('=', pnCounter, pnIncrement, nullptr));
  return Src(nodes.NewNode(nTok, pnAssign, pnTest, pnStepAssign));
}

ParseNode* Parser::BuildCommandArgs(int nCmd, ParseNode* const* apArgs, int nArgs) {
  if (!Pass2()) return nullptr;
  ParseNode* pnList = nullptr;
  // Absent operands leave no gap: a, null, c gives ','(a, c). A single operand stays a bare node,
  // and with none the list is null.
  for (int i = 0; i < nArgs; i++) {
    if (!apArgs[i]) continue;
    pnList = pnList ? Src(nodes.NewNode(',', pnList, apArgs[i], nullptr)) : apArgs[i];
  }
  ParseNode* pnCmd = Src(nodes.NewNode(nCmd, pnList, nullptr, nullptr));
  return Src(nodes.NewNode(COMMANDX, pnCmd, nullptr, nullptr));
}

ParseNode* Parser::BuildCommandOutVarArgs(ParseNode* pnOut, int nLine, int nCmd, ParseNode* const* apArgs,
                                  int nArgs) {
  if (!Pass2()) return nullptr;
  // The position is settled before pnOut is checked, so the error below has a file to name even
  // when pnOut is null.
  const char* pszFile = pnOut && pnOut->pszFile ? pnOut->pszFile : job.pszSourceName.c_str();
  FILE* fpSource = pnOut && pnOut->pSrcFile ? pnOut->pSrcFile : job.fpSource;
  if (!IsVariableNode(pnOut)) {
    job.report.ErrorWithEcho(fpSource, nLine, pszFile, "Output parameter must be a variable.");
    return Src(nodes.NewNode(EMPTY, nullptr, nullptr, nullptr));
  }
  if (pnOut->nOp != AOUT) return BuildCommandArgs(nCmd, apArgs, nArgs);
  // The command writes a temporary; AIN then stores it into the element.
  std::vector<ParseNode*> vArgs(apArgs, apArgs + nArgs);
  ParseNode* pnTemp = Src(nodes.NewLeaf(TEMPVAR, 0));
  // The temporary is a word whatever the element's type.
  pnTemp->nType = VF_WORD;
  bool bMatched = false;
  for (ParseNode*& pn : vArgs) {
    // The match is by node address, not by content, so pnOut itself must be among the operands;
    // only its first occurrence is replaced.
    if (pn == pnOut) {
      pn = pnTemp;
      bMatched = true;
      break;
    }
  }
  if (!bMatched) job.report.ErrorWithEcho(fpSource, nLine, pszFile, "INTERNAL: BuildCommandOutVar, pnVar not matched.");
  ParseNode* pnCommand = BuildCommandArgs(nCmd, vArgs.data(), (int)vArgs.size());
  // The array and index move from the AOUT to the AIN, placed right of the comma so that it
  // follows the command. NameReadTemporary relies on this shape.
  ParseNode* pnStore = Src(nodes.NewNode(AIN, pnOut->pLeft, pnOut->pRight, nullptr));
  return Src(nodes.NewNode(',', pnCommand, pnStore, nullptr));
}

// A null operand gives false without a message; callers such as CmdSwap then return an empty
// statement.
bool Parser::CheckVarParam(int nLine, int nParam, ParseNode* pn) {
  if (!pn) return false;
  if (IsVariableNode(pn)) return true;
  job.report.ErrorWithEcho(pn->pSrcFile ? pn->pSrcFile : job.fpSource, nLine,
             pn->pszFile ? pn->pszFile : job.pszSourceName.c_str(), "Parameter #%d is not a variable.",
             nParam);
  return false;
}

ParseNode* Parser::BuildArgList(ParseNode* pnList, ParseNode* pnElement) {
  if (!pnElement) return pnList;
  // The element's items in source order: walk down its left spine.
  std::vector<ParseNode*> vItems;
  ParseNode* pn = pnElement;
  // For ','(','(b, c), d) this collects d, c, b; the reverse loop below then appends b, c, d,
  // keeping the list left-deep.
  while (pn && pn->nOp == ',') {
    vItems.push_back(pn->pRight);
    pn = pn->pLeft;
  }
  if (pn) vItems.push_back(pn);
  for (auto it = vItems.rbegin(); it != vItems.rend(); ++it) {
    if (!*it) continue;
    pnList = pnList ? Src(nodes.NewNode(',', pnList, *it, nullptr)) : *it;
  }
  return pnList;
}
