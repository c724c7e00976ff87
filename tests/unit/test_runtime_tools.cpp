// The assembler wrapper kzasm and the example programs, run as real
// processes with the built compiler and the real gpasm.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "support/test_support.h"

namespace {

const std::string kKzasm = std::string(KZL_BUILD_DIR) + "/kzasm";

std::string PathWithBuild() {
  const char* psz = std::getenv("PATH");
  return std::string("PATH=") + KZL_BUILD_DIR + ":" + (psz ? psz : "/usr/bin:/bin");
}

const char* kGoodAsm =
    "\tLIST p=16f84a\n\tINCLUDE \"p16f84a.inc\"\n\tORG 0\n\tmovlw 5\n\tgoto $\n\tEND\n";

TEST(Kzasm, CleanAssemblyLeavesUpperCaseFilesAndNoErrorFile) {
  TempDir dir;
  WriteFile(dir.File("ok.ASM"), kGoodAsm);
  WriteFile(dir.File("ok.ERR"), "stale messages of an earlier run\n");
  ProcessResult r = RunProcess({kKzasm, "ok.ASM"}, dir.Path());
  EXPECT_EQ(r.nExit, 0) << r.sOut << r.sErr;
  for (const char* psz : {"ok.HEX", "ok.COD", "ok.LST"}) EXPECT_TRUE(FileExists(dir.File(psz))) << psz;
  for (const char* psz : {"ok.ERR", "ok.hex", "ok.cod", "ok.lst", "ok.err"})
    EXPECT_FALSE(FileExists(dir.File(psz))) << psz;
}

TEST(Kzasm, ErrorsGoToTheErrorFileAndFailTheRun) {
  TempDir dir;
  WriteFile(dir.File("bad.ASM"), "\tLIST p=16f84a\n\tORG 0\n\tmovlw\n\tnosuchop 1\n\tEND\n");
  WriteFile(dir.File("bad.HEX"), "stale\n");
  ProcessResult r = RunProcess({kKzasm, "/Q", "bad.ASM"}, dir.Path());
  EXPECT_NE(r.nExit, 0);
  EXPECT_EQ(r.sOut, "");  // /Q: nothing echoed
  std::string sErr = ReadFile(dir.File("bad.ERR"));
  EXPECT_NE(sErr.find("bad.ASM:3:"), std::string::npos) << sErr;
  EXPECT_NE(sErr.find("bad.ASM:4:"), std::string::npos) << sErr;
  EXPECT_FALSE(FileExists(dir.File("bad.HEX")));
}

TEST(Kzasm, OptionsReachTheAssemblerAndUnknownOnesAreRefused) {
  TempDir dir;
  std::filesystem::create_directory(dir.File("inc"));
  WriteFile(dir.File("inc/val.inc"), "VALUE EQU 7\n");
  WriteFile(dir.File("opt.ASM"),
            "\tLIST p=16f84a\n\tINCLUDE \"val.inc\"\n\tORG 0\n\tmovlw VALUE + EXTRA\n\tEND\n");
  ProcessResult r = RunProcess({kKzasm, "/I" + dir.File("inc"), "/DEXTRA=2", "opt.ASM"}, dir.Path());
  EXPECT_EQ(r.nExit, 0) << r.sOut << r.sErr;
  EXPECT_NE(ReadFile(dir.File("opt.HEX")).find("0930"), std::string::npos);  // movlw 9

  r = RunProcess({kKzasm, "/Z", "opt.ASM"}, dir.Path());
  EXPECT_EQ(r.nExit, 2);
  EXPECT_NE(r.sErr.find("unknown option /Z"), std::string::npos) << r.sErr;
}

// A program longer than the chip's program memory: gpasm only warns, so the
// wrapper turns it into an error and leaves no .HEX.
TEST(Kzasm, ProgramTooLargeForTheChipGivesNoHex) {
  TempDir dir;
  WriteFile(dir.File("big.bas"), "x VAR BYTE\nx = 1\nASM\n\tfill 0, 1100\nENDASM\nx = 2\nEND\n");
  ProcessResult r = RunProcess({KZLW_PATH, "-p16F84A", "-lKZLPIC14", "big.bas"}, dir.Path(),
                               {PathWithBuild()});
  EXPECT_NE(ReadFile(dir.File("big.ERR")).find("does not fit the program memory"), std::string::npos)
      << r.sOut << r.sErr;
  EXPECT_FALSE(FileExists(dir.File("big.HEX")));
}

TEST(Examples, EveryExampleBuildsForTheDefaultChip) {
  std::string sExamples = std::string(KZL_SOURCE_DIR) + "/examples";
  int nSeen = 0;
  for (const auto& entry : std::filesystem::directory_iterator(sExamples)) {
    if (entry.path().extension() != ".bas") continue;
    nSeen++;
    TempDir dir;
    std::string sName = entry.path().filename().string();
    WriteFile(dir.File(sName), ReadFile(entry.path().string()));
    ProcessResult r = RunProcess({KZLW_PATH, "-lKZLPIC14", sName}, dir.Path(), {PathWithBuild()});
    std::string sBase = entry.path().stem().string();
    EXPECT_TRUE(FileExists(dir.File(sBase + ".HEX"))) << sName << "\n" << r.sOut << r.sErr;
    EXPECT_FALSE(FileExists(dir.File(sBase + ".ERR"))) << ReadFile(dir.File(sBase + ".ERR"));
  }
  EXPECT_GT(nSeen, 0);
}

}  // namespace
