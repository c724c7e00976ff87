// The assembler launch: argument vector, the old error file, -s, start
// failures, and the copy of the error file to standard error.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "base/compile_job.h"
#include "base/platform.h"
#include "base/reporter.h"
#include "driver/console.h"
#include "support/test_support.h"

namespace {

// A fake assembler that records its arguments (one a line, its own name
// first) and leaves an error file like the real one.
void WriteFakeAssembler(const std::string& sPath, const std::string& sRecord, const std::string& sErr) {
  WriteFile(sPath, "#!/bin/sh\nfor a in \"$0\" \"$@\"; do echo \"$a\"; done > '" + sRecord +
                       "'\necho 'asm says no' > '" + sErr + "'\nexit 3\n");
  chmod(sPath.c_str(), 0755);
}

class Assembler : public ::testing::Test {
 protected:
  void SetUp() override {
    settings.szAssembler = dir.File("fakeasm");
    settings.szAsmFile = dir.File("my prog.ASM");
    settings.szAsmErrorFile = dir.File("my prog.ERR");
    WriteFile(settings.szAsmFile, "");
    WriteFile(settings.szAsmErrorFile, "old errors\n");
    WriteFakeAssembler(settings.szAssembler, dir.File("argv.txt"), settings.szAsmErrorFile);
  }

  int Run(int nCompileWarnings = 0) {
    testing::internal::CaptureStdout();
    int r = RunAssembler(settings, nCompileWarnings);
    sOut = testing::internal::GetCapturedStdout();
    return r;
  }

  TempDir dir;
  CompilerSettings settings;
  std::string sOut;
};

TEST_F(Assembler, ArgumentVectorAndErrorFile) {
  settings.apszAsmParams = {"/x", "/q y"};
  settings.wFlags |= CF_ALTASSEMBLER;
  WriteFile(dir.File("my prog.HEX"), "old\n");
  EXPECT_EQ(Run(), KZL_ASMFAILED);  // the fake exits 3
  EXPECT_EQ(sOut, "");
  EXPECT_FALSE(FileExists(dir.File("my prog.HEX")));
  EXPECT_EQ(ReadFile(dir.File("argv.txt")),
            settings.szAssembler + "\n/x\n/q y\n" + dir.File("my prog.ASM") + "\n");
  testing::internal::CaptureStderr();
  EXPECT_EQ(ShowAssemblerErrors(settings), 0);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "asm says no\n");
  // kzasm (no -a) shows its own messages: the error file is not shown again.
  settings.wFlags &= (uint16_t)~CF_ALTASSEMBLER;
  testing::internal::CaptureStderr();
  ShowAssemblerErrors(settings);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(Assembler, SuppressedStillDeletesTheOldErrorFile) {
  settings.bRunAssembler = false;
  EXPECT_EQ(Run(2), 0);  // the last of the compile's warning lines gets its end
  EXPECT_EQ(sOut, "\n");
  EXPECT_FALSE(FileExists(settings.szAsmErrorFile));
  EXPECT_FALSE(FileExists(dir.File("argv.txt")));
  testing::internal::CaptureStderr();
  ShowAssemblerErrors(settings);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(Assembler, ProgramThatCannotStart) {
  for (std::string sName : {dir.File("no-such-asm"), std::string(), std::string("kzl-no-such-program")}) {
    settings.szAssembler = sName;
    EXPECT_EQ(Run(), -1) << sName;
    EXPECT_EQ(sOut, "\nERROR: Unable to execute " + sName + ".\n");
  }
}

TEST_F(Assembler, BareNameIsSearchedAlongPath) {
  std::string sOldPath = getenv("PATH") ? getenv("PATH") : "";
  setenv("PATH", (dir.Path() + ":" + sOldPath).c_str(), 1);
  settings.szAssembler = "fakeasm";
  int r = Run();
  setenv("PATH", sOldPath.c_str(), 1);
  EXPECT_EQ(r, KZL_ASMFAILED);
  EXPECT_EQ(ReadFile(dir.File("argv.txt")), dir.File("fakeasm") + "\n" + settings.szAsmFile + "\n");
}

TEST_F(Assembler, BareNameIsFirstLookedForBesideTheCompiler) {
  // The program running this test plays the compiler: a fake assembler in
  // its directory wins over PATH.
  std::string sName = "kzl-beside-" + std::to_string(getpid());
  std::string sBeside = SplitPath(ModulePath()).sDir + sName;
  WriteFakeAssembler(sBeside, dir.File("argv.txt"), settings.szAsmErrorFile);
  settings.szAssembler = sName;
  int r = Run();
  unlink(sBeside.c_str());
  EXPECT_EQ(r, KZL_ASMFAILED);
  EXPECT_EQ(ReadFile(dir.File("argv.txt")), sBeside + "\n" + settings.szAsmFile + "\n");
}

}  // namespace
