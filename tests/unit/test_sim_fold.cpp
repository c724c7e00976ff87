// Constant folding against the run-time library: every operator the
// compiler folds is computed once by the folder (both operands constant)
// and once by the library's code (both operands in variables), for the
// edge values of 16-bit arithmetic, in one simulated program that notes
// a disagreement.
#include <map>
#include <string>
#include <vector>

#include "syntax/operators.h"
#include "syntax/tokens.h"
#include "unit/runtime_e2e_table.h"

using namespace e2e;

namespace {

// The source spelling of each operator the folder knows.
const std::map<int, const char*> kSpelling = {
    {'+', "+"}, {'-', "-"}, {'*', "*"}, {'/', "/"}, {AND, "&"}, {OR, "|"},
    {XOR, "^"}, {SHIFTL, "<<"}, {SHIFTR, ">>"},
};

// The right operands of an operator: shift counts for the shifts, no zero
// divisor (the folder reports it as an error).
std::vector<unsigned> RightOperands(int nKind) {
  if (nKind == SHIFTL || nKind == SHIFTR) return {1, 8, 15, 16, 31, 32, 33, 0xFFFF};
  if (nKind == '/') return {1, 3, 256, 0x8000, 0xFFFF};
  return {0, 1, 0xFF, 0x8000, 0xFFFF};
}

TEST(FoldAgainstLibrary, FoldedValuesAreTheComputedOnes) {
  const unsigned aLeft[] = {1, 0x1234, 0x8000, 0xFFFF};
  // bad: the number of the last case that disagrees.
  std::string sSource = "a VAR WORD\nb VAR WORD\nr VAR WORD\nbad VAR WORD\ndone VAR BYTE\nbad = 0\n";
  int nCase = 0;
  for (const OperatorInfo& op : AllOperators()) {
    if (!op.fold) continue;
    auto it = kSpelling.find(op.nKind);
    ASSERT_NE(it, kSpelling.end()) << "no spelling for the folded operator " << op.pszMacro;
    for (unsigned nLeft : aLeft) {
      for (unsigned nRight : RightOperands(op.nKind)) {
        nCase++;
        std::string sA = std::to_string(nLeft), sB = std::to_string(nRight);
        sSource += "a = " + sA + "\nb = " + sB + "\nr = a " + it->second + " b\n" +
                   "IF r <> (" + sA + " " + it->second + " " + sB + ") THEN\nbad = " +
                   std::to_string(nCase) + "\nENDIF\n";
      }
    }
  }
  sSource += "done = 1\nhere: GOTO here\n";
  SimResult res = CompileAndRun("16F877A", sSource, 2000000);
  ASSERT_TRUE(res.bBuilt) << res.sLog;
  std::string sError;
  EXPECT_EQ(ReadValue(res, "done", sError), 1) << sError;
  EXPECT_EQ(ReadValue(res, "bad:w", sError), 0) << sError;
}

}  // namespace
