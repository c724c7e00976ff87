// The compile entry: argument checks, the processor-file search, the files
// it opens, the pass lines, and a second compile in the same process.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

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

}  // namespace
