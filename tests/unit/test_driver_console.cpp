// The console program: banner, usage, options and their quirks, derived
// file names, include search list, exit statuses.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "base/compile_job.h"
#include "base/platform.h"
#include "driver/console.h"
#include "support/test_support.h"
#include "version.h"

namespace {

// Checks the console front end at two levels. The first tests start the real executable in a
// scratch directory and compare its exit status and exact output; the CommandLine tests call
// ParseCommandLine in this process and inspect the settings it filled in. That fixture changes the
// current directory of the whole process, because derived file names are expected there, and puts
// it back after each test. The include list test changes an environment variable in the same way.
const std::string sBanner = std::string(KZL_PRODUCT_NAME) + " " + KZL_PRODUCT_VERSION + ", " + KZL_NOTICE + "\n";

const std::string sUsage = ExpectedUsage("kzlw", true);

bool DirIsEmpty(const std::string& sDir) { return std::filesystem::is_empty(sDir); }

ProcessResult RunKzlw(const TempDir& dir, std::vector<std::string> args) {
  args.insert(args.begin(), KZLW_PATH);
  return RunProcess(args, dir.Path());
}

/* ---- the program as a process ---- */

TEST(ConsoleProcess, NoArgumentsShowsBannerAndUsage) {
  TempDir dir;
  ProcessResult r = RunKzlw(dir, {});
  EXPECT_EQ(r.nExit, 0);
  EXPECT_EQ(r.sOut, sBanner + sUsage);
  EXPECT_EQ(r.sErr, "");
  EXPECT_TRUE(DirIsEmpty(dir.Path()));
}

// The last case fixes the order of work: -q is reported because it comes before -h, while -zzz
// after it brings no message, so help ends the scan at once.
TEST(ConsoleProcess, HelpAnywhereEndsTheRunWithUsage) {
  struct Case {
    std::vector<std::string> args;
    std::string sBefore;  // output between banner and usage
  };
  const Case cases[] = {
      {{"-h"}, ""},
      {{"prog.bas", "-h"}, ""},
      {{"/?"}, ""},
      {{"-Help", "prog.bas"}, ""},
      {{"-q", "-h", "-zzz"}, "ERROR: Bad command parameter. -q\n"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    ProcessResult r = RunKzlw(dir, c.args);
    EXPECT_EQ(r.nExit, 0) << c.args[0];
    EXPECT_EQ(r.sOut, sBanner + c.sBefore + sUsage) << c.args[0];
    EXPECT_TRUE(DirIsEmpty(dir.Path()));
  }
}

TEST(ConsoleProcess, OnlyOptionsMeansNoInputFile) {
  TempDir dir;
  // -s and -p16F84 are accepted without a word; the other three are reported in argument order,
  // and the scan goes on to the end before the missing file name is reported.
  ProcessResult r = RunKzlw(dir, {"-q", "-s", "-", "-p16F84", "/x"});
  EXPECT_EQ(r.nExit, 4);
  EXPECT_EQ(r.sOut, sBanner +
                        "ERROR: Bad command parameter. -q\n"
                        "ERROR: Bad command parameter. -\n"
                        "ERROR: Bad command parameter. /x\n"
                        "ERROR: No input file provided.\n");
  EXPECT_TRUE(DirIsEmpty(dir.Path()));
}

/* ---- ParseCommandLine in this process, inside a scratch directory ---- */

class CommandLine : public ::testing::Test {
 protected:
  // The order matters: sCwd is read after the change of directory, so it names the scratch
  // directory. The tests append file names to it directly and so rely on its closing slash.
  void SetUp() override {
    sOldDir = std::filesystem::current_path();
    std::filesystem::current_path(dir.Path());
    sCwd = CurrentDirectory();
  }
  // Leaves the scratch directory before the fixture's members, dir among them, are destroyed.
  void TearDown() override { std::filesystem::current_path(sOldDir); }

  // Runs the parser over the arguments (after a program name); the console
  // text goes to sOut.
  int Parse(std::vector<std::string> args) {
    args.insert(args.begin(), "/opt/kzl/kzlw");
    std::vector<char*> argv;
    // argv points into the strings of args, so args must not grow or change after this loop. No
    // null pointer closes the array; the count passed along is its only bound.
    for (std::string& a : args) argv.push_back(a.data());
    // Starting from fresh settings keeps one call's options out of the next, which matters for
    // those that add up, such as -i and -o.
    settings = CompilerSettings();
    testing::internal::CaptureStdout();
    int r = ParseCommandLine(settings, (int)argv.size(), argv.data());
    sOut = testing::internal::GetCapturedStdout();
    return r;
  }

  TempDir dir;
  std::filesystem::path sOldDir;
  std::string sCwd;
  CompilerSettings settings;
  std::string sOut;
};

TEST_F(CommandLine, DefaultsAndDerivedNamesInTheCurrentDirectory) {
  // The path is tidied (src/.. drops out) and .BAS added, giving lib/prog.BAS. The derived files
  // keep only the base name, so they land in the current directory and not in lib.
  ASSERT_EQ(Parse({"src/../lib/prog"}), 0);
  EXPECT_EQ(sOut, "");
  EXPECT_EQ(settings.szSourceFile, sCwd + "lib/prog.BAS");
  EXPECT_EQ(settings.szAsmFile, sCwd + "prog.ASM");
  EXPECT_EQ(settings.szMacFile, sCwd + "prog.MAC");
  EXPECT_EQ(settings.szAsmErrorFile, sCwd + "prog.ERR");
  EXPECT_EQ(settings.szCodFile, sCwd + "prog.COD");
  EXPECT_EQ(settings.szErrorFile, "");
  EXPECT_EQ(settings.szModulePath, "/opt/kzl/kzlw");
  EXPECT_EQ(settings.szAssembler, "kzasm");
  EXPECT_EQ(settings.szProcessor, "KZLPROC");
  EXPECT_EQ(settings.szLibrary, "");
  EXPECT_EQ(settings.szMacroLibrary, "");
  EXPECT_EQ(settings.wFlags, CF_FOLDCONSTANTS);
  EXPECT_TRUE(settings.bRunAssembler);
  EXPECT_FALSE(settings.bCodPass || settings.bComments || settings.bVerbose);
  EXPECT_TRUE(settings.apszAsmParams.empty());

  // An absolute source elsewhere keeps its own extension; derived files
  // still go to the current directory.
  ASSERT_EQ(Parse({"/somewhere/else/Blink.txt"}), 0);
  EXPECT_EQ(settings.szSourceFile, "/somewhere/else/Blink.txt");
  EXPECT_EQ(settings.szAsmFile, sCwd + "Blink.ASM");
}

TEST_F(CommandLine, FlagOptionsAndLastOneWins) {
  // Option letters count in either case and "/" works like "-". Of two -p or two -a options the
  // later one stays, hence 16F84 and two.
  ASSERT_EQ(Parse({"-verbose", "-C", "/s", "-pA", "-P16F84", "-aone", "-atwo", "p.bas"}), 0);
  EXPECT_EQ(settings.wFlags, CF_FOLDCONSTANTS | CF_VERBOSE | CF_SOURCECOMMENTS | CF_ALTASSEMBLER);
  EXPECT_TRUE(settings.bVerbose);
  EXPECT_TRUE(settings.bComments);
  EXPECT_FALSE(settings.bCodPass);
  EXPECT_FALSE(settings.bRunAssembler);
  EXPECT_EQ(settings.szProcessor, "16F84");
  EXPECT_EQ(settings.szAssembler, "two");

  // -z is -c plus the debug pass; a bare -a empties the assembler name.
  ASSERT_EQ(Parse({"-z", "-a", "p.bas"}), 0);
  EXPECT_EQ(settings.wFlags, CF_FOLDCONSTANTS | CF_SOURCECOMMENTS | CF_ALTASSEMBLER);
  EXPECT_TRUE(settings.bCodPass);
  EXPECT_TRUE(settings.bComments);
  EXPECT_EQ(settings.szAssembler, "");
}

// A bare -e derives its name from the source file, so it must come before that name, and the
// result ends in .ER, not .ERR. A name given with -e is kept as written, without the directory,
// wherever it stands. Among several, the last decides.
TEST_F(CommandLine, ErrorFileRules) {
  struct Case {
    std::vector<std::string> args;
    std::string sExpected;  // "@" stands for the current directory
  };
  const Case cases[] = {
      {{"-e", "p.bas"}, "@p.ER"},
      {{"p.bas", "-e"}, ""},  // a bare -e after the name has no effect
      {{"-eerr.txt", "p.bas"}, "err.txt"},
      {{"p.bas", "-eerr.txt"}, "err.txt"},
      {{"-e", "-eX", "p.bas"}, "X"},
      {{"-eX", "-e", "p.bas"}, "@p.ER"},
      {{"-E", "sub/q"}, "@q.ER"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Parse(c.args), 0);
    std::string sExpected = c.sExpected;
    if (!sExpected.empty() && sExpected[0] == '@') sExpected = sCwd + sExpected.substr(1);
    EXPECT_EQ(settings.szErrorFile, sExpected) << c.args[0] << " " << c.args[1];
  }
}

// .LIB is added only when the name has no extension. The macro library replaces just the last
// extension, so my.lib.inc gives my.lib.MAC.
TEST_F(CommandLine, LibraryNames) {
  struct Case {
    std::string sArg, sLibrary, sMacroLibrary;
  };
  const Case cases[] = {
      {"-lFOO", "FOO.LIB", "FOO.MAC"},
      {"-lFOO.X", "FOO.X", "FOO.MAC"},
      {"-llibs/my.lib.inc", "libs/my.lib.inc", "libs/my.lib.MAC"},
      {"-l", ".LIB", ".MAC"},
  };
  for (const Case& c : cases) {
    ASSERT_EQ(Parse({c.sArg, "p.bas"}), 0);
    EXPECT_EQ(settings.szLibrary, c.sLibrary) << c.sArg;
    EXPECT_EQ(settings.szMacroLibrary, c.sMacroLibrary) << c.sArg;
  }
}

TEST_F(CommandLine, AssemblerParametersStopAtThirtyTwo) {
  std::vector<std::string> args;
  // Offers -o0 to -o32 and then a bare -o, 34 in all. The first 32 are kept, so the list ends with
  // /31.
  for (int i = 0; i < 33; i++) args.push_back("-o" + std::to_string(i));
  args.push_back("-o");
  args.push_back("p.bas");
  ASSERT_EQ(Parse(args), 0);
  EXPECT_EQ(sOut, "");  // the dropped ones are dropped silently
  ASSERT_EQ(settings.apszAsmParams.size(), 32u);
  EXPECT_EQ(settings.apszAsmParams[0], "/0");
  EXPECT_EQ(settings.apszAsmParams[31], "/31");

  ASSERT_EQ(Parse({"-o", "/Oq", "p.bas"}), 0);
  EXPECT_EQ(settings.apszAsmParams, (std::vector<std::string>{"/", "/q"}));
}

TEST_F(CommandLine, IncludeOptionsAddUp) {
  settings = CompilerSettings();
  ASSERT_EQ(Parse({"-ione", "-i", "-itwo/", "p.bas"}), 0);
  // Each -i appends a semicolon and its text unchanged, so the bare -i in the middle leaves the
  // double semicolon.
  EXPECT_EQ(settings.szIncludePaths, ";one;;two/");
}

TEST_F(CommandLine, SecondFileNameWarnsAndReplacesTheFirst) {
  // The pending -e applies to the second name too: every derived name, the error file included,
  // follows the replacement.
  ASSERT_EQ(Parse({"-e", "first.bas", "second"}), 0);
  EXPECT_EQ(sOut, "WARNING: Only one filename allowed on the command line.\n");
  EXPECT_EQ(settings.szSourceFile, sCwd + "second.BAS");
  EXPECT_EQ(settings.szAsmFile, sCwd + "second.ASM");
  EXPECT_EQ(settings.szErrorFile, sCwd + "second.ER");
}

TEST_F(CommandLine, MissingFileNameIsExitFour) {
  // The parser returns the exit status negated: -4 here is the 4 that the process test sees.
  EXPECT_EQ(Parse({"-v", "-q"}), -4);
  EXPECT_EQ(sOut, "ERROR: Bad command parameter. -q\nERROR: No input file provided.\n");
  EXPECT_EQ(Parse({"-s", "-?", "-q"}), PCL_USAGE_SHOWN);
}

TEST_F(CommandLine, IncludeSearchList) {
  const char* pszOld = getenv("KZLINCLUDE");
  // Copied because setenv may invalidate the pointer getenv returned.
  std::string sOld = pszOld ? pszOld : "";
  setenv("KZLINCLUDE", "/a;;rel/b/;", 1);
  CompilerSettings s;
  EXPECT_EQ(BuildIncludePaths(s, "/opt/kzl/kzlw"), 0);
  // The current directory comes first, then the program's own, then the variable's entries. /a
  // gains a slash, the empty entry vanishes and rel/b/ stays relative.
  EXPECT_EQ(s.szIncludePaths, sCwd + ";/opt/kzl/;/a/;rel/b/;");
  unsetenv("KZLINCLUDE");
  s = CompilerSettings();
  EXPECT_EQ(BuildIncludePaths(s, "/opt/kzl/kzlw"), 0);
  EXPECT_EQ(s.szIncludePaths, sCwd + ";/opt/kzl/;");
  // The checks above are EXPECTs, so a failed one still reaches this line; a variable that was
  // unset before stays unset.
  if (pszOld) setenv("KZLINCLUDE", sOld.c_str(), 1);
}

}  // namespace
