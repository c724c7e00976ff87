// Expressions: precedence, prefix operators, folding on construction, and
// the variable operands with their indexes and modifiers.
#include "parser_fixture.h"

namespace {

const char* const kDecls =
    "A VAR BYTE\nB VAR BYTE\nD VAR BYTE\nI VAR BYTE\nX VAR WORD\n"
    "AR VAR BYTE[10]\nF VAR BIT[8]\nW VAR WORD\nC5 CON 5\n";

struct ExprCase {
  const char* pszLine;
  // Prefix form: operator, left operand, right operand. A prefix operator has no left operand and
  // shows 0 there, as in (NEG 0 A).
  const char* pszTree;
};

class ParserExprTest : public ParserTest, public ::testing::WithParamInterface<ExprCase> {};

TEST_P(ParserExprTest, BuildsTree) {
  const ExprCase& c = GetParam();
  std::string sTree = Parsed(std::string(kDecls) + c.pszLine + "\n");
  // Only the last statement is compared, so the declarations in front do not appear in the
  // expected trees.
  EXPECT_EQ(TreeText(LastStatement(pProgram)), c.pszTree) << c.pszLine;
}

// The first = of a line assigns, later ones compare. The order differs from C in places: shifts
// bind tighter than *, so A + B * D << 2 multiplies B by D << 2; comparisons bind tighter than &
// and |; MIN binds tighter than *. NOT takes only the operand next to it, so NOT A = B compares
// the inverted A with B. Equal operators group from the left, as A - B - D shows.
INSTANTIATE_TEST_SUITE_P(
    Precedence, ParserExprTest,
    ::testing::Values(
        ExprCase{"X = - A * B", "(= X (* (NEG 0 A) B))"},
        ExprCase{"X = A + B * D << 2", "(= X (+ A (* B (SHL D 2))))"},
        ExprCase{"X = A = B < D", "(= X (CMPEQ A (CMPLT B D)))"},
        ExprCase{"X = A = B & D", "(= X (AND (CMPEQ A B) D))"},
        ExprCase{"X = NOT A = B", "(= X (CMPEQ (LNOT 0 A) B))"},
        ExprCase{"X = ABS A - B", "(= X (- (ABS 0 A) B))"},
        ExprCase{"X = A - B - D", "(= X (- (- A B) D))"},
        ExprCase{"X = A AND B OR D", "(= X (LOR (LAND A B) D))"},
        ExprCase{"X = A | B > D", "(= X (OR A (CMPGT B D)))"},
        ExprCase{"X = (A + B) * D", "(= X (* (+ A B) D))"},
        ExprCase{"X = A MIN B * D", "(= X (* (MIN A B) D))"},
        ExprCase{"X = ~A ** B // D", "(= X (MOD (MULHIGH (~ 0 A) B) D))"}));

// 300 * 300 is 90000, cut to 90000 - 65536 = 24464, and then / 10 gives 2446. 1 - 2 wraps to 65535
// in the same way. Prefix minus, MOD and comparisons stay in the tree even when both operands are
// constant.
INSTANTIATE_TEST_SUITE_P(
    Folding, ParserExprTest,
    ::testing::Values(
        // each operator is folded as it is built: 300 * 300 is cut to 16 bits first
        ExprCase{"X = 300 * 300 / 10", "(= X 2446)"},
        ExprCase{"X = 2 * 3 + A", "(= X (+ 6 A))"},
        ExprCase{"X = 1 - 2", "(= X 65535)"},
        ExprCase{"X = $FF00 >> 8", "(= X 255)"},
        ExprCase{"X = C5 * 2", "(= X 10)"},
        ExprCase{"X = -5", "(= X (NEG 0 5))"},
        ExprCase{"X = 5 MOD 3", "(= X (MOD 5 3))"},
        ExprCase{"X = 5 = 5", "(= X (CMPEQ 5 5))"}));

// A constant index into a BYTE array becomes part of the operand, AR[5]. A variable index needs an
// AOUT node, and so does a bit array even with a constant index, as F[0] shows, or an index behind
// a modifier.
INSTANTIATE_TEST_SUITE_P(
    Operands, ParserExprTest,
    ::testing::Values(
        ExprCase{"X = AR[2+3]", "(= X AR[5])"},
        ExprCase{"X = AR(I)", "(= X (AOUT AR I))"},
        ExprCase{"X = F[0]", "(= X (AOUT F 0))"},
        ExprCase{"AR[1] = W.HIGHBYTE", "(= AR[1] W.HIGHBYTE)"},
        ExprCase{"X = W.LOWBYTE(3)", "(= X (AOUT W.LOWBYTE 3))"},
        ExprCase{"X = \"A\"", "(= X 65)"}));

TEST_F(ParserTest, ConstantIndexIsFoldedWithFoldingOff) {
  // With the flags cleared 2 * 3 stays an operator node. The index 2+3 is still reduced to 5,
  // because an index takes a path that does not depend on the folding flag.
  job.wFlags = 0;
  Compile(std::string(kDecls) + "X = AR[2+3] + 2 * 3\n");
  EXPECT_EQ(Messages(), "");
  EXPECT_EQ(TreeText(LastStatement(pProgram)), "(= X (+ AR[5] (* 2 3)))");
}

TEST_F(ParserTest, ConstantExpressionKeeps32BitsUntilItsEnd) {
  Compile("X CON 300 * 300 / 10\nY CON $FFFF + 2 - 1\nZ CON 1 << 16\n");
  EXPECT_EQ(Messages(), "");
  // The same text gives 2446 in a statement. Here 90000 is kept whole, so / 10 gives 9000.
  EXPECT_EQ(Sym("X")->nValue, 9000);
  // Only the final value is cut to 16 bits: $FFFF + 2 - 1 is 65536, which leaves 0, as 1 << 16
  // does in the next check.
  EXPECT_EQ(Sym("Y")->nValue, 0);
  EXPECT_EQ(Sym("Z")->nValue, 0);
  EXPECT_EQ(Sym("X")->nKind, CONNAME);
}

// The unnamed namespace keeps this type apart from the MessageCase of the other parser tests,
// which may have the same name in the same program.
struct MessageCase {
  const char* pszSource;
  const char* pszMessages;
};

class ParserMessageTest : public ParserTest, public ::testing::WithParamInterface<MessageCase> {};

// Each message is reported once per compile, with the reporter's prefix.
TEST_P(ParserMessageTest, ReportsOnce) {
  const MessageCase& c = GetParam();
  Compile(std::string(kDecls) + c.pszSource);
  EXPECT_EQ(Messages(), c.pszMessages) << c.pszSource;
  // These are ordinary errors: they are counted and the compile runs on, without the stop that a
  // fatal error causes.
  EXPECT_FALSE(bAborted);
}

INSTANTIATE_TEST_SUITE_P(
    Operands, ParserMessageTest,
    ::testing::Values(
        // MOD is no operator of constant expressions
        MessageCase{"X = 5 MOD 3\nY CON 5 MOD 3\n",
                    "\nT.BAS\tERROR Line 11: Bad constant predicut."},
        MessageCase{"E CON EXT\nY CON E * 2\n", "\nT.BAS\tERROR Line 11: Not a constant expression."},
        MessageCase{"Y CON 10 / 0\n",
                    "\nT.BAS\tERROR Line 10: Eval: Divide by Zero while constant folding."},
        MessageCase{"X = A(3]\n", "\nT.BAS\tERROR Line 10: Mismatched array delimeters ( ]"},
        MessageCase{"X = B.BIT9\n", "\nT.BAS\tERROR Line 10: Bad variable size modifier: .BIT9."},
        MessageCase{"X = W(3).LOWBYTE\n",
                    "\nT.BAS\tERROR Line 10: This style array syntax not supported,\n"
                    "move the () offset to the end."},
        MessageCase{"X = W(3).LOWBYTE(2)\n", "\nT.BAS\tERROR Line 10: Unsupported array syntax."},
        MessageCase{"X = AR[+]\n", "\nT.BAS\tERROR Line 10: Bad array expression."},
        MessageCase{"LCDOUT \"\"\n", "\nT.BAS\tERROR Line 10: Empty string not allowed."},
        MessageCase{"C5 = 1\n", "\nT.BAS\tERROR Line 10: Non-variable on left side of '='."},
        // an expression that cannot be parsed: reported in pass 1
        MessageCase{"X = \n", "\nT.BAS\tERROR Line 10: Bad expression."},
        MessageCase{"X = \"AB\"\n", "\nT.BAS\tERROR Line 10: Bad expression."},
        MessageCase{"GOTO\nX = 1\n", "\nT.BAS\tERROR Line 10: Syntax error."},
        // in pass 2 the SYMBOL line turns S into a constant: only a use
        // above it meets the SYMBOL name (in pass 1 S is not known there yet)
        MessageCase{"X = S[1]\nSYMBOL S = 3\n",
                    "\nT.BAS\tERROR Line 10: Bad expression."
                    "\nT.BAS\tNOTE Line 10: S has not been declared (with VAR, CON or SYMBOL) before this line."
                    "\nT.BAS\tERROR Line 10: SYMBOL S is not a variable."}));

TEST_F(ParserTest, ModifierMakesOneImplicitAlias) {
  Compile("B0 VAR BYTE\nB0.BIT1 = 1\nB0.BIT1 = 1\n");
  EXPECT_EQ(Messages(), "");
  SymbolRecord* pAlias = Sym("B0.BIT1");
  // ASSERT rather than EXPECT, as the lines below dereference the pointer.
  ASSERT_NE(pAlias, nullptr);
  EXPECT_EQ(pAlias->nKind, VARNAME);
  EXPECT_EQ(pAlias->nFlags, VF_BIT | VF_ALIAS);
  EXPECT_EQ(pAlias->nBitOffset, 1);
  EXPECT_TRUE(pAlias->bModifierAlias);
  EXPECT_EQ(pAlias->pAlias, Sym("B0"));
  // Statements form a chain that leans left: the right side of each ; is the newest statement, the
  // left side all earlier ones. The VAR line leaves only EMPTY, so pLeft->pRight is the first
  // assignment.
  EXPECT_EQ(Tree(), "(; (; EMPTY (= B0.BIT1 1)) (= B0.BIT1 1))");
  // both statements refer to the one record
  EXPECT_EQ(pProgram->pLeft->pRight->pLeft->pSym, pProgram->pRight->pLeft->pSym);
}

}  // namespace
