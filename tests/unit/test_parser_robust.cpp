// Broken input: every text parses to its end or stops the file's parse with
// a counted error, and never crashes.
#include "parser_fixture.h"


namespace {

TEST_F(ParserTest, DeepNestingStopsTheFileWithOneError) {
  std::string sDeep = "X VAR WORD\nX = " + std::string(200, '(') + "1" + std::string(200, ')') +
                      "\nY VAR BYTE\n";
  Compile(sDeep);
  EXPECT_EQ(Messages(), "\nT.BAS\tERROR Line 2: Parser stack overflow");
  EXPECT_EQ(nResult1, 1);
  EXPECT_EQ(nResult2, 1);
  EXPECT_EQ(Sym("Y"), nullptr);  // the rest of the file is not parsed
  EXPECT_EQ(job.report.nErrors, 1);
}

TEST_F(ParserTest, ModerateNestingParses) {
  Compile("X VAR WORD\nX = " + std::string(40, '(') + "1" + std::string(40, ')') + "\n");
  EXPECT_EQ(Messages(), "");
  EXPECT_EQ(Tree(), "(; EMPTY (= X 1))");
}

TEST_F(ParserTest, LongLineParses) {
  std::string sLine = "X = 1";
  while (sLine.size() < 65536) sLine += " + 1";
  Compile("X VAR WORD\n" + sLine + "\n' " + std::string(70000, 'c') + "\nY VAR BYTE\n");
  EXPECT_EQ(Messages(), "");
  EXPECT_EQ(TreeText(pProgram->pLeft->pRight), "(= X 16384)");
  EXPECT_EQ(Sym("Y")->nKind, VARNAME);
}

TEST_F(ParserTest, NulAndHighBytesAreSkipped) {
  std::string sSource = "X VAR BYTE\nX = 1";
  sSource += std::string("\0\0\xff", 3);
  sSource += "\nX = 2\n";
  Compile(sSource);
  EXPECT_EQ(job.report.nErrors, 0);
  EXPECT_EQ(TreeText(LastStatement(pProgram)), "(= X 2)");
}

TEST_F(ParserTest, GarbageNeverCrashes) {
  const char* const apszInputs[] = {
      "X = (1 +",                      // the file ends inside an expression
      "IF IF IF THEN THEN\n:::\n,,,\n",  // keywords in the wrong places
      "FOR = TO STEP -\nNEXT NEXT\n",
      "SERIN 1, 2, 3, 4, 5\nSEROUT2 1\\2\\3\\4, 5\n",
      "A VAR BYTE[\nB VAR WORD]\nC CON\nSYMBOL\nDATA ,,,\nEEPROM [\nBANK0 ,\n",
      "X VAR BYTE\nX.HIGHBYTE.BIT3(1)(2) = X[X[X[X]]]\n",
      "\"unterminated\nLCDOUT \"\", STR, REP, #\n",
      "ASM\n no end of the block",
  };
  for (const char* pszInput : apszInputs) {
    Reset();
    Compile(pszInput);
    EXPECT_FALSE(bAborted) << pszInput;
    EXPECT_GT(job.report.nErrors, 0) << pszInput;
  }
}

TEST_F(ParserTest, RandomBytesNeverCrash) {
  uint32_t nSeed = 12345;
  for (int nRound = 0; nRound < 40; nRound++) {
    std::string sSource;
    for (int i = 0; i < 400; i++) {
      nSeed = nSeed * 1103515245 + 12345;
      // mostly printable text, with some line ends and other bytes
      int c = (nSeed >> 16) % 100;
      sSource += c < 5 ? '\n' : c < 8 ? (char)(nSeed >> 8) : (char)(' ' + c % 95);
    }
    Reset();
    Compile(sSource);
    // a fatal error (a raw block too long, a comment running into the end)
    // is a controlled stop, not a crash
    SUCCEED();
  }
}

}  // namespace

// A file whose pass-1 parse stopped lost the declarations after the stop,
// even when its pass-2 parse gets through: the stop is reported once.
TEST_F(ParserTest, StopInPassOneOnlyIsReported) {
  FILE* fpErrors = tmpfile();
  job.report.SetErrorStream(fpErrors);
  FILE* fpOne = tmpfile();
  FILE* fpTwo = tmpfile();
  fputs(("X VAR BYTE\nX = " + std::string(200, '(') + "\n").c_str(), fpOne);
  fputs("X VAR BYTE\nX = 1\n", fpTwo);
  rewind(fpOne);
  rewind(fpTwo);
  job.fpSource = fpOne;
  job.nPass = 0;
  ParseSession session(job, *symbols, *nodes);
  {
    SourceScanner scanner(job, symbols->names, fpOne, stdout, 256);
    EXPECT_EQ(ParseProgram(session, scanner), 1);
  }
  EXPECT_EQ(job.report.nErrors, 0);
  job.fpSource = fpTwo;
  job.nPass = 1;
  {
    SourceScanner scanner(job, symbols->names, fpTwo, stdout, 256);
    EXPECT_EQ(ParseProgram(session, scanner), 0);
  }
  fflush(fpErrors);
  rewind(fpErrors);
  std::string s;
  for (int c; (c = fgetc(fpErrors)) != EOF;) s += (char)c;
  EXPECT_EQ(s, "\nT.BAS\tERROR Line 2: Parser stack overflow");
  job.report.SetErrorStream(nullptr);
  fclose(fpErrors);
  fclose(fpOne);
  fclose(fpTwo);
}

namespace {

TEST_F(ParserTest, StopIsReportedAtTheLineWhereParsingStopped) {
  // The parser reads on to the end of the file before it gives up.
  Compile("X VAR BYTE\nX[\n\n\nX = 1\n");
  EXPECT_EQ(Messages(), "\nT.BAS\tERROR Line 2: Syntax error; the rest of the file is not parsed.");
  EXPECT_EQ(job.report.nErrors, 1);
}

TEST_F(ParserTest, StatementAfterASyntaxErrorReportsItsOwnError) {
  struct Case {
    const char* pszSource;
    const char* pszMessages;
  };
  const Case cases[] = {
      {"GOTO\nLIST 5\n", "\nT.BAS\tERROR Line 1: Syntax error.\nT.BAS\tERROR Line 2: Bad parameter to LIST command."},
      // LIBRARY speaks in both passes, as it does alone.
      {"GOTO\nLIBRARY 7\n", "\nT.BAS\tERROR Line 2: LIBRARY, Bad parameter.\nT.BAS\tERROR Line 1: Syntax error."
                             "\nT.BAS\tERROR Line 2: LIBRARY, Bad parameter."},
      // One mistake is still one message.
      {"GOTO GOTO GOTO\n", "\nT.BAS\tERROR Line 1: Syntax error."},
  };
  for (const Case& c : cases) {
    Reset();
    Compile(c.pszSource);
    EXPECT_EQ(Messages(), c.pszMessages) << c.pszSource;
  }
}

}  // namespace
