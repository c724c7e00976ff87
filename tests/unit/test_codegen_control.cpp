// Control blocks on hand-built statement sequences.
#include <string>

#include "codegen_fixture.h"
#include "gen/control.h"

namespace {

using Control = CodeGenTest;

// The loop parts as the parser's FOR builder makes them.
static ParseNode* For(NodeArena& nodes, ParseNode* pnCounter, ParseNode* pnStart, ParseNode* pnLimit,
                      ParseNode* pnStep, bool bDown) {
  ParseNode* pnTest = nodes.NewNode(bDown ? CMPLT : CMPGT, pnCounter, pnLimit, nullptr);
  ParseNode* pnIncrement = nodes.NewNode(bDown ? '-' : '+', pnCounter, pnStep, nullptr);
  ParseNode* pnFor = nodes.NewNode(FOR, nodes.NewNode('=', pnCounter, pnStart, nullptr), pnTest,
                                   nodes.NewNode('=', pnCounter, pnIncrement, nullptr));
  pnFor->nLine = 1;
  return pnFor;
}

TEST_F(Control, IfElseEndif) {
  // IF x = 5 THEN ... ELSE ... ENDIF; the condition arrives negated
  Gen(Seq({Stmt(IF, Bin(CMPNE, Var("x"), Num(5))), Command("HIGH", HIGH, Var("led", VF_BIT)),
           Stmt(ELSE), Command("LOW", LOW, Var("led", VF_BIT)), Stmt(ENDIF)}));
  EXPECT_EQ(Out(),
            "\n\tCMPNE?BCL\t_x, 005h, L00001"
            "\n\tHIGH?T\t_led"
            "\n\tGOTO?L\tL00002\n\tLABEL?L\tL00001\t"
            "\n\tLOW?T\t_led"
            "\n\tLABEL?L\tL00002\t");
  EXPECT_EQ(UseCount("LABEL?L"), 2);
  EXPECT_EQ(CheckOpenBlocks(gs), 0);
}

TEST_F(Control, ConditionForms) {
  // block IF over a sum: the sum into a temporary, then a test for false
  Gen(Seq({Stmt(IF, nodes.NewUnary(CMPF, Bin('+', Var("a"), Var("b")))), Stmt(ENDIF)}));
  EXPECT_EQ(Out(), "\n\tADD?BBW\t_a, _b, T1\n\tCMPF?WL\tT1, L00001\n\tLABEL?L\tL00001\t");

  // IF x THEN label; IF NOT x THEN label; IF x < 3 THEN label
  ParseNode* pnIf1 = Stmt(IF, Var("x"));
  pnIf1->pRight = Label("done");
  ParseNode* pnIf2 = Stmt(IF, nodes.NewUnary(LNOT, Var("x")));
  pnIf2->pRight = Label("done");
  ParseNode* pnIf3 = Stmt(IF, Bin(CMPLT, Var("x"), Num(3)));
  pnIf3->pRight = Label("done");
  Gen(Seq({pnIf1, pnIf2, pnIf3}));
  EXPECT_EQ(Out(),
            "\n\tCMPT?BL\t_x, _done\n\tCMPF?BL\t_x, _done\n\tCMPLT?BCL\t_x, 003h, _done");
}

TEST_F(Control, WhileLoops) {
  Gen(Seq({Stmt(WHILE, Var("b", VF_BIT)), Stmt(WEND), Stmt(WHILE, nodes.NewUnary(LNOT, Var("b", VF_BIT))),
           Stmt(WEND)}));
  EXPECT_EQ(Out(),
            "\n\tLABEL?L\tL00001\t\n\tCMPF?TL\t_b, L00002"
            "\n\tGOTO?L\tL00001\n\tLABEL?L\tL00002\t"
            "\n\tLABEL?L\tL00003\t\n\tCMPT?TL\t_b, L00004"
            "\n\tGOTO?L\tL00003\n\tLABEL?L\tL00004\t");
  EXPECT_EQ(UseCount("CMPF?TL"), 1);
  EXPECT_EQ(UseCount("GOTO?L"), 2);
}

TEST_F(Control, ForNextBothDirections) {
  ParseNode* pnI = Var("i");
  Gen(Seq({For(nodes, pnI, Num(1), Num(10), Num(1), false), Stmt(NEXT)}));
  EXPECT_EQ(Out(),
            "\n\tMOVE?CB\t001h, _i\n\tLABEL?L\tL00001\t\n\tCMPGT?BCL\t_i, 00Ah, L00002"
            "\n\tNEXT?BCL\t_i, 001h, L00001\n\tLABEL?L\tL00002\t");

  // FOR i = 10 TO 1 STEP -1 ... NEXT i
  ParseNode* pnJ = Var("i");
  Gen(Seq({For(nodes, pnJ, Num(10), Num(1), Num(1), true), Stmt(NEXT, Var("i"))}));
  EXPECT_EQ(Out(),
            "\n\tMOVE?CB\t00Ah, _i\n\tLABEL?L\tL00003\t\n\tCMPLT?BCL\t_i, 001h, L00004"
            "\n\tNEXTM?BCL\t_i, 001h, L00003\n\tLABEL?L\tL00004\t");

  // a computed limit and step, each computed where it is used; the step
  // assignment is given its temporary first
  ParseNode* pnK = Var("k", VF_WORD);
  Gen(Seq({For(nodes, pnK, Num(0), Bin('+', Var("n"), Num(1)), Bin('*', Var("s"), Num(2)), false),
           Stmt(NEXT)}));
  EXPECT_EQ(Out(),
            "\n\tMOVE?CW\t000h, _k\n\tLABEL?L\tL00005\t"
            "\n\tADD?BCW\t_n, 001h, T2\n\tCMPGT?WWL\t_k, T2, L00006"
            "\n\tMUL?BCW\t_s, 002h, T1\n\tNEXT?WWL\t_k, T1, L00005\n\tLABEL?L\tL00006\t");
  EXPECT_EQ(Errors(), "");
}

TEST_F(Control, SelectCase) {
  // SELECT x / CASE 1, 2, 3 / ... / CASE IS > 9 / ... / CASE ELSE / ... / END SELECT
  Gen(Seq({Stmt(SELECT, Var("x")), Stmt(CASE, List({Num(1), Num(2), Num(3)})),
           Command("HIGH", HIGH, Var("led", VF_BIT)),
           Stmt(CASE, Bin(CMPGT, nodes.NewLeaf(IS, 0), Num(9))), Command("LOW", LOW, Var("led", VF_BIT)),
           Stmt(CASEELSE), Command("TOGGLE", TOGGLE, Var("led", VF_BIT)), Stmt(ENDSELECT)}));
  EXPECT_EQ(Out(),
            "\n\tCMPEQ?BCL\t_x, 003h, L00003"
            "\n\tCMPEQ?BCL\t_x, 002h, L00004"
            "\n\tCMPNE?BCL\t_x, 001h, L00005"
            "\n\n\tLABEL?L\tL00003\t\n\n\tLABEL?L\tL00004\t"
            "\n\tHIGH?T\t_led"
            "\n\tGOTO?L\tL00002\n\tLABEL?L\tL00005\t"
            "\n\tCMPLE?BCL\t_x, 009h, L00006"
            "\n\tLOW?T\t_led"
            "\n\tGOTO?L\tL00002\n\tLABEL?L\tL00006\t"
            "\n\tTOGGLE?T\t_led"
            "\n\tLABEL?L\tL00002\t");
  EXPECT_EQ(CheckOpenBlocks(gs), 0);
  EXPECT_EQ(Errors(), "");
}

TEST_F(Control, SelectOnAComputedValue) {
  // SELECT a + b holds the value in T1; CASE items start at T2
  Gen(Seq({Stmt(SELECT, Bin('+', Var("a"), Var("b"))), Stmt(CASE, Bin('+', Var("c"), Var("d"))),
           Stmt(CASE, nodes.NewLeaf(IS, 0)), Stmt(ENDSELECT)}));
  EXPECT_EQ(Out(),
            "\n\tADD?BBW\t_a, _b, T1"
            "\n\tADD?BBW\t_c, _d, T2\n\tCMPNE?WWL\tT1, T2, L00003"
            "\n\tGOTO?L\tL00002\n\tLABEL?L\tL00003\t"
            "\n\tLABEL?L\tL00004\t"
            "\n\tLABEL?L\tL00002\t");
  EXPECT_EQ(gs.nMaxTemp, 2);

  // an element read with a computed index clears its temporary first
  Gen(Seq({Stmt(SELECT, Bin(AOUT, Var("arr", VF_BYTE | VF_ARRAY), Var("i"))),
           Stmt(CASE, Num(7)), Stmt(ENDSELECT)}));
  EXPECT_EQ(Out(),
            "\n\tMOVE?CW\t000h, T1\n\tAOUT?BBB\t_arr, _i, T1"
            "\n\tCMPNE?WCL\tT1, 007h, L00007\n\tLABEL?L\tL00007\t\n\tLABEL?L\tL00006\t");
}

TEST_F(Control, CaseBodiesKeepTheSelectedValue) {
  // SELECT a + b: the value stays in T1 through the first CASE body, which
  // computes into T2, so the second CASE test still compares the value
  Gen(Seq({Stmt(SELECT, Bin('+', Var("a"), Var("b"))), Stmt(CASE, Num(1)),
           Let(Var("w", VF_WORD), Bin('*', Bin('+', Var("c"), Var("d")), Var("e"))),
           Stmt(CASE, Num(2)), Stmt(ENDSELECT),
           Let(Var("w", VF_WORD), Bin('*', Bin('+', Var("c"), Var("d")), Var("e")))}));
  EXPECT_EQ(Out(),
            "\n\tADD?BBW\t_a, _b, T1"
            "\n\tCMPNE?WCL\tT1, 001h, L00003"
            "\n\tADD?BBW\t_c, _d, T2\n\tMUL?WBW\tT2, _e, _w"
            "\n\tGOTO?L\tL00002\n\tLABEL?L\tL00003\t"
            "\n\tCMPNE?WCL\tT1, 002h, L00004"
            "\n\tLABEL?L\tL00004\t\n\tLABEL?L\tL00002\t"
            // after END SELECT the temporaries start from T1 again
            "\n\tADD?BBW\t_c, _d, T1\n\tMUL?WBW\tT1, _e, _w");
}

TEST_F(Control, NotIsAsTheFirstCaseItem) {
  // CASE NOT IS has no negated comparison: it tests the value for true
  Gen(Seq({Stmt(SELECT, Var("x")), Stmt(CASE, nodes.NewUnary(LNOT, nodes.NewLeaf(IS, 0))), Stmt(ENDSELECT)}));
  EXPECT_EQ(Out(), "\n\tCMPT?BL\t_x, L00003\n\tLABEL?L\tL00003\t\n\tLABEL?L\tL00002\t");
}

TEST_F(Control, ArithmeticConditionJumpsToALabel) {
  // IF a + b THEN done: the sum into a temporary, then a test for true
  ParseNode* pnIf = Stmt(IF, Bin('+', Var("a"), Var("b")));
  pnIf->pRight = Label("done");
  Gen(pnIf);
  EXPECT_EQ(Out(), "\n\tADD?BBW\t_a, _b, T1\n\tCMPT?WL\tT1, _done");
}

TEST_F(Control, MismatchesAndOpenBlocks) {
  Gen(Seq({Stmt(ELSE, nullptr, 2), Stmt(ENDIF, nullptr, 3), Stmt(WEND, nullptr, 4),
           Stmt(NEXT, nullptr, 5), Stmt(ENDSELECT, nullptr, 6), Stmt(CASE, Num(1), 7),
           Stmt(CASEELSE, nullptr, 8)}));
  EXPECT_EQ(Errors(),
            "\nT.BAS\tERROR Line 2: ELSE without a matching IF..THEN."
            "\nT.BAS\tERROR Line 3: ENDIF without a matching IF..THEN."
            "\nT.BAS\tERROR Line 4: WEND without a matching WHILE."
            "\nT.BAS\tERROR Line 5: NEXT without a matching FOR."
            "\nT.BAS\tERROR Line 6: END SELECT without a matching SELECT CASE."
            "\nERROR: Control Stack underflow SELECT CASE"
            "\nERROR: Control Stack underflow SELECT CASE");
  EXPECT_EQ(Out(), "");

  // wrong closers inside an open WHILE leave it open; the program ends inside
  // SELECT CASE after a CASE
  Gen(Seq({Stmt(WHILE, Var("b", VF_BIT), 10), Stmt(ELSE, nullptr, 11), Stmt(ENDIF, nullptr, 12),
           Stmt(NEXT, nullptr, 13), Stmt(ENDSELECT, nullptr, 14), Stmt(CASE, Num(1), 15),
           Stmt(SELECT, Var("x"), 16), Stmt(CASE, Num(1), 17)}));
  EXPECT_EQ(CheckOpenBlocks(gs), -1);
  EXPECT_EQ(Errors(),
            "\nERROR: ELSE: Mismatched block nesting."
            "\nERROR: ENDIF: Mismatched block nesting."
            "\nT.BAS\tERROR Line 13: NEXT: Mismatched block nesting."
            "\nERROR: END SELECT: Mismatched block nesting."
            "\nERROR: Control Stack underflow no SELECT CASE found"
            "\nT.BAS\tERROR Line 17: BLOCK without a matching ENDBLOCK."
            "\nT.BAS\tERROR Line 16: SELECT CASE without a matching END SELECT."
            "\nT.BAS\tERROR Line 10: WHILE without a matching WEND.");
  EXPECT_EQ(CheckOpenBlocks(gs), 0);
}

TEST_F(Control, NextNamesAnotherVariable) {
  ParseNode* pnNext = Stmt(NEXT, Var("j"), 7);
  pnNext->pszFile = "INC.BAS";
  Gen(Seq({For(nodes, Var("i"), Num(1), Num(3), Num(1), false), pnNext}));
  EXPECT_EQ(Errors(), "\nINC.BAS\tERROR Line 7: Mismatch FOR i with NEXT j");
  // the FOR is closed without code
  EXPECT_EQ(Out(), "\n\tMOVE?CB\t001h, _i\n\tLABEL?L\tL00001\t\n\tCMPGT?BCL\t_i, 003h, L00002");
  EXPECT_EQ(CheckOpenBlocks(gs), 0);
}

TEST_F(Control, OpenBlockNames) {
  ParseNode* pnFor = For(nodes, Var("i"), Num(1), Num(3), Num(1), false);
  pnFor->nLine = 4;
  pnFor->pszFile = "T.BAS";
  Gen(Seq({Stmt(IF, Var("x"), 2), Stmt(IF, Var("x"), 3), Stmt(ELSE, nullptr, 3), pnFor}));
  Out();
  EXPECT_EQ(CheckOpenBlocks(gs), -1);
  EXPECT_EQ(Errors(),
            "\nT.BAS\tERROR Line 4: FOR without a matching NEXT."
            "\nT.BAS\tERROR Line 3: ELSE without a matching ENDIF."
            "\nT.BAS\tERROR Line 2: IF without a matching ENDIF.");
}

TEST_F(Control, DeepNestingAndLongCaseLists) {
  // 1000 nested blocks and a CASE of 300 items: no limit, labels in order
  std::vector<ParseNode*> apStmts;
  for (int i = 0; i < 1000; i++) apStmts.push_back(Stmt(WHILE, Var("b", VF_BIT)));
  ParseNode* pnItems = nullptr;
  for (int i = 0; i < 300; i++) pnItems = pnItems ? Bin(',', pnItems, Num(i)) : Num(i);
  apStmts.push_back(Stmt(SELECT, Var("x")));
  apStmts.push_back(Stmt(CASE, pnItems));
  apStmts.push_back(Stmt(ENDSELECT));
  for (int i = 0; i < 1000; i++) apStmts.push_back(Stmt(WEND));
  ParseNode* pnSeq = nullptr;
  for (ParseNode* pn : apStmts) pnSeq = pnSeq ? Bin(';', pnSeq, pn) : pn;
  Gen(pnSeq);
  std::string sOut = Out();
  EXPECT_EQ(Errors(), "");
  EXPECT_EQ(CheckOpenBlocks(gs), 0);
  // the innermost loop closes first, the outermost last
  EXPECT_NE(sOut.find("\n\tGOTO?L\tL01999\n\tLABEL?L\tL02000\t"), std::string::npos);
  const std::string sLast = "\n\tGOTO?L\tL00001\n\tLABEL?L\tL00002\t";
  EXPECT_EQ(sOut.substr(sOut.size() - sLast.size()), sLast);
  // the first item (0) tests for the next case, the 299 others jump into the body
  EXPECT_NE(sOut.find("\n\tCMPNE?BCL\t_x, 000h, L02302"), std::string::npos);
  EXPECT_EQ(UseCount("CMPEQ?BCL"), 299);
}

}  // namespace
