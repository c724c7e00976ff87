// Long expressions through the whole console compile: a tree at the depth
// limit compiles (every walker survives it, also in the sanitizer build), a
// deeper one is refused with one error, and constant chains fold in time
// linear in their length.
#include <gtest/gtest.h>

#include <string>

#include "support/test_support.h"
#include "syntax/parse_node.h"

namespace {

// "head" followed by n copies of "term".
std::string Chain(const std::string& sHead, const std::string& sTerm, int n) {
  std::string s = sHead;
  s.reserve(s.size() + sTerm.size() * n);
  for (int i = 0; i < n; i++) s += sTerm;
  return s;
}

struct LongCase {
  const char* pszName;
  std::string sProgram;
  const char* pszError;  // the one error expected, or null when it compiles
};

TEST(ExprLimits, LongExpressionsCompileOrGetOneError) {
  const int nMax = MAX_EXPR_DEPTH;
  const LongCase aCases[] = {
      // a left-nested chain of n operators is n + 1 levels deep
      {"deepest accepted", "x VAR WORD\nx = " + Chain("x", "<x", nMax - 1) + "\n", nullptr},
      {"one level more", "x VAR WORD\nx = " + Chain("x", "<x", nMax) + "\n",
       "ERROR Line 2: Expression too complex."},
      {"50 000 comparisons", "x VAR WORD\nx = " + Chain("x", "<x", 50000) + "\n",
       "ERROR Line 2: Expression too complex."},
      {"computed IF condition", "x VAR WORD\nIF " + Chain("x", "+x", 50000) + " THEN done\ndone:\n",
       "ERROR Line 2: Expression too complex."},
      {"unary over a deep operand", "x VAR WORD\nx = -(" + Chain("x", "*x", nMax) + ")\n",
       "ERROR Line 2: Expression too complex."},
      // a variable first: no step folds, each node must know its constness
      {"80 000 terms after a variable", "x VAR WORD\nx = " + Chain("x", "+1", 80000) + "\n",
       "ERROR Line 2: Expression too complex."},
      {"constant declaration", Chain("SYMBOL c = 1", "+1", 80000) + "\n",
       "ERROR Line 1: Expression too complex."},
      // every step folds: the tree never grows
      {"80 000 constant terms", "x VAR WORD\nx = " + Chain("1", "+1", 80000) + "\n", nullptr},
  };
  TempDir dir;
  for (const LongCase& c : aCases) {
    WriteFile(dir.File("LONG.BAS"), c.sProgram);
    ProcessResult r = RunProcess({KZLW_PATH, "-s", "LONG.BAS"}, dir.Path());
    if (!c.pszError) {
      EXPECT_EQ(r.nExit, 0) << c.pszName << "\n" << r.sOut;
      EXPECT_NE(ReadFile(dir.File("LONG.ASM")).find("x"), std::string::npos) << c.pszName;
      continue;
    }
    EXPECT_EQ(r.nExit, 1) << c.pszName;
    size_t nAt = r.sOut.find(c.pszError);
    ASSERT_NE(nAt, std::string::npos) << c.pszName << "\n" << r.sOut.substr(0, 400);
    EXPECT_EQ(r.sOut.find("ERROR", nAt + 1), std::string::npos) << c.pszName << ": more than one error";
  }
}

// The folded value of the long constant chain: 80 001 cut to 16 bits (03881h).
TEST(ExprLimits, LongConstantChainFoldsToItsValue) {
  TempDir dir;
  WriteFile(dir.File("SUM.BAS"), "x VAR WORD\nx = " + Chain("1", "+1", 80000) + "\n");
  ProcessResult r = RunProcess({KZLW_PATH, "-s", "SUM.BAS"}, dir.Path());
  ASSERT_EQ(r.nExit, 0) << r.sOut;
  EXPECT_NE(ReadFile(dir.File("SUM.ASM")).find("MOVE?CW\t03881h, _x"), std::string::npos)
      << ReadFile(dir.File("SUM.ASM"));
}

}  // namespace
