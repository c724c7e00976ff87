// Statements: control statements and their builders, jumps and label
// operands, commands, the interrupt and debug hooks, source-line wrappers
// and the raw-text statements.
#include "parser_fixture.h"

#include "support/test_support.h"

namespace {

const char* const kDecls =
    "A VAR BYTE\nB VAR BYTE\nD VAR BYTE\nI VAR BYTE\nX VAR WORD\nAR VAR BYTE[10]\n"
    "Done\n";  // lines 1 to 7

struct StmtCase {
  const char* pszLine;
  // For FOR, the part after -> is the step assignment, which hangs on the statement beside the
  // start value and the end test.
  const char* pszTree;
};

class ParserStmtTest : public ParserTest, public ::testing::WithParamInterface<StmtCase> {};

TEST_P(ParserStmtTest, BuildsStatement) {
  const StmtCase& c = GetParam();
  Parsed(std::string(kDecls) + c.pszLine + "\n");
  // Only the last statement on the line is compared: GOSUB Done : RETURN shows just the RETURN,
  // and a REM takes the rest of its line with it and leaves EMPTY.
  EXPECT_EQ(TreeText(LastStatement(pProgram)), c.pszTree) << c.pszLine;
}

// Conditions are stored as the test for skipping the body, so IF A = 1 holds CMPNE and WHILE A < 5
// holds CMPGE. With a label after THEN the test is kept as written, since it decides the jump. FOR
// likewise holds the test for leaving the loop: CMPGT normally, CMPLT when the step is written
// with a leading minus. STEP 0 - 2 folds to 65534 first and so counts upwards.
INSTANTIATE_TEST_SUITE_P(
    Control, ParserStmtTest,
    ::testing::Values(
        // a one-line IF closes itself; every statement after THEN belongs to it
        StmtCase{"IF A = 1 THEN B = 2 : D = 3", "(; (; (IF (CMPNE A 1)) (; (= B 2) (= D 3))) (ENDIF))"},
        StmtCase{"IF A THEN", "(IF A)"},
        StmtCase{"IF NOT A THEN", "(IF (LNOT 0 A))"},
        StmtCase{"IF A + B THEN", "(IF (CMPF 0 (+ A B)))"},
        StmtCase{"IF A > B THEN Done", "(IF (CMPGT A B) Done)"},
        StmtCase{"ELSE", "(ELSE)"},
        StmtCase{"ENDIF", "(ENDIF)"},
        StmtCase{"WHILE A < 5", "(WHILE (CMPGE A 5))"},
        StmtCase{"WEND", "(WEND)"},
        StmtCase{"FOR I = 10 TO 0 STEP -2", "(FOR (= I 10) (CMPLT I 0))->(= I (- I 2))"},
        StmtCase{"FOR I = 0 TO 10 STEP 0 - 2", "(FOR (= I 0) (CMPGT I 10))->(= I (+ I 65534))"},
        StmtCase{"FOR I = 1 TO A", "(FOR (= I 1) (CMPGT I A))->(= I (+ I 1))"},
        StmtCase{"NEXT I", "(NEXT I)"},
        StmtCase{"NEXT", "(NEXT)"},
        StmtCase{"SELECT CASE A + 1", "(SELECT (+ A 1))"},
        StmtCase{"CASE 1, IS > 3", "(CASE (, 1 (CMPGT IS 3)))"},
        StmtCase{"CASE ELSE", "(CASEELSE)"},
        StmtCase{"END SELECT", "(ENDSELECT)"},
        StmtCase{"LET X = 1", "(= X 1)"}));

INSTANTIATE_TEST_SUITE_P(
    Commands, ParserStmtTest,
    ::testing::Values(
        StmtCase{"GOTO Done", "(CMD (GOTO Done))"},
        StmtCase{"GOSUB Done : RETURN", "(CMD (RETURN))"},
        StmtCase{"CALL Outside", "(CMD (CALL Outside))"},
        StmtCase{"RESUME", "(CMD (RESUME))"},
        StmtCase{"RESUME Done", "(CMD (RESUME Done))"},
        StmtCase{"END", "(CMD (END))"},
        StmtCase{"HIGH 5", "(CMD (HIGH 5))"},
        StmtCase{"PAUSE A + 1", "(CMD (PAUSE (+ A 1)))"},
        StmtCase{"PWM 1, A, 100", "(CMD (PWM (, (, 1 A) 100)))"},
        StmtCase{"READ 5, A", "(CMD (READ (, 5 A)))"},
        // an element with a computed index is written through a temporary
        StmtCase{"READ 5, AR[I]", "(, (CMD (READ (, 5 (TEMP)))) (AIN AR I))"},
        StmtCase{"SWAP A, B", "(CMD (SWAP (, A B)))"},
        StmtCase{"RANDOM X", "(CMD (RANDOM X))"},
        StmtCase{"ENABLE", "(CMD (ENABLE))"},
        StmtCase{"DISABLE INTERRUPT", "(CMD (IDISABLE))"},
        StmtCase{"ENABLE DEBUG", "(CMD (DENABLE))"},
        StmtCase{"@ nop ' comment", "(ASM \" nop \")"},
        StmtCase{"X = 1 : REM X = 2 : GOTO Done", "EMPTY"}));

struct MessageCase {
  const char* pszSource;
  // An empty text means that the source has to compile without a message.
  const char* pszMessages;
};

class ParserStmtMessageTest : public ParserTest,
                              public ::testing::WithParamInterface<MessageCase> {};

TEST_P(ParserStmtMessageTest, ReportsOnce) {
  const MessageCase& c = GetParam();
  Compile(std::string(kDecls) + c.pszSource);
  EXPECT_EQ(Messages(), c.pszMessages) << c.pszSource;
}

// The wording for an unknown label depends on the statement: GOTO and IF say LABEL, BRANCH says
// label, SERIN2 says Undefined LABEL. In SERIN a number after the mode is a timeout and the next
// name its label, so 100, Nowhere complains about the label, while A, Done ends in a demand for
// '['. SWAP refuses AR[I], which READ accepts through a temporary.
INSTANTIATE_TEST_SUITE_P(
    Statements, ParserStmtMessageTest,
    ::testing::Values(
        // labels may be defined after their use: only pass 2 reports
        MessageCase{"GOTO Later\nLater\n", ""},
        MessageCase{"GOTO Nowhere\n", "\nT.BAS\tERROR Line 8: ID Nowhere is not a LABEL."},
        MessageCase{"IF A THEN Nowhere\n", "\nT.BAS\tERROR Line 8: ID Nowhere is not a LABEL."},
        MessageCase{"BRANCH A, [Done, Nowhere]\n",
                    "\nT.BAS\tERROR Line 8: ID Nowhere is not a label."},
        MessageCase{"BRANCH A, [Done, , Done]\n",
                    "\nT.BAS\tERROR Line 8: Missing label in list after comma."},
        MessageCase{"IF A\n", "\nT.BAS\tERROR Line 8: Bad expression or missing THEN."},
        MessageCase{"CASE\n", "\nT.BAS\tERROR Line 8: CASE without an expression."},
        MessageCase{"FOR AR[I] = 1 TO 2\n",
                    "\nT.BAS\tERROR Line 8: Arrays are not allowed to be used as FOR ... NEXT "
                    "counter variables."},
        MessageCase{"READ 5, 6\n", "\nT.BAS\tERROR Line 8: Output parameter must be a variable."},
        MessageCase{"SWAP AR[I], B\n",
                    "\nT.BAS\tERROR Line 8: Parameter #1 must be a simple (non-array) variable."},
        MessageCase{"SWAP A, 5\n", "\nT.BAS\tERROR Line 8: Parameter #2 is not a variable."},
        MessageCase{"GET 1, 2\n", "\nT.BAS\tERROR Line 8: Command GET is not supported."},
        MessageCase{"ENDASM\n", "\nWARNING Line 8: ENDASM with no Preceeding ASM statement."},
        MessageCase{"X = 1 2\n", "\nT.BAS\tERROR Line 8: Syntax error."},
        MessageCase{"Done\n", "\nT.BAS\tERROR Line 8: Redefiniton of LABEL Done."},
        MessageCase{"LIST FOO\n", "\nT.BAS\tERROR Line 8: Bad parameter to LIST command."},
        // a variable followed by ',' after the SERIN mode is an item, never a timeout
        MessageCase{"SERIN 1, 2, A, B\n", ""},
        MessageCase{"SERIN 1, 2, 100, Done, A\n", ""},
        MessageCase{"SERIN 1, 2, A, Done, B\n", "\nT.BAS\tERROR Line 8: Expected '['."},
        MessageCase{"SERIN 1, 2, 100, Nowhere, A\n",
                    "\nT.BAS\tERROR Line 8: ID Nowhere is not a LABEL."},
        MessageCase{"DEBUGIN Done, [A]\n",
                    "\nT.BAS\tERROR Line 8: Parity not supported with DEBUGIN."},
        MessageCase{"SERIN2 1, 2, 100, Nowhere, [A]\n",
                    "\nT.BAS\tERROR Line 8: Undefined LABEL Nowhere"},
        MessageCase{"LOOKDOWN2 A, ** [1, 2], B\n",
                    "\nT.BAS\tERROR Line 8: Bad comparison operator."}));

TEST_F(ParserTest, InterruptCheckPrecedesLaterStatements) {
  // The check starts with the first statement after ON INTERRUPT. X = 1 gets it, DISABLE takes it
  // away from X = 2, and ENABLE INTERRUPT brings it back for X = 3 without being checked itself.
  Compile(
      "X VAR BYTE\nHandler\nON INTERRUPT GOTO Handler\nX = 1\nX CON 5\nDISABLE\nX = 2\n"
      "ENABLE INTERRUPT\nX = 3\n");
  // CON X is a redefinition of the variable: a syntax error, out of the way
  EXPECT_EQ(Messages(), "\nT.BAS\tERROR Line 5: Syntax error.");
  // A check and its statement form an inner pair, so the outer chain still has one entry per
  // statement. L00001 is a generated label that ON INTERRUPT introduces and each check calls. The
  // refused CON line leaves EMPTY in its place.
  EXPECT_EQ(Tree(),
            "(; (; (; (; (; (; (; (; EMPTY (LABELDEF Handler)) "
            "(CMD (ONINT (, Handler L00001)))) "
            "(; (CMD (ICALL L00001)) (= X 1))) EMPTY) "
            "(CMD (DISABLE))) (= X 2)) "
            "(CMD (IENABLE))) (; (CMD (ICALL L00001)) (= X 3)))");
}

TEST_F(ParserTest, DebugCallFollowsInterruptCheck) {
  // ON DEBUG stands first on purpose: the interrupt check still comes before the debug call, so
  // the order is fixed and does not follow the source. DCALL names the user's label D itself,
  // whereas ICALL goes through a generated one.
  Compile("X VAR BYTE\nH\nD\nON DEBUG GOTO D\nON INTERRUPT GOTO H\nX = 1\n");
  EXPECT_EQ(Messages(), "");
  EXPECT_EQ(TreeText(LastStatement(pProgram)),
            "(; (CMD (ICALL L00001)) (; (CMD (DCALL D)) (= X 1)))");
}

TEST_F(ParserTest, SourceLinesWrapExecutableStatementsAndAsmBlocks) {
  Compile("X VAR BYTE\nL1\n\nX = 1\nASM\n  nop\n  nop\nENDASM\nLIST OFF\nX = 2\n",
          CF_SOURCECOMMENTS);
  EXPECT_EQ(Messages(), "");
  // Declarations and blank lines get no SRCLINE. The ASM block gets a single one, and its text
  // runs from the line end after ASM up to ENDASM. LIST OFF leaves no node and ends the wrapping,
  // so X = 2 stands bare.
  EXPECT_EQ(Tree(),
            "(; (; (; (; EMPTY (SRCLINE (LABELDEF L1))) (SRCLINE (= X 1))) "
            "(SRCLINE (ASM \"\n  nop\n  nop\n\"))) (= X 2))");
  // the wrapper of the ASM block names the line of ASM
  EXPECT_EQ(pProgram->pLeft->pRight->nLine, 5);
  EXPECT_EQ(pProgram->pLeft->pLeft->pRight->nLine, 4);
}

// A LIST OFF met in pass 1 does not switch the lines above it off in pass 2.
TEST_F(ParserTest, ListOffReachesOnlyTheLinesAfterIt) {
  Compile("X VAR BYTE\nX = 1\nLIST OFF\nX = 2\n", CF_SOURCECOMMENTS);
  EXPECT_EQ(Messages(), "");
  // If the listing state of pass 1 were carried into pass 2, X = 1 would stand here without its
  // wrapper.
  EXPECT_EQ(Tree(), "(; (; EMPTY (SRCLINE (= X 1))) (= X 2))");
}

TEST_F(ParserTest, CallMakesAnUndefinedNameALabel) {
  Compile("CALL Outside\n");
  EXPECT_EQ(Messages(), "");
  // GOTO to an unknown name is an error in pass 2; CALL instead turns the name into a label,
  // though no line defines it.
  EXPECT_EQ(Sym("Outside")->nKind, LABELNAME);
}

TEST_F(ParserTest, IncludedStatementsStandWhereTheIncludeStood) {
  TempDir dir;
  // The statement below asks for "SUB" only, so the lookup has to add .BAS as well as search the
  // directory.
  WriteFile(dir.File("SUB.BAS"), "Y VAR BYTE\nY = 2\n");
  job.ppszIncludeDirs = {dir.Path() + "/"};
  // The count is kept apart from the list and has to agree with it.
  job.nIncludeDirs = 1;
  Compile("X VAR BYTE\nINCLUDE \"SUB\"\nX = Y\n");
  EXPECT_EQ(Messages(), "");
  EXPECT_EQ(Sym("Y")->nKind, VARNAME);
  EXPECT_EQ(TreeText(LastStatement(pProgram)), "(= X Y)");
  // The included file builds a chain of its own, headed by EMPTY, and the whole chain takes the
  // place of one statement in the outer one. Its symbols go into the same table, so X = Y can use
  // Y afterwards.
  EXPECT_EQ(TreeText(pProgram->pLeft->pRight), "(; EMPTY (= Y 2))");
}

}  // namespace
