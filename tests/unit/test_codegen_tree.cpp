// Parse trees: constant folding, copies, the node predicates and the arena.
#include <gtest/gtest.h>

#include <cstdio>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "compile_fixture.h"
#include "base/compile_job.h"
#include "base/reporter.h"
#include "support/test_support.h"
#include "syntax/operators.h"
#include "syntax/parse_node.h"
#include "syntax/statement_store.h"

namespace {

// Collects what the reporter writes to the error stream during one test.
class TreeTest : public CompileTest {
 protected:
  void SetUp() override { job.nPass = 1; }
  std::string Messages() {
    fflush(fpErr);
    std::string s;
    rewind(fpErr);
    int c;
    while ((c = fgetc(fpErr)) != EOF) s += static_cast<char>(c);
    return s;
  }
  ParseNode* Num(int n) { return nodes.NewLeaf(NUMBER, n); }
  ParseNode* Bin(int nOp, ParseNode* l, ParseNode* r) { return nodes.NewNode(nOp, l, r, nullptr); }
  // The folded value as the parser stores it: Eval cut to 16 bits.
  int Fold(ParseNode* pn) { return static_cast<int>(Eval(job.report, pn) & 0xFFFF); }

  SymbolRecord MakeSym(const char* pszName, int nKind, int nFlags, int nValue = 0) {
    SymbolRecord s{};
    s.pszName = pszName;
    s.nKind = nKind;
    s.nFlags = nFlags;
    s.nValue = static_cast<uint16_t>(nValue);
    return s;
  }

};

TEST_F(TreeTest, FoldsIn32BitsAndCutsAtTheEnd) {
  struct Case {
    const char* pszWhat;
    ParseNode* pn;
    int nExpect;
  } aCases[] = {
      {"$FF00 >> 8", Bin(SHIFTR, Num(0xFF00), Num(8)), 0xFF},
      {"65535 / 2", Bin('/', Num(65535), Num(2)), 32767},
      {"1 << 16", Bin(SHIFTL, Num(1), Num(16)), 0},
      {"(300 * 300) / 10", Bin('/', Bin('*', Num(300), Num(300)), Num(10)), 9000},
      {"1 - 2", Bin('-', Num(1), Num(2)), 65535},
      // the intermediate 0xFFFFFFFF shifts logically, not arithmetically
      {"(0 - 1) >> 28", Bin(SHIFTR, Bin('-', Num(0), Num(1)), Num(28)), 15},
      // a count of 32 or more shifts every bit out (not taken modulo 32)
      {"1 << 33", Bin(SHIFTL, Num(1), Num(33)), 0},
      {"(0 - 1) >> 32", Bin(SHIFTR, Bin('-', Num(0), Num(1)), Num(32)), 0},
      {"$F0F0 & $FF | 1 ^ 3", Bin(XOR, Bin(OR, Bin(AND, Num(0xF0F0), Num(0xFF)), Num(1)), Num(3)),
       0xF2},
      // a number leaf keeps only 16 bits
      {"70000", Num(70000), 70000 & 0xFFFF},
  };
  for (const Case& c : aCases) {
    SCOPED_TRACE(c.pszWhat);
    EXPECT_EQ(IsConstExpr(c.pn), 0);
    EXPECT_EQ(Fold(c.pn), c.nExpect);
  }
  EXPECT_EQ(Messages(), "");
  EXPECT_EQ(job.report.nErrors, 0);
}

TEST_F(TreeTest, DivideByZeroReportsAtTheLeftOperand) {
  ParseNode* pnTen = Num(10);
  pnTen->nLine = 7;
  pnTen->pszFile = "PROG.BAS";
  // the divisor is itself folded first: 10 / (2 - 2)
  ParseNode* pn = Bin('/', pnTen, Bin('-', Num(2), Num(2)));
  EXPECT_EQ(Eval(job.report, pn), 0u);
  EXPECT_EQ(Messages(), "\nPROG.BAS\tERROR Line 7: Eval: Divide by Zero while constant folding.");
  EXPECT_EQ(job.report.nErrors, 1);

  // The quiet fold (constant declarations in pass 1) says nothing; it folds
  // like Eval otherwise.
  EXPECT_EQ(EvalQuiet(pn), 0u);
  EXPECT_EQ(EvalQuiet(Bin(SHIFTR, Bin('-', Num(0), Num(1)), Num(28))), 15u);
  EXPECT_EQ(job.report.nErrors, 1);
}

TEST_F(TreeTest, NonConstantLeavesAndOperators) {
  SymbolRecord sCon = MakeSym("Limit", CONNAME, VF_WORD | VF_CONST, 1000);
  SymbolRecord sExt = MakeSym("PortB", CONNAME, VF_WORD | VF_ALIAS);
  SymbolRecord sVar = MakeSym("x", VARNAME, VF_BYTE);

  // a CON constant folds through its value
  ParseNode* pnCon = Bin('+', nodes.NewSymLeaf(CONNAME, &sCon, 0), Num(24));
  EXPECT_EQ(IsConstExpr(pnCon), 0);
  EXPECT_EQ(Fold(pnCon), 1024);

  // an external constant, a variable and MOD each keep the tree from folding
  EXPECT_EQ(IsConstExpr(Bin('+', nodes.NewSymLeaf(CONNAME, &sExt, 0), Num(1))), 1);
  EXPECT_EQ(IsConstExpr(Bin('*', nodes.NewSymLeaf(VARNAME, &sVar, 0), nodes.NewSymLeaf(CONNAME, &sExt, 0))), 2);
  ParseNode* pnMod = Bin(MOD, Num(5), Num(3));
  EXPECT_EQ(IsConstExpr(pnMod), 1);
  EXPECT_EQ(IsConstExpr(Bin(CMPEQ, Num(5), Num(5))), 1);
  EXPECT_EQ(IsConstExpr(nodes.NewUnary('~', Num(5))), 1);

  // where a constant is required, MOD is reported (form without a line)
  EXPECT_EQ(Eval(job.report, pnMod), 0u);
  EXPECT_EQ(Messages(), "\nERROR: Not a constant expression.");
  EXPECT_EQ(job.report.nErrors, 1);
}

TEST_F(TreeTest, ConstructorsFillTheLeafFields) {
  SymbolRecord sArr = MakeSym("buf", VARNAME, VF_BYTE | VF_ARRAY);
  ParseNode* pn = nodes.NewSymLeaf(VARNAME, &sArr, -1);
  EXPECT_EQ(pn->pSym, &sArr);
  EXPECT_EQ(pn->nValue, -1);
  EXPECT_EQ(pn->nType, VF_BYTE | VF_ARRAY);
  EXPECT_EQ(pn->pLeft, nullptr);

  ParseNode* pnNum = nodes.NewLeaf(NUMBER, 0x12345);
  EXPECT_EQ(pnNum->nValue, 0x2345);
  EXPECT_EQ(pnNum->nType, VF_WORD);

  ParseNode* pnNeg = nodes.NewUnary(UMINUS, pn);
  ASSERT_NE(pnNeg->pLeft, nullptr);
  EXPECT_EQ(pnNeg->pLeft->nOp, NUMBER);
  EXPECT_EQ(pnNeg->pLeft->nValue, 0);
  EXPECT_EQ(pnNeg->pRight, pn);
  EXPECT_EQ(pnNeg->nType, 0);

  const char* pszText = nodes.Text("\tmovlw 5");
  EXPECT_STREQ(pszText, "\tmovlw 5");
}

TEST_F(TreeTest, CopyIsDeepAndKeepsIndexAndSource) {
  SymbolRecord sArr = MakeSym("buf", VARNAME, VF_BYTE | VF_ARRAY);
  ParseNode* pnElem = nodes.NewSymLeaf(VARNAME, &sArr, 3);
  pnElem->nLine = 12;
  pnElem->pszFile = "A.BAS";
  pnElem->nType = 0;  // the copy takes its type from the symbol again
  ParseNode* pnCase = nodes.NewLeaf(CASEVALUE, 0);
  pnCase->nTemp = 4;
  ParseNode* pnTree = nodes.NewNode('=', pnElem, Bin('+', pnCase, nodes.NewLeaf(IS, 0)), Num(9));
  pnTree->nTemp = 2;
  pnTree->nType = VF_WORD;

  ParseNode* pnCopy = nodes.CopyTree(pnTree);
  ASSERT_NE(pnCopy, pnTree);
  EXPECT_EQ(pnCopy->nOp, '=');
  EXPECT_EQ(pnCopy->nTemp, 0);  // inner nodes start fresh
  EXPECT_EQ(pnCopy->nType, 0);
  ParseNode* pnE = pnCopy->pLeft;
  ASSERT_NE(pnE, pnElem);
  EXPECT_EQ(pnE->pSym, &sArr);
  EXPECT_EQ(pnE->nValue, 3);
  EXPECT_EQ(pnE->nType, VF_BYTE | VF_ARRAY);
  EXPECT_EQ(pnE->nLine, 12);
  EXPECT_STREQ(pnE->pszFile, "A.BAS");
  ASSERT_NE(pnCopy->pRight->pLeft, pnCase);
  EXPECT_EQ(pnCopy->pRight->pLeft->nTemp, 4);
  EXPECT_EQ(pnCopy->pRight->pRight->nOp, IS);
  EXPECT_EQ(pnCopy->pRight->pRight->nType, VF_WORD);
  ASSERT_NE(pnCopy->pTarget, pnTree->pTarget);
  EXPECT_EQ(pnCopy->pTarget->nValue, 9);

  // a label reference keeps its symbol in the copy
  SymbolRecord sLabel = MakeSym("Loop", LABELNAME, 0);
  ParseNode* pnIf = nodes.NewNode(IF, Bin(CMPLT, Num(1), Num(2)), nodes.NewSymLeaf(LABELNAME, &sLabel, 0), nullptr);
  EXPECT_EQ(nodes.CopyTree(pnIf)->pRight->pSym, &sLabel);
}

TEST_F(TreeTest, Predicates) {
  SymbolRecord sVar = MakeSym("x", VARNAME, VF_BYTE);
  ParseNode* pnVar = nodes.NewSymLeaf(VARNAME, &sVar, 0);
  ParseNode* pnNot = nodes.NewUnary(LNOT, pnVar);

  EXPECT_TRUE(IsSimpleOperand(pnNot));
  EXPECT_FALSE(IsSimpleOperand(nodes.NewUnary(LNOT, pnNot)));
  EXPECT_FALSE(IsSimpleOperand(nodes.NewLeaf(LABELNAME, 0)));

  EXPECT_TRUE(IsSimpleBinary(Bin(CMPGT, pnVar, Num(1))));
  EXPECT_TRUE(IsSimpleBinary(Bin(LXOR, nodes.NewLeaf(IS, 0), Num(1))));
  EXPECT_FALSE(IsSimpleBinary(Bin(CMPGT, pnNot, Num(1))));  // an LNOT child does not count
  EXPECT_FALSE(IsSimpleBinary(Bin(AOUT, pnVar, Num(1))));   // not a simple operator
  EXPECT_FALSE(IsSimpleBinary(Bin('+', pnVar, nullptr)));
  EXPECT_FALSE(IsSimpleBinary(Bin('+', pnVar, Bin('+', pnVar, pnVar))));
  EXPECT_TRUE(IsLeafOp(Bin(LNAND, pnVar, pnVar)));

  EXPECT_TRUE(IsBoolOp(pnNot));
  EXPECT_FALSE(IsBoolOp(Bin(LAND, pnVar, pnVar)));
  EXPECT_TRUE(IsVariableNode(Bin(AIN, pnVar, Num(1))));
  EXPECT_FALSE(IsVariableNode(Num(1)));
  EXPECT_EQ(NegateCompare(LNOT), 0);  // NOT has no opposite test of its own
  EXPECT_EQ(NegateCompare('+'), 0);
}

// The run-time meaning of each test over unsigned 16-bit operands (CMPT and
// CMPF test their one operand, the right).
bool TestHolds(int nKind, unsigned a, unsigned b) {
  switch (nKind) {
    case CMPEQ: return a == b;
    case CMPNE: return a != b;
    case CMPLT: return a < b;
    case CMPGT: return a > b;
    case CMPLE: return a <= b;
    case CMPGE: return a >= b;
    case CMPT: return b != 0;
    case CMPF: return b == 0;
    default: ADD_FAILURE() << "no meaning for test " << nKind; return false;
  }
}

TEST_F(TreeTest, OperatorTableFacts) {
  const unsigned aEdges[] = {0, 1, 2, 0x7FFF, 0x8000, 0xFFFE, 0xFFFF};
  std::set<std::string> macros;
  for (const OperatorInfo& op : AllOperators()) {
    SCOPED_TRACE(op.pszMacro);
    EXPECT_EQ(FindOperator(op.nKind), &op);
    // Every operator has a macro name of its own, in the library's spelling.
    EXPECT_TRUE(macros.insert(op.pszMacro).second);
    EXPECT_TRUE(std::regex_match(op.pszMacro, std::regex("[A-Z][A-Z0-9]*")));
    EXPECT_STREQ(OpName(op.nKind), op.pszMacro);
    // Folding and the plain-operand form are for operators of two operands;
    // a folded operator gives a number, never a truth value.
    EXPECT_FALSE(op.fold && (op.bUnary || op.bBoolean));
    EXPECT_FALSE(op.bInfix && op.bUnary);
    if (!op.nNegation) continue;
    // The negation is a test of the same form that holds exactly where the
    // test does not, and negating it again gives the test back.
    const OperatorInfo* pNeg = FindOperator(op.nNegation);
    ASSERT_NE(pNeg, nullptr);
    EXPECT_EQ(pNeg->nNegation, op.nKind);
    EXPECT_TRUE(op.bBoolean && pNeg->bBoolean);
    EXPECT_EQ(op.bUnary, pNeg->bUnary);
    for (unsigned a : aEdges)
      for (unsigned b : aEdges) EXPECT_NE(TestHolds(op.nKind, a, b), TestHolds(op.nNegation, a, b)) << a << ", " << b;
  }
  // Kinds that are no operator have no record; OpName refuses them.
  EXPECT_EQ(FindOperator(GOTO), nullptr);
  EXPECT_EQ(FindOperator(NODEKIND_LIMIT), nullptr);
  EXPECT_EQ(FindOperator(-1), nullptr);
  EXPECT_EQ(FatalFaultOf([] { OpName(GOTO); }), "Bad op (396)");
}

TEST_F(TreeTest, TypeFailures) {

  SymbolRecord sVar = MakeSym("count", VARNAME, 0);
  EXPECT_EQ(FatalFaultOf([&] { NodeType(nodes.NewSymLeaf(VARNAME, &sVar, 0)); }), "Variable 'count' undeclared");
  EXPECT_EQ(FatalFaultOf([&] { NodeType(Bin('+', Num(1), Num(2))); }), "Untyped node!");
  EXPECT_EQ(NodeType(Num(1)), VF_WORD);
}

TEST_F(TreeTest, ArenaHoldsManyNodes) {
  // Enough nodes to fill several blocks; every one stays valid as long as the arena.
  ParseNode* pnList = Num(0);
  for (int i = 1; i < 200000; i++) pnList = nodes.NewNode(';', pnList, Num(i), nullptr);
  int i = 199999, nBad = 0;
  for (ParseNode* pn = pnList; pn->nOp == ';'; pn = pn->pLeft, i--)
    if (pn->pRight->nValue != (i & 0xFFFF)) nBad++;
  EXPECT_EQ(i, 0);
  EXPECT_EQ(nBad, 0);
}

TEST_F(TreeTest, ArenaHandsBackTheNodesAfterAMark) {
  ParseNode* pnKept = Num(7);
  // Another compile's arena: nothing of it is handed back with this one's.
  NodeArena other;
  ParseNode* pnOther = other.NewLeaf(NUMBER, 9);
  NodeArenaMark mark = nodes.Mark();
  // More than a block, so that the release crosses block boundaries.
  std::vector<ParseNode*> apFirst;
  for (int i = 0; i < 1000; i++) {
    apFirst.push_back(nodes.NewNode('+', pnKept, pnKept, pnKept));
    apFirst.back()->nTemp = i + 1;
  }
  nodes.Release(mark);
  for (int i = 0; i < 1000; i++) {
    ParseNode* pn = nodes.NewBlankNode();
    ASSERT_EQ(pn, apFirst[i]) << i;  // the same places, in the same order
    EXPECT_EQ(pn->nOp, 0);
    EXPECT_EQ(pn->nTemp, 0);
    EXPECT_EQ(pn->pLeft, nullptr);
    EXPECT_EQ(pn->nDepth, 1);
  }
  EXPECT_EQ(pnKept->nValue, 7);  // made before the mark: untouched
  EXPECT_EQ(pnOther->nValue, 9);
  EXPECT_EQ(pnOther->nOp, NUMBER);
  ParseNode* pnOtherNext = other.NewBlankNode();
  EXPECT_EQ(pnOtherNext, pnOther + 1);  // the other arena went on where it was
}

// Walks an original tree and its unpacked copy side by side: every field
// equal, and a node reached twice in the original is one node in the copy.
static void ExpectSameTree(const ParseNode* pnOriginal, const ParseNode* pnCopy) {
  std::map<const ParseNode*, const ParseNode*> copies;
  std::map<const ParseNode*, const ParseNode*> originals;
  std::vector<std::pair<const ParseNode*, const ParseNode*>> stack{{pnOriginal, pnCopy}};
  while (!stack.empty()) {
    auto [a, b] = stack.back();
    stack.pop_back();
    ASSERT_EQ(a == nullptr, b == nullptr);
    if (!a) continue;
    auto [itCopy, bNewOriginal] = copies.emplace(a, b);
    auto [itOriginal, bNewCopy] = originals.emplace(b, a);
    ASSERT_EQ(itCopy->second, b);
    ASSERT_EQ(itOriginal->second, a);
    ASSERT_EQ(bNewOriginal, bNewCopy);
    if (!bNewOriginal) continue;
    ASSERT_NE(a, b);
    EXPECT_EQ(a->nOp, b->nOp);
    EXPECT_EQ(a->nType, b->nType);
    EXPECT_EQ(a->nTemp, b->nTemp);
    EXPECT_EQ(a->nModifier, b->nModifier);
    EXPECT_EQ(a->pSym, b->pSym);
    EXPECT_EQ(a->pszText, b->pszText);
    EXPECT_EQ(a->nValue, b->nValue);
    EXPECT_EQ(a->nLine, b->nLine);
    EXPECT_EQ(a->nDepth, b->nDepth);
    EXPECT_EQ(a->nNonConstOperands, b->nNonConstOperands);
    EXPECT_EQ(a->pSrcFile, b->pSrcFile);
    EXPECT_EQ(a->pszFile, b->pszFile);
    stack.push_back({a->pExtra, b->pExtra});
    stack.push_back({a->pTarget, b->pTarget});
    stack.push_back({a->pRight, b->pRight});
    stack.push_back({a->pLeft, b->pLeft});
  }
}

TEST_F(TreeTest, StoredStatementsComeBackWithEveryFieldAndSharedNodes) {
  SymbolRecord sym = MakeSym("count", VARNAME, VF_BYTE);
  FILE* fpOther = tmpfile();
  // A FOR-like statement: the counter leaf is shared by three parents, the
  // step assignment hangs in the target, a text and a fourth link below.
  ParseNode* pnCounter = nodes.NewSymLeaf(VARNAME, &sym, -3);
  pnCounter->nLine = 12;
  ParseNode* pnStep = nodes.NewNode('=', pnCounter, Bin('+', pnCounter, Num(0xFFFF)), nullptr);
  ParseNode* pnAsm = nodes.NewNode(ASM, nullptr, nullptr, nullptr);
  pnAsm->pszText = nodes.Text("\tnop\n");
  pnAsm->pSrcFile = fpOther;
  pnAsm->pszFile = "other.bas";
  pnAsm->nLine = 3;
  ParseNode* pnFor = nodes.NewNode(FOR, nodes.NewNode('=', pnCounter, Num(1), nullptr), pnAsm, pnStep);
  pnFor->pExtra = pnStep->pRight;  // a link back into the tree
  pnFor->nTemp = 4;
  pnFor->nModifier = -2;
  pnFor->nType = VF_WORD | VF_SYSTEM;
  pnFor->nNonConstOperands = 70000;
  pnFor->nLine = 11;
  pnFor->pszFile = "main.bas";
  ParseNode* pnSingle = Num(5);  // a statement of one node

  StatementStore store;
  store.Add(pnFor);
  store.Add(pnSingle);
  ASSERT_EQ(store.Count(), 2u);
  std::vector<ParseNode*> unpacked;
  for (int nRound = 0; nRound < 2; nRound++) {
    ParseNode* pnCopy = store.Unpack(nodes, 0, &unpacked);
    ExpectSameTree(pnFor, pnCopy);
    EXPECT_EQ(unpacked.size(), 8u);  // each shared node once
    EXPECT_EQ(unpacked[0], pnCopy);
    ExpectSameTree(pnSingle, store.Unpack(nodes, 1, &unpacked));
  }
  fclose(fpOther);
}

TEST_F(TreeTest, StoredStatementsOfAnyDepth) {
  // A long statement list and a deep right-nested chain: packed and
  // unpacked without recursion.
  ParseNode* pnList = Num(0);
  for (int i = 1; i < 100000; i++) pnList = nodes.NewNode(';', pnList, Num(i), nullptr);
  // A node met twice far apart in a large statement stays one node.
  ParseNode* pnShared = Num(-1);
  pnList = nodes.NewNode(';', nodes.NewNode(';', pnList, pnShared, nullptr), pnShared, nullptr);
  ParseNode* pnChain = Num(0);
  for (int i = 1; i < 100000; i++) pnChain = nodes.NewUnary(UMINUS, pnChain);
  StatementStore store;
  store.Add(pnList);
  store.Add(pnChain);
  std::vector<ParseNode*> unpacked;
  ExpectSameTree(pnList, store.Unpack(nodes, 0, &unpacked));
  EXPECT_EQ(unpacked.size(), 200002u);
  EXPECT_EQ(unpacked[0]->pRight, unpacked[0]->pLeft->pRight);
  ExpectSameTree(pnChain, store.Unpack(nodes, 1, &unpacked));
}

}  // namespace
