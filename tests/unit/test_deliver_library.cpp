// The shared library: loaded with dlopen, a series of compiles in one
// process gives exactly what separate runs of the console program give,
// also after a compile that a fatal error ended inside an include and an
// open block.
#include <dlfcn.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>
#include <vector>

#include "kzl.h"
#include "support/test_support.h"

namespace {

const std::string sGolden = std::string(KZL_TEST_DATA) + "/golden";

struct Outputs {
  int nResult = 0;
  std::string sAsm, sMac, sErr;
};

class SharedLibrary : public ::testing::Test {
 protected:
  void SetUp() override {
    pHandle = dlopen(KZL_LIBRARY_PATH, RTLD_NOW | RTLD_LOCAL);
    ASSERT_NE(pHandle, nullptr) << dlerror();
    pfnCompile = reinterpret_cast<KZLCompileFn>(dlsym(pHandle, "KZLCompile"));
    ASSERT_NE(pfnCompile, nullptr);
  }
  void TearDown() override {
    if (pHandle) dlclose(pHandle);
  }

  std::string File(const std::string& sName, const char* pszExt) const { return dir.File(sName + pszExt); }

  Outputs Collect(const std::string& sName, int nResult) {
    Outputs o;
    o.nResult = nResult;
    o.sAsm = ReadFile(File(sName, ".ASM"));
    o.sMac = ReadFile(File(sName, ".MAC"));
    o.sErr = ReadFile(File(sName, ".ER"));
    for (const char* pszExt : {".ASM", ".MAC", ".ER"}) remove(File(sName, pszExt).c_str());
    return o;
  }

  // The console program in a process of its own; its banner line is kept
  // for the library calls.
  Outputs RunConsole(const std::string& sName) {
    ProcessResult r = RunProcess(
        {KZLW_PATH, "-s", "-e", "-pTESTCHIP", "-i" + sGolden, "-lTESTLIB", sName + ".bas"}, dir.Path(),
        {"KZLINCLUDE"});
    sBanner = r.sOut.substr(0, r.sOut.find('\n') + 1);
    return Collect(sName, r.nExit == 0 ? 0 : -r.nExit);
  }

  // The same compile through the library, with the arguments the console
  // passes.
  Outputs RunLibrary(const std::string& sName) {
    std::string sIncludes = dir.Path() + "/;" + sGolden;
    int r = pfnCompile(KZLW_PATH, File(sName, ".bas").c_str(), File(sName, ".ASM").c_str(),
                       File(sName, ".MAC").c_str(), File(sName, ".ER").c_str(), "kzasm", "TESTCHIP",
                       "TESTLIB.LIB", "TESTLIB.MAC", sIncludes.c_str(), sBanner.c_str(),
                       KZL_CF_FOLDCONSTANTS, nullptr);
    return Collect(sName, r);
  }

  TempDir dir;
  void* pHandle = nullptr;
  KZLCompileFn pfnCompile = nullptr;
  std::string sBanner;
};

TEST_F(SharedLibrary, CompilesInOneProcessMatchSeparateRuns) {
  for (const char* pszName : {"blocks", "eeprom", "define", "arrays"})
    WriteFile(File(pszName, ".bas"), ReadFile(sGolden + "/" + pszName + "/" + pszName + ".bas"));
  // A compile that ends with a fatal error inside an included file, while a
  // FOR block, an ASM block's line and a DATA table are pending.
  std::string sBad;
  for (int i = 0; i < 25; i++) sBad += "this is no statement\n";
  WriteFile(dir.File("bad.bas"), sBad);
  WriteFile(File("fatal", ".bas"),
            "x VAR BYTE\nDATA 7\nDEFINE OSC 4\nFOR x = 1 TO 3\nON INTERRUPT GOTO handler\n"
            "INCLUDE \"bad\"\nNEXT x\nhandler:\n");

  const std::vector<std::string> asOrder = {"blocks", "eeprom", "blocks", "fatal",
                                            "define", "arrays", "blocks"};
  for (const std::string& sName : asOrder) {
    SCOPED_TRACE(sName);
    Outputs expect = RunConsole(sName);
    ASSERT_FALSE(sBanner.empty());
    Outputs got = RunLibrary(sName);
    EXPECT_EQ(got.nResult, expect.nResult);
    EXPECT_EQ(got.sAsm, expect.sAsm);
    EXPECT_EQ(got.sMac, expect.sMac);
    EXPECT_EQ(got.sErr, expect.sErr);
    if (sName == "fatal") {
      EXPECT_EQ(got.nResult, -1);
      EXPECT_NE(got.sErr.find("Too many errors."), std::string::npos) << got.sErr;
    } else {
      EXPECT_EQ(got.nResult, 0) << got.sErr;
      EXPECT_NE(got.sAsm.find("\tEND"), std::string::npos);
    }
  }
}

// Only the compile entry leaves the library; everything else binds inside,
// so the library cannot clash with a program that has names of its own.
TEST_F(SharedLibrary, ExportsOnlyTheCompileEntry) {
  for (const char* pszName : {"Job", "Reporter", "MainSymbols", "ParseFile", "SeedSymbols"})
    EXPECT_EQ(dlsym(pHandle, pszName), nullptr) << pszName;
}

}  // namespace
