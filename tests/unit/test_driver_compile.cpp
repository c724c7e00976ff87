// The compile entry: argument checks, the processor-file search, the files
// it opens, the pass lines, and a second compile in the same process.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include "base/reporter.h"
#include "driver/compile.h"
#include "support/test_support.h"

namespace {

// Calls the entry with everything valid except what the test changes.
struct CompileArgs {
  const char* pszModule = "/opt/kzl/kzlw";
  std::string sSource, sAsm, sMac;
  const char* pszErr = "";
  const char* pszAsmbl = "kzasm";
  const char* pszProc = "KZLPROC";
  const char* pszLib = "";
  const char* pszMacLib = "";
  std::string sIncludes;
  const char* pszBanner = "KZL test\n";
  int nFlags = CF_FOLDCONSTANTS;
};

int Compile(const CompileArgs& a, std::string* psOut = nullptr) {
  testing::internal::CaptureStdout();
  int r = KZLCompile(a.pszModule, a.sSource.c_str(), a.sAsm.c_str(), a.sMac.c_str(), a.pszErr, a.pszAsmbl,
                     a.pszProc, a.pszLib, a.pszMacLib, a.sIncludes.c_str(), a.pszBanner, a.nFlags, nullptr);
  std::string sOut = testing::internal::GetCapturedStdout();
  if (psOut) *psOut = sOut;
  return r;
}

TEST(CompileEntry, BadArgumentsDoNothing) {
  TempDir dir;
  CompileArgs a;
  a.sSource = dir.File("p.bas");
  a.sAsm = dir.File("p.ASM");
  a.sMac = dir.File("p.MAC");
  WriteFile(a.sSource, "x = 1\n");
  std::string sOut;
  for (int nCase = 0; nCase < 4; nCase++) {
    CompileArgs b = a;
    if (nCase == 0) b.sSource.clear();
    if (nCase == 1) b.sAsm.clear();
    if (nCase == 2) b.sMac.clear();
    if (nCase == 3) b.sSource.clear(), b.pszProc = "";
    EXPECT_EQ(Compile(b, &sOut), 0) << nCase;
    EXPECT_EQ(sOut, "") << nCase;
  }
  testing::internal::CaptureStdout();
  EXPECT_EQ(KZLCompile(nullptr, a.sSource.c_str(), a.sAsm.c_str(), a.sMac.c_str(), "", "", "P", "", "", "", "",
                       0, nullptr),
            0);
  EXPECT_EQ(KZLCompile("", a.sSource.c_str(), a.sAsm.c_str(), a.sMac.c_str(), "", "", "P", "", "", "", nullptr,
                       0, nullptr),
            0);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
  EXPECT_FALSE(FileExists(a.sAsm));
  EXPECT_FALSE(FileExists(a.sMac));
}

/* ---- the compile as the console runs it ---- */

// A copy of the program in a directory of its own (so "the compiler's
// directory" holds only what a test puts there), a working directory, and a
// clean environment for the include search.
class ConsoleCompile : public ::testing::Test {
 protected:
  void SetUp() override {
    std::filesystem::create_directories(BinDir());
    std::filesystem::create_directories(WorkDir());
    std::filesystem::copy_file(KZLW_PATH, BinDir() + "/kzlw");
  }
  std::string BinDir() const { return dir.Path() + "/bin"; }
  std::string WorkDir() const { return dir.Path() + "/work"; }
  ProcessResult Run(std::vector<std::string> args, std::vector<std::string> env = {}) {
    args.insert(args.begin(), BinDir() + "/kzlw");
    env.insert(env.begin(), "KZLINCLUDE");
    ProcessResult r = RunProcess(args, WorkDir(), env);
    // The banner line comes first; the tests look at what follows.
    size_t nEol = r.sOut.find('\n');
    r.sOut = nEol == std::string::npos ? r.sOut : r.sOut.substr(nEol + 1);
    return r;
  }
  TempDir dir;
};

// The line after the message for a chip that is not found.
const std::string sChipHint =
    "\nThe chip names are those of the NAME.BAS files with a NAME.INC beside them; kzlw -p? lists them.";

TEST_F(ConsoleCompile, MissingProcessorFileStopsBeforeTheSource) {
  WriteFile(WorkDir() + "/prog.bas", "x = 1\n");
  struct Case {
    std::vector<std::string> args;
    std::string sName;
  };
  const Case cases[] = {
      {{"-pNOCHIP", "prog.bas"}, "NOCHIP"},
      {{"prog.bas"}, "KZLPROC"},  // the default name
      {{"-p", "prog.bas"}, ""},
  };
  for (const Case& c : cases) {
    ProcessResult r = Run(c.args);
    EXPECT_EQ(r.nExit, 1) << c.sName;
    EXPECT_EQ(r.sOut, "\nERROR: Unable to find -p<pic> processor file " + c.sName + ".BAS" + sChipHint + "\n")
        << c.sName;
    EXPECT_FALSE(FileExists(WorkDir() + "/prog.ASM"));
    EXPECT_FALSE(FileExists(WorkDir() + "/prog.MAC"));
  }
}

TEST_F(ConsoleCompile, ProcessorFileSearchCoversEveryIncludeDirectory) {
  WriteFile(WorkDir() + "/prog.bas", "");
  std::string sEnvDir = dir.Path() + "/env", sOptDir = dir.Path() + "/opt";
  std::filesystem::create_directories(sEnvDir);
  std::filesystem::create_directories(sOptDir);
  const std::string sMissing = "Unable to find -p<pic> processor file";
  struct Case {
    std::string sChipDir;  // where CHIP.BAS lies
    bool bFound;
  };
  const Case cases[] = {
      {WorkDir(), true}, {BinDir(), true}, {sEnvDir, true}, {sOptDir, true}, {dir.Path(), false},
  };
  for (const Case& c : cases) {
    WriteFile(c.sChipDir + "/chip.bas", "");  // found without regard to case
    ProcessResult r = Run({"-pCHIP", "-s", "-i" + sOptDir, "prog.bas"}, {"KZLINCLUDE=" + sEnvDir + ";"});
    EXPECT_EQ(r.sOut.find(sMissing) == std::string::npos, c.bFound) << c.sChipDir << "\n" << r.sOut;
    std::filesystem::remove(c.sChipDir + "/chip.bas");
  }
}

TEST_F(ConsoleCompile, FilesThatCannotBeOpened) {
  WriteFile(WorkDir() + "/CHIP.BAS", "");
  WriteFile(WorkDir() + "/prog.bas", "");
  std::string sWork = WorkDir() + "/";

  // A missing source: nothing is created.
  ProcessResult r = Run({"-pCHIP", "nosuch"});
  EXPECT_EQ(r.nExit, 1);
  EXPECT_EQ(r.sOut, "\nERROR: Unable to open file " + sWork + "nosuch.BAS" + "\n");
  EXPECT_FALSE(FileExists(sWork + "nosuch.ASM"));
  // A directory is no source file either.
  std::filesystem::create_directories(sWork + "dir.bas");
  r = Run({"-pCHIP", "dir.bas"});
  EXPECT_EQ(r.nExit, 1);
  EXPECT_EQ(r.sOut, "\nERROR: Unable to open file " + sWork + "dir.bas" + "\n");

  // An error file that cannot be created: the assembly file already exists.
  r = Run({"-pCHIP", "-e" + sWork + "no/dir.er", "prog.bas"});
  EXPECT_EQ(r.nExit, 1);
  EXPECT_EQ(r.sOut, "\nERROR: Unable to open file " + sWork + "no/dir.er" + "\n");
  EXPECT_EQ(ReadFile(sWork + "prog.ASM"), "");
  std::filesystem::remove(sWork + "prog.ASM");

  // The macro-selection file cannot be created.
  std::filesystem::create_directories(sWork + "prog.MAC");
  r = Run({"-pCHIP", "prog.bas"});
  EXPECT_EQ(r.nExit, 1);
  EXPECT_EQ(r.sOut, "\nERROR: Unable to create file " + sWork + "prog.MAC\n");
}

TEST_F(ConsoleCompile, IncludeSearchOrder) {
  // The same chip file in four directories; a syntax error in it names
  // the copy that was read.
  std::string sRoot = std::filesystem::canonical(dir.Path()).string();
  std::string sEnvDir = sRoot + "/env", sOptDir = sRoot + "/opt";
  std::filesystem::create_directories(sEnvDir);
  std::filesystem::create_directories(sOptDir);
  WriteFile(WorkDir() + "/prog.bas", "");
  const std::string asOrder[] = {sRoot + "/work", sRoot + "/bin", sEnvDir, sOptDir};
  for (const std::string& sDir : asOrder) WriteFile(sDir + "/CHIP.BAS", "this is no statement\n");
  for (const std::string& sDir : asOrder) {
    ProcessResult r = Run({"-pCHIP", "-s", "-i" + sOptDir, "prog.bas"}, {"KZLINCLUDE=" + sEnvDir});
    EXPECT_EQ(r.nExit, 1);
    EXPECT_NE(r.sOut.find("\n" + sDir + "/CHIP.BAS\tERROR Line 1: "), std::string::npos) << r.sOut;
    std::filesystem::remove(sDir + "/CHIP.BAS");
  }
}

// The golden test chip and macro library make a complete compile.
const std::string sGolden = std::string(KZL_TEST_DATA) + "/golden";

TEST_F(ConsoleCompile, VerbosePassLinesAndDerivedFilesInTheCurrentDirectory) {
  std::filesystem::create_directories(dir.Path() + "/src");
  WriteFile(dir.Path() + "/src/prog.bas", "x VAR BYTE\n");
  ProcessResult r = Run({"-v", "-s", "-pTESTCHIP", "-i" + sGolden, "-lTESTLIB", "../src/prog"});
  EXPECT_EQ(r.nExit, 0);
  EXPECT_EQ(r.sOut, "Pass 1: \nPass 2: \nCode Gen: \nMacro Pass: \n");
  for (const char* pszExt : {".ASM", ".MAC"}) {
    EXPECT_TRUE(FileExists(WorkDir() + "/prog" + pszExt)) << pszExt;
    EXPECT_FALSE(FileExists(dir.Path() + "/src/prog" + pszExt)) << pszExt;
  }
  EXPECT_NE(ReadFile(WorkDir() + "/prog.ASM").find("\n\tEND\n"), std::string::npos);
}

TEST_F(ConsoleCompile, SourceFoundWithoutRegardToCase) {
  WriteFile(WorkDir() + "/prog.bas", "x VAR BYTE\n");
  ProcessResult r = Run({"-s", "-ptestchip", "-i" + sGolden, "-lTESTLIB", "PROG"});
  EXPECT_EQ(r.nExit, 0) << r.sOut;
  EXPECT_EQ(r.sOut, "");
  EXPECT_NE(ReadFile(WorkDir() + "/PROG.ASM").find("\n_x "), std::string::npos);
}

TEST_F(ConsoleCompile, AssemblerGetsItsArgumentsAndItsErrorsAreShown) {
  std::string sWork = WorkDir() + "/";
  WriteFile(sWork + "prog.bas", "");
  std::string sAsm = dir.Path() + "/fakeasm";
  WriteFile(sAsm, "#!/bin/sh\nfor a in \"$@\"; do echo \"$a\"; done > argv.txt\n"
                  "echo 'line 1: bad' > prog.ERR\nexit 2\n");
  chmod(sAsm.c_str(), 0755);
  WriteFile(sWork + "prog.ERR", "stale\n");
  std::vector<std::string> args = {"-a" + sAsm, "-pTESTCHIP", "-i" + sGolden, "-lTESTLIB", "-ox", "-o", "-o-q w"};
  for (int i = 0; i < 31; i++) args.push_back("-o" + std::to_string(i));
  args.push_back("prog.bas");
  ProcessResult r = Run(args);
  EXPECT_EQ(r.nExit, 2);  // the assembler failed
  EXPECT_EQ(r.sOut, "");
  EXPECT_EQ(r.sErr, "line 1: bad\n");
  std::string sExpected = "/x\n/\n/-q w\n";
  for (int i = 0; i < 29; i++) sExpected += "/" + std::to_string(i) + "\n";
  EXPECT_EQ(ReadFile(sWork + "argv.txt"), sExpected + sWork + "prog.ASM\n");

  // An assembler that cannot be started; the old error file is gone.
  WriteFile(sWork + "prog.ERR", "stale\n");
  r = Run({"-anosuchasm", "-pTESTCHIP", "-i" + sGolden, "-lTESTLIB", "prog.bas"});
  EXPECT_EQ(r.nExit, 1);
  EXPECT_EQ(r.sOut, "\nERROR: Unable to execute nosuchasm.\n");
  EXPECT_EQ(r.sErr, "");
  EXPECT_FALSE(FileExists(sWork + "prog.ERR"));
}

TEST_F(ConsoleCompile, WarningsGetTheirLineEndBeforeTheAssembler) {
  WriteFile(WorkDir() + "/prog.bas", "A VAR WORD\nA = 70000\n");
  ProcessResult r = Run({"-s", "-pTESTCHIP", "-i" + sGolden, "-lTESTLIB", "prog.bas"});
  EXPECT_EQ(r.nExit, 0);
  EXPECT_EQ(r.sOut, "\n" + WorkDir() + "/prog.bas\tWARNING Line 2: 70000 Numeric overflow, value truncated.\n");
}

TEST_F(ConsoleCompile, DebugPassFailureIsReported) {
  WriteFile(WorkDir() + "/prog.bas", "");
  // -s: no assembler, so there is no .COD file to rewrite.
  ProcessResult r = Run({"-z", "-s", "-pTESTCHIP", "-i" + sGolden, "-lTESTLIB", "prog.bas"});
  EXPECT_EQ(r.nExit, 4);
  std::string sLine = "Error processing COD file " + WorkDir() + "/prog.COD\n";
  ASSERT_GE(r.sOut.size(), sLine.size());
  EXPECT_EQ(r.sOut.substr(r.sOut.size() - sLine.size()), sLine);
}

TEST_F(ConsoleCompile, FatalErrorInsideAnIncludeEndsTheCompile) {
  std::string sBad;
  for (int i = 0; i < 25; i++) sBad += "this is no statement\n";
  WriteFile(WorkDir() + "/bad.bas", sBad);
  WriteFile(WorkDir() + "/prog.bas", "x VAR BYTE\nINCLUDE \"bad\"\nx = 1\n");
  ProcessResult r = Run({"-pTESTCHIP", "-i" + sGolden, "-lTESTLIB", "prog.bas"});
  EXPECT_EQ(r.nExit, 1);
  const std::string sEnd = "\nFATAL ERROR: Too many errors. (21)\n";
  ASSERT_GE(r.sOut.size(), sEnd.size());
  EXPECT_EQ(r.sOut.substr(r.sOut.size() - sEnd.size()), sEnd);
  // Nothing after the fatal point ran: no header, no code, no modules.
  EXPECT_EQ(ReadFile(WorkDir() + "/prog.ASM"), "");
  EXPECT_EQ(ReadFile(WorkDir() + "/prog.MAC"), "");
}

// The block statements of an included file are paired in the code walk,
// after its parse: their messages still name the included file, and the
// source comments show its lines.
TEST_F(ConsoleCompile, BlockErrorsAndCommentsOfAnIncludedFileNameThatFile) {
  WriteFile(WorkDir() + "/sub.bas", "' sub\nWEND\nIF x THEN\n");
  WriteFile(WorkDir() + "/prog.bas", "x VAR BYTE\nINCLUDE \"sub\"\nENDIF\nNEXT x\n");
  ProcessResult r = Run({"-s", "-c", "-pTESTCHIP", "-i" + sGolden, "-lTESTLIB", "prog.bas"});
  const std::string sMain = WorkDir() + "/prog.bas", sSub = WorkDir() + "/sub.bas";
  EXPECT_EQ(r.sOut, "\n" + sSub + "\tERROR Line 2: WEND without a matching WHILE." +
                        "\n" + sMain + "\tERROR Line 4: NEXT without a matching FOR.\n");
  std::string sAsm = ReadFile(WorkDir() + "/prog.ASM");
  EXPECT_NE(sAsm.find("; " + sSub), std::string::npos);
  for (const char* pszLine : {"\t00003\tIF x THEN", "\t00003\tENDIF", "\t00004\tNEXT x"})
    EXPECT_NE(sAsm.find(pszLine), std::string::npos) << pszLine;
}

/* ---- several compiles in one process ---- */

TEST(CompileEntry, SecondCompileStartsClean) {
  TempDir dir;
  CompileArgs a;
  a.sSource = dir.File("p.bas");
  a.sAsm = dir.File("p.ASM");
  a.sMac = dir.File("p.MAC");
  a.pszProc = "TESTCHIP";
  a.pszLib = "TESTLIB.LIB";
  a.pszMacLib = "TESTLIB.MAC";
  a.sIncludes = sGolden;
  a.pszBanner = "two\nlines\n";
  std::string sProgram = ReadFile(sGolden + "/blocks/blocks.bas");
  WriteFile(a.sSource, sProgram);
  std::string sOut;
  ASSERT_EQ(Compile(a, &sOut), 0) << sOut;
  std::string sAsm = ReadFile(a.sAsm), sMac = ReadFile(a.sMac);
  EXPECT_NE(sAsm.find("\n; two lines \n"), std::string::npos);  // the banner stays on one line

  // A failing compile in between leaves nothing behind for the next one.
  WriteFile(a.sSource, "this is no statement\n" + sProgram);
  EXPECT_EQ(Compile(a, &sOut), -1);
  WriteFile(a.sSource, sProgram);
  EXPECT_EQ(Compile(a, &sOut), 0) << sOut;
  EXPECT_EQ(sOut, "");
  EXPECT_EQ(ReadFile(a.sAsm), sAsm);
  EXPECT_EQ(ReadFile(a.sMac), sMac);
}

}  // namespace
