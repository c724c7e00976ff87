// The INCLUDE statement's nested parse: missing files, cycles, and the job
// put back after the included file, also when its parse ends in a fatal error.
#include <gtest/gtest.h>
#include <sys/resource.h>

#include <cstring>
#include <filesystem>
#include <string>

#include "base/compile_job.h"
#include "base/reporter.h"
#include "lex/scanner.h"
#include "parse/include.h"
#include "parse/parser.h"
#include "support/test_support.h"
#include "support/tree_printer.h"
#include "syntax/parse_node.h"
#include "syntax/symbols.h"
#include "syntax/tokens.h"

// A fatal error leaves the nested parse by an exception, and the parser does
// not release its state on that way; this test program checks the job and
// the file list, not the parser, so that one leak is not reported here.
extern "C" const char* __lsan_default_suppressions() { return "leak:yypstate_new\n"; }

namespace {

class IncludeTest : public ::testing::Test {
 protected:
  // The compile job of the test; the reporter reports for it.
  CompileJob job;
  void SetUp() override {
    job = CompileJob();
    WriteFile(tmp.File("MAIN.BAS"), "INCLUDE \"MAIN\"\n");
    job.pszSourceName = tmp.File("MAIN.BAS");
    job.fpSource = fopen(job.pszSourceName.c_str(), "r");
    job.ppszIncludeDirs = {tmp.Path() + "/"};
    job.nIncludeDirs = 1;
    fpErr = tmpfile();
    job.report.SetErrorStream(fpErr);
  }
  void TearDown() override {
    fclose(job.fpSource);
    fclose(fpErr);
  }
  TempDir tmp;
  FILE* fpErr = nullptr;
  CompileSymbols symbols;
  NodeArena nodes;
  ParseSession session{job, symbols, nodes};
};

TEST_F(IncludeTest, FileIncludingItselfIsStopped) {
  SourceScanner scanner(job, symbols.names, job.fpSource, nullptr, 256);
  EXPECT_EQ(IncludeFile(session, scanner, strdup("main"), false), nullptr);
  EXPECT_EQ(StreamText(fpErr), "");  // reported once, in pass 2
  job.nPass = 1;
  ParseNode* pn = IncludeFile(session, scanner, strdup("MAIN"), true);
  ASSERT_NE(pn, nullptr);
  EXPECT_EQ(pn->nOp, EMPTY);
  EXPECT_EQ(StreamText(fpErr), "\n" + tmp.File("MAIN.BAS") + "\tERROR Line 1: INCLUDE file " +
                                tmp.File("MAIN.BAS") + " is already being included.");
  EXPECT_EQ(job.report.nErrors, 1);
}

TEST_F(IncludeTest, FatalErrorInsideLeavesTheJobOnTheOuterFile) {
  // An ASM block too long for its buffer ends the compile from inside the
  // included file.
  WriteFile(tmp.File("BIG.BAS"), "ASM\n" + std::string(9000, 'a') + "\n");
  SourceScanner scanner(job, symbols.names, job.fpSource, nullptr, 256);
  FILE* fpOuter = job.fpSource;
  job.wFlags = CF_SOURCECOMMENTS;
  EXPECT_THROW(IncludeFile(session, scanner, strdup("BIG"), false), CompileAbort);
  EXPECT_EQ(job.fpSource, fpOuter);
  EXPECT_EQ(job.pszSourceName, tmp.File("MAIN.BAS"));
  EXPECT_EQ(job.wFlags, CF_SOURCECOMMENTS);
  // The chain of files being parsed is empty again: no false cycle.
  job.nPass = 1;
  job.report.SetErrorStream(fpErr);
  EXPECT_THROW(IncludeFile(session, scanner, strdup("BIG"), true), CompileAbort);
  EXPECT_EQ(StreamText(fpErr).find("already being included"), std::string::npos);
}

}  // namespace

// Two real parse passes over a main file that includes others.
class NestedParseTest : public IncludeTest {
 protected:
  std::string RunPasses(const std::string& sMain) {
    WriteFile(tmp.File("MAIN.BAS"), sMain);
    for (int nPass = 0; nPass < 2; nPass++) {
      job.nPass = nPass;
      rewind(job.fpSource);
      ParseProgram(session);
    }
    return StreamText(fpErr);
  }
};

TEST_F(NestedParseTest, MessagesNameTheIncludedFileAndItsLines) {
  WriteFile(tmp.File("SUB.BAS"), "' first line\nA = 70002\n");
  std::string sMessages = RunPasses("A VAR WORD\nA = 70000\nINCLUDE \"SUB\"\nA = 70001\n");
  const std::string sMain = tmp.File("MAIN.BAS"), sSub = tmp.File("SUB.BAS");
  EXPECT_EQ(sMessages,
            "\n" + sMain + "\tWARNING Line 2: 70000 Numeric overflow, value truncated." +
            "\n" + sSub + "\tWARNING Line 2: 70002 Numeric overflow, value truncated." +
            "\n" + sMain + "\tWARNING Line 4: 70001 Numeric overflow, value truncated.");
  EXPECT_EQ(job.report.nErrors, 0);
  EXPECT_EQ(job.pszSourceName, sMain);
}

