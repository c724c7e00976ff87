// Command actions seen through the parser: the comparison code of
// LOOKDOWN2, and '#' items of expression lists.
#include "parser_fixture.h"

#include "gen/codegen.h"
#include "gen/expr_code.h"

namespace {

using CommandActions = ParserTest;

const char* const kDecls = "X VAR BYTE\nI VAR BYTE\nP VAR BYTE\n";

TEST_F(CommandActions, Lookdown2ComparisonCodes) {
  struct {
    const char* pszOp;
    const char* pszCode;
  } aCases[] = {{"", "0"}, {"=", "0"}, {"<>", "1"}, {">", "2"},
                {"<", "3"}, {"<=", "4"}, {">=", "5"}};
  for (const auto& c : aCases) {
    Reset();
    Parsed(std::string(kDecls) + "LOOKDOWN2 X, " + c.pszOp + " [10], I\n");
    EXPECT_EQ(TreeText(LastStatement(pProgram)),
              std::string("(, (, (CMD (LOOKDOWN2 (, (, (, (, X 1) L00001) ") + c.pszCode +
                  ") I))) (CMD (LD2RET 10))) (LABELDEF L00001))")
        << c.pszOp;
  }
}

TEST_F(CommandActions, BadComparisonOperatorIsReportedAndCountsAsEqual) {
  Compile(std::string(kDecls) + "LOOKDOWN2 X, + [10], I\n");
  EXPECT_EQ(Messages(), "\nT.BAS\tERROR Line 4: Bad comparison operator.");
  EXPECT_NE(TreeText(LastStatement(pProgram)).find("(LOOKDOWN2 (, (, (, (, X 1) L00001) 0) I))"),
            std::string::npos);
}

// '#' in an expression list marks the item only: an expression item keeps
// no destination, so its code goes into its own temporary.
TEST_F(CommandActions, NumberSignInExpressionListsGivesNoDestination) {
  for (const char* pszLine : {"SOUND P, [#X + 1, 5]", "DTMFOUT P, [#X * 2]",
                              "SERIN P, 84, [#X + 1], #I", "LOOKUP2 I, [#X + 1], X"}) {
    Reset();
    Parsed(std::string(kDecls) + pszLine + "\n");
    std::string sTree = TreeText(LastStatement(pProgram));
    EXPECT_EQ(sTree.find("->"), std::string::npos) << pszLine << ": " << sTree;
  }
}

// A command result read into an element whose index needs temporaries of
// its own: the store takes the command's temporary, not the index's.
TEST_F(CommandActions, OutputIntoElementWithDeepIndex) {
  Parsed("A VAR BYTE\nB VAR BYTE\nD VAR BYTE\nAR VAR BYTE[10]\n"
         "READ 5, AR[(A + B) * (D + 1)]\n");
  FILE* fpOut = tmpfile();
  job.report.SetOutput(fpOut);
  GenState gs{job, *symbols, *nodes};
  ParseNode* pn = const_cast<ParseNode*>(LastStatement(pProgram));
  AllocTemps(gs, pn, false);
  GenNode(gs, pn);
  job.report.SetOutput(nullptr);
  fflush(fpOut);
  rewind(fpOut);
  std::string s;
  for (int ch; (ch = fgetc(fpOut)) != EOF;) s += (char)ch;
  fclose(fpOut);
  EXPECT_EQ(s, "\n\tREAD?CW\t005h, T1\n\tADD?BBW\t_A, _B, T2\n\tADD?BCW\t_D, 001h, T3"
               "\n\tMUL?WWW\tT2, T3, T3\n\tAIN?WBW\tT1, _AR, T3");
}

}  // namespace
