// The compile entry: argument checks, the processor-file search, the files
// it opens, the pass lines, and a second compile in the same process.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "diagnostics/reporter.h"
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
    EXPECT_EQ(r.sOut, "\nERROR: Unable to find -p<pic> processor file " + c.sName + ".BAS") << c.sName;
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
  EXPECT_EQ(r.sOut, "\nERROR: Unable to open file " + sWork + "nosuch.BAS");
  EXPECT_FALSE(FileExists(sWork + "nosuch.ASM"));

  // An error file that cannot be created: the assembly file already exists.
  r = Run({"-pCHIP", "-e" + sWork + "no/dir.er", "prog.bas"});
  EXPECT_EQ(r.nExit, 1);
  EXPECT_EQ(r.sOut, "\nERROR: Unable to open file " + sWork + "no/dir.er");
  EXPECT_EQ(ReadFile(sWork + "prog.ASM"), "");
  std::filesystem::remove(sWork + "prog.ASM");

  // The macro-selection file cannot be created.
  std::filesystem::create_directories(sWork + "prog.MAC");
  r = Run({"-pCHIP", "prog.bas"});
  EXPECT_EQ(r.nExit, 1);
  EXPECT_EQ(r.sOut, "\nERROR: Unable to create file " + sWork + "prog.MAC");
}

}  // namespace
