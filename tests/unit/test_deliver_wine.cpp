// The Windows console program KZLW.EXE under wine: usage, exit statuses,
// upper-cased names in messages, the exported compile entry, and the same
// .ASM as the Linux build apart from the line ends.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <unistd.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

const std::string sWinExe = KZL_WIN_EXE;
const std::string sGolden = std::string(KZL_TEST_DATA) + "/golden";
const std::string sPrefix = std::string(KZL_BUILD_DIR) + "/wineprefix";

bool OnPath(const std::string& sProgram) {
  const char* pszPath = getenv("PATH");
  std::string sPath = pszPath ? pszPath : "";
  size_t i = 0;
  while (i <= sPath.size()) {
    size_t j = sPath.find(':', i);
    if (j == std::string::npos) j = sPath.size();
    if (access((sPath.substr(i, j - i) + "/" + sProgram).c_str(), X_OK) == 0) return true;
    i = j + 1;
  }
  return false;
}

std::string Unix2Dos(const std::string& s) {
  std::string sOut;
  for (char c : s) {
    if (c == '\n') sOut.push_back('\r');
    sOut.push_back(c);
  }
  return sOut;
}

// How the program sees a directory of this machine: on drive Z:, with
// backslashes, and upper-cased as the compile copies names.
std::string WinName(const std::string& sPath) {
  std::string s = "Z:" + sPath;
  for (char& c : s) c = c == '/' ? '\\' : (char)toupper((unsigned char)c);
  return s;
}

class Windows : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    if (sWinExe.empty() || !OnPath("wine")) return;
    // The first start fills the private prefix; the tests of this program
    // may run side by side, so one of them does it while the others wait.
    int fd = open((std::string(KZL_BUILD_DIR) + "/wineprefix.lock").c_str(), O_CREAT | O_RDWR, 0644);
    if (fd >= 0) flock(fd, LOCK_EX);
    if (!FileExists(sPrefix + "/system.reg")) {
      TempDir dir;
      RunWine({"-h"}, dir.Path());
    }
    if (fd >= 0) close(fd);
  }

  void SetUp() override {
    if (sWinExe.empty()) GTEST_SKIP() << "no KZLW.EXE configured for this build tree (KZL_WIN_EXE; tools/test.sh "
                                         "cross-builds it and runs these tests in the plain build)";
    if (!OnPath("wine")) GTEST_SKIP() << "wine is not installed: the Windows program cannot be run";
  }

  static ProcessResult RunWine(const std::vector<std::string>& args, const std::string& sDir) {
    std::vector<std::string> argv = {"wine", sWinExe};
    argv.insert(argv.end(), args.begin(), args.end());
    return RunProcess(argv, sDir, {"WINEDEBUG=-all", "WINEPREFIX=" + sPrefix, "KZLINCLUDE"});
  }

  TempDir dir;
};

TEST_F(Windows, UsageFromTheStringTable) {
  ProcessResult r = RunWine({}, dir.Path());
  EXPECT_EQ(r.nExit, 0);
  EXPECT_EQ(r.sOut, Unix2Dos("KZL BASIC Compiler 0.1.0, Copyright (c) 2026 KZL developers\n" +
                             ExpectedUsage("KZLW", true)));
}

// A compile-only run for the test chip writes what the Linux build writes;
// the Windows text files end their lines with CR LF.
TEST_F(Windows, CompileMatchesTheLinuxBuild) {
  for (const char* pszName : {"BLOCKS", "EEPROM"}) {
    SCOPED_TRACE(pszName);
    std::string sName = pszName, sLower;
    for (char c : sName) sLower.push_back((char)tolower((unsigned char)c));
    WriteFile(dir.File(sName + ".BAS"), ReadFile(sGolden + "/" + sLower + "/" + sLower + ".bas"));
    // The options use "/" here: an argument that begins with it is always
    // an option on Windows.
    std::vector<std::string> args = {"/s", "-pTESTCHIP", "-i" + sGolden, "-lTESTLIB", sName};
    ProcessResult win = RunWine(args, dir.Path());
    ASSERT_EQ(win.nExit, 0) << win.sOut;
    std::string sAsm = ReadFile(dir.File(sName + ".ASM")), sMac = ReadFile(dir.File(sName + ".MAC"));
    args.insert(args.begin(), KZLW_PATH);
    ProcessResult lin = RunProcess(args, dir.Path(), {"KZLINCLUDE"});
    ASSERT_EQ(lin.nExit, 0) << lin.sOut;
    EXPECT_EQ(sAsm, Unix2Dos(ReadFile(dir.File(sName + ".ASM"))));
    EXPECT_EQ(sMac, Unix2Dos(ReadFile(dir.File(sName + ".MAC"))));
    EXPECT_NE(sAsm.find("\r\n\tEND\r\n"), std::string::npos);
  }
}

// Exit statuses and the names in messages: the compile upper-cases the
// paths it copies.
TEST_F(Windows, ExitStatusesAndMessages) {
  std::string sCwd = WinName(dir.Path()) + "\\";
  ProcessResult r = RunWine({"-s", "-pTESTCHIP", "-i" + sGolden, "nosuch"}, dir.Path());
  EXPECT_EQ(r.nExit, 1);
  EXPECT_NE(r.sOut.find("\r\nERROR: Unable to open file " + sCwd + "NOSUCH.BAS"), std::string::npos) << r.sOut;

  r = RunWine({"-s", "-pNOCHIP", "prog"}, dir.Path());
  EXPECT_EQ(r.nExit, 1);
  EXPECT_NE(r.sOut.find("ERROR: Unable to find -p<pic> processor file NOCHIP.BAS"), std::string::npos);

  r = RunWine({"-s", "-q"}, dir.Path());
  EXPECT_EQ(r.nExit, 4);
  EXPECT_NE(r.sOut.find("ERROR: Bad command parameter. -q\r\nERROR: No input file provided.\r\n"),
            std::string::npos)
      << r.sOut;

  // Without -s the assembler is started along PATH; one that does not exist
  // cannot be.
  WriteFile(dir.File("PROG.BAS"), "x VAR BYTE\nx = 1\n");
  r = RunWine({"-anosuchasm", "-pTESTCHIP", "-i" + sGolden, "-lTESTLIB", "prog"}, dir.Path());
  EXPECT_EQ(r.nExit, 1);
  EXPECT_NE(r.sOut.find("\r\nERROR: Unable to execute nosuchasm."), std::string::npos) << r.sOut;
  EXPECT_TRUE(FileExists(dir.File("PROG.ASM")));
}

// The program exports its compile entry for editors.
TEST_F(Windows, ExportsTheCompileEntry) {
  ProcessResult r = RunProcess({"x86_64-w64-mingw32-objdump", "-p", sWinExe}, dir.Path());
  if (r.nExit != 0) GTEST_SKIP() << "x86_64-w64-mingw32-objdump is not installed";
  size_t nTable = r.sOut.find("[Ordinal/Name Pointer] Table");
  ASSERT_NE(nTable, std::string::npos);
  EXPECT_NE(r.sOut.find("] KZLCompile\n", nTable), std::string::npos);
}

}  // namespace
