// The reduced build kzl: the same compiles as kzlw, no -z, the assembler
// started in place of the compiler, no macro-selection file before the
// passes, and its limits on path lengths.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

const std::string sGolden = std::string(KZL_TEST_DATA) + "/golden";

// A working directory with a short path, whatever the build tree's path,
// so that the path limits of kzl are not reached by accident.
class ShortDir {
 public:
  ShortDir() {
    char szTemplate[] = "/tmp/kzl.XXXXXX";
    if (mkdtemp(szTemplate)) sPath = szTemplate;
  }
  ~ShortDir() {
    std::error_code ec;
    std::filesystem::remove_all(sPath, ec);
  }
  const std::string& Path() const { return sPath; }
  std::string File(const std::string& sName) const { return sPath + "/" + sName; }

 private:
  std::string sPath;
};

// Runs one of the two programs in the working directory; the banner line is
// dropped.
ProcessResult RunKzl(const char* pszProgram, const std::string& sDir, const std::vector<std::string>& args,
                  std::vector<std::string> env = {}) {
  std::vector<std::string> argv = {pszProgram};
  argv.insert(argv.end(), args.begin(), args.end());
  env.insert(env.begin(), "KZLINCLUDE");
  ProcessResult r = RunProcess(argv, sDir, env);
  size_t nEol = r.sOut.find('\n');
  r.sOut = nEol == std::string::npos ? r.sOut : r.sOut.substr(nEol + 1);
  return r;
}

std::vector<std::string> GoldenArgs(const std::string& sName) {
  return {"-s", "-pTESTCHIP", "-i" + sGolden, "-lTESTLIB", sName + ".bas"};
}

TEST(ReducedBuild, UsageHasNoDebugLine) {
  ShortDir dir;
  const std::string sUsage = ExpectedUsage("kzl", false);
  for (const std::vector<std::string>& args : {std::vector<std::string>{}, {"-h"}}) {
    ProcessResult r = RunKzl(KZL_PATH, dir.Path(), args);
    EXPECT_EQ(r.nExit, 0);
    EXPECT_EQ(r.sOut, sUsage);
  }
}

// Both programs write the same .ASM and .MAC; -z is a bad parameter to kzl
// and changes nothing else.
TEST(ReducedBuild, SameOutputAsTheFullBuild) {
  ShortDir dir;
  for (const char* pszName : {"blocks", "eeprom", "arrays"}) {
    SCOPED_TRACE(pszName);
    std::string sName = pszName;
    WriteFile(dir.File(sName + ".bas"), ReadFile(sGolden + "/" + sName + "/" + sName + ".bas"));
    ProcessResult full = RunKzl(KZLW_PATH, dir.Path(), GoldenArgs(sName));
    ASSERT_EQ(full.nExit, 0) << full.sOut;
    std::string sAsm = ReadFile(dir.File(sName + ".ASM")), sMac = ReadFile(dir.File(sName + ".MAC"));
    ASSERT_NE(sMac, "");
    remove(dir.File(sName + ".ASM").c_str());
    remove(dir.File(sName + ".MAC").c_str());

    std::vector<std::string> args = GoldenArgs(sName);
    args.insert(args.begin(), "-z");
    ProcessResult reduced = RunKzl(KZL_PATH, dir.Path(), args);
    EXPECT_EQ(reduced.nExit, 0);
    EXPECT_EQ(reduced.sOut, "ERROR: Bad command parameter. -z\n");
    EXPECT_EQ(ReadFile(dir.File(sName + ".ASM")), sAsm);
    EXPECT_EQ(ReadFile(dir.File(sName + ".MAC")), sMac);
  }
}

// kzlw creates the macro-selection file empty before the passes; kzl leaves
// it to the library pass, which an open block keeps from running.
TEST(ReducedBuild, NoMacroFileBeforeTheLibraryPass) {
  ShortDir dir;
  WriteFile(dir.File("openif.bas"), ReadFile(sGolden + "/openif/openif.bas"));
  EXPECT_EQ(RunKzl(KZLW_PATH, dir.Path(), GoldenArgs("openif")).nExit, 1);
  EXPECT_TRUE(FileExists(dir.File("openif.MAC")));
  remove(dir.File("openif.MAC").c_str());
  EXPECT_EQ(RunKzl(KZL_PATH, dir.Path(), GoldenArgs("openif")).nExit, 1);
  EXPECT_TRUE(FileExists(dir.File("openif.ASM")));
  EXPECT_FALSE(FileExists(dir.File("openif.MAC")));
}