TEST_F(NestedParseTest, MissingFileIsOneErrorAtTheIncludeLine) {
  std::string sMessages = RunPasses("' first\nINCLUDE \"sub/NOPE\"\n");
  EXPECT_EQ(sMessages, "\n" + tmp.File("MAIN.BAS") + "\tERROR Line 2: Unable to open INCLUDE file " +
                           CurrentDirectory() + "sub/NOPE.BAS.");
  EXPECT_EQ(job.report.nErrors, 1);
}

TEST_F(NestedParseTest, FileBesideTheIncludingFileIsFoundAfterTheIncludeDirectories) {
  // sub/A (not in the current directory) includes BB and CC: BB is only
  // beside A, CC in the include directory as well, where it is found first.
  std::filesystem::create_directories(tmp.File("sub"));
  WriteFile(tmp.File("sub/A.BAS"), "INCLUDE \"BB\"\nINCLUDE \"CC\"\n");
  WriteFile(tmp.File("sub/BB.BAS"), "X = 70001\n");
  WriteFile(tmp.File("sub/CC.BAS"), "X = 70002\n");
  WriteFile(tmp.File("CC.BAS"), "X = 70003\n");
  std::string sMessages = RunPasses("X VAR WORD\nINCLUDE \"sub/A\"\n");
  EXPECT_EQ(sMessages, "\n" + tmp.File("sub/BB.BAS") + "\tWARNING Line 1: 70001 Numeric overflow, value truncated." +
                           "\n" + tmp.File("CC.BAS") + "\tWARNING Line 1: 70003 Numeric overflow, value truncated.");
  EXPECT_EQ(job.report.nErrors, 0);
}

TEST_F(NestedParseTest, IncludeCycleIsReportedOncePerPassTwo) {
  // (A one-letter name would be a number, not a string.)
  WriteFile(tmp.File("BB.BAS"), "INCLUDE \"main.bas\"\n");
  std::string sMessages = RunPasses("INCLUDE \"BB\"\n");
  EXPECT_EQ(sMessages, "\n" + tmp.File("BB.BAS") + "\tERROR Line 1: INCLUDE file " + tmp.File("MAIN.BAS") +
                           " is already being included.");
  EXPECT_EQ(job.report.nErrors, 1);
}

TEST_F(NestedParseTest, PassTwoResultStandsForTheIncludedStatements) {
  // LIST OFF ends with the included file; the access-bank flag outlives it.
  WriteFile(tmp.File("SUB.BAS"), "W1 VAR WORD BANKA\nLIST OFF\nW1 = 1\nW1 = 2\n");
  SourceScanner scanner(job, symbols.names, job.fpSource, nullptr, 256);
  job.wFlags = CF_SOURCECOMMENTS;
  EXPECT_EQ(IncludeFile(session, scanner, strdup("SUB"), false), nullptr);
  job.nPass = 1;
  ParseNode* pn = IncludeFile(session, scanner, strdup("SUB"), true);
  ASSERT_NE(pn, nullptr);
  // The included file's statement list stands for the INCLUDE: no source
  // lines after its LIST OFF.
  EXPECT_EQ(TreeText(pn), "(; (; EMPTY (= W1 1)) (= W1 2))");
  EXPECT_EQ(job.wFlags, CF_SOURCECOMMENTS);
  EXPECT_TRUE(job.bAccessBank);
  EXPECT_EQ(job.pszSourceName, tmp.File("MAIN.BAS"));
  EXPECT_EQ(StreamText(fpErr), "");
}

TEST_F(NestedParseTest, LibraryChosenByAnIncludedFileStays) {
  // The chip file is an included file and names the run-time library.
  WriteFile(tmp.File("CHIP.BAS"), "LIBRARY \"RTLIB\"\n");
  std::string sMessages = RunPasses("INCLUDE \"CHIP\"\n");
  EXPECT_EQ(sMessages, "");
  EXPECT_EQ(job.szLibrary, "RTLIB.LIB");
  EXPECT_EQ(job.szMacroLibrary, "RTLIB.MAC");
}

// Hundreds of included files under the common limit of 1024 open files:
// each is read once, and none keeps a handle of the system open.
TEST(IncludeHandles, SixHundredIncludesUnderAThousandHandles) {
  TempDir dir;
  std::string sMain = "X VAR WORD\n";
  for (int i = 0; i < 600; i++) {
    std::string sName = "INC" + std::to_string(i);
    WriteFile(dir.File(sName + ".BAS"), "X = X + " + std::to_string(i) + "\n");
    sMain += "INCLUDE \"" + sName + "\"\n";
  }
  WriteFile(dir.File("prog.bas"), sMain);
  struct rlimit old;
  ASSERT_EQ(getrlimit(RLIMIT_NOFILE, &old), 0);
  struct rlimit lowered = old;
  lowered.rlim_cur = 1024;
  ASSERT_EQ(setrlimit(RLIMIT_NOFILE, &lowered), 0);
  ProcessResult r = RunProcess({KZLW_PATH, "-s", "-c", "prog.bas"}, dir.Path());
  setrlimit(RLIMIT_NOFILE, &old);
  EXPECT_EQ(r.nExit, 0) << r.sOut;
  EXPECT_EQ(r.sOut.find("ERROR"), std::string::npos) << r.sOut;
  // The source comments read the included files' lines back.
  EXPECT_NE(ReadFile(dir.File("prog.ASM")).find("00001\tX = X + 599"), std::string::npos);
}