// kzl becomes the assembler: the assembler's exit status is the run's and
// the compiler shows no error file afterwards; kzlw waits, shows the error
// file and exits 2 (the assembler failed).
TEST(ReducedBuild, AssemblerReplacesTheCompiler) {
  ShortDir dir;
  WriteFile(dir.File("prog.bas"), "x VAR BYTE\nx = 1\n");
  std::string sAsm = dir.File("fakeasm");
  WriteFile(sAsm, "#!/bin/sh\necho \"assembling $*\"\necho 'asm error' > prog.ERR\nexit 7\n");
  chmod(sAsm.c_str(), 0755);
  std::vector<std::string> args = {"-a" + sAsm, "-ox", "-pTESTCHIP", "-i" + sGolden, "-lTESTLIB", "prog"};

  ProcessResult reduced = RunKzl(KZL_PATH, dir.Path(), args);
  EXPECT_EQ(reduced.nExit, 7);
  EXPECT_EQ(reduced.sOut, "assembling /x " + dir.File("prog.ASM") + "\n");
  EXPECT_EQ(reduced.sErr, "");

  ProcessResult full = RunKzl(KZLW_PATH, dir.Path(), args);
  EXPECT_EQ(full.nExit, 2);
  EXPECT_EQ(full.sOut, reduced.sOut);
  EXPECT_EQ(full.sErr, "asm error\n");

  args[0] = "-a" + dir.File("nosuchasm");
  ProcessResult missing = RunKzl(KZL_PATH, dir.Path(), args);
  EXPECT_EQ(missing.nExit, 1);
  EXPECT_EQ(missing.sOut, "\nERROR: Unable to execute " + dir.File("nosuchasm") + ".\n");
}

// Full paths of the source and the current directory up to 80 characters,
// the include search list up to 255; longer ones are refused before any
// file is written.
TEST(ReducedBuild, PathLimits) {
  ShortDir dir;
  // A directory whose path is exactly 80 characters long, and one longer.
  std::string sFits = dir.Path() + "/" + std::string(80 - dir.Path().size() - 1, 'd');
  std::string sLong = sFits + "e";
  ASSERT_EQ(sFits.size(), 80u);
  std::filesystem::create_directories(sFits);
  std::filesystem::create_directories(sLong);
  WriteFile(sFits + "/a.bas", "x VAR BYTE\n");
  std::vector<std::string> args = {"-s", "-pTESTCHIP", "-i" + sGolden, "-lTESTLIB"};

  // The source path: a.bas beside the 80-character directory is too long.
  args.push_back(sFits + "/a.bas");
  ProcessResult r = RunKzl(KZL_PATH, dir.Path(), args);
  EXPECT_EQ(r.nExit, 4);
  EXPECT_EQ(r.sOut, "ERROR: Path longer than 80 characters. " + sFits + "/a.bas\n");
  EXPECT_FALSE(FileExists(dir.File("a.ASM")));

  // The current directory: 80 characters are accepted, 81 are not.
  WriteFile(dir.File("c.bas"), "x VAR BYTE\n");
  args.back() = "../c.bas";
  r = RunKzl(KZL_PATH, sLong, args);
  EXPECT_EQ(r.nExit, 4);
  EXPECT_EQ(r.sOut, "ERROR: Path longer than 80 characters. " + sLong + "/\n");
  EXPECT_FALSE(FileExists(sLong + "/c.ASM"));
  r = RunKzl(KZL_PATH, sFits, args);
  EXPECT_EQ(r.nExit, 0) << r.sOut;
  EXPECT_TRUE(FileExists(sFits + "/c.ASM"));

  // The include search list, from KZLINCLUDE or -i.
  std::string sPiece(100, 'i');
  r = RunKzl(KZL_PATH, dir.Path(), {"-s", "c.bas"}, {"KZLINCLUDE=/" + sPiece + ";/" + sPiece + ";/" + sPiece});
  EXPECT_EQ(r.nExit, 3);
  EXPECT_EQ(r.sOut, "ERROR: Include path list longer than 255 characters.\n");
  r = RunKzl(KZL_PATH, dir.Path(), {"-s", "-i/" + sPiece, "-i/" + sPiece, "-i/" + sPiece, "c.bas"});
  EXPECT_EQ(r.nExit, 3);
  EXPECT_EQ(r.sOut, "ERROR: Include path list longer than 255 characters.\n");
  // kzlw has no such limits.
  r = RunKzl(KZLW_PATH, dir.Path(), {"-s", "-pTESTCHIP", "-i" + sGolden, "-i/" + sPiece, "-i/" + sPiece,
                                  "-i/" + sPiece, "-lTESTLIB", sFits + "/a.bas"});
  EXPECT_EQ(r.nExit, 0) << r.sOut;
}

}  // namespace
