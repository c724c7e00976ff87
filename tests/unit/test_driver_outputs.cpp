// What a build leaves behind and says: exit statuses, no outputs of an
// earlier build after a failure, messages shown once, the console ending
// with a line end. Runs the console program with the real assembler.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_support.h"

namespace {

ProcessResult RunKzlw(const TempDir& dir, std::vector<std::string> args) {
  args.insert(args.begin(), KZLW_PATH);
  return RunProcess(args, dir.Path());
}

size_t CountOf(const std::string& sText, const std::string& sPart) {
  size_t n = 0;
  for (size_t i = sText.find(sPart); i != std::string::npos; i = sText.find(sPart, i + 1)) n++;
  return n;
}

const char* const apszOutputs[] = {"prog.HEX", "prog.COD", "prog.LST"};

TEST(BuildOutputs, FailedCompileRemovesTheEarlierBuild) {
  TempDir dir;
  WriteFile(dir.File("prog.bas"), "x VAR BYTE\nx = 1\nEND\n");
  ProcessResult r = RunKzlw(dir, {"prog.bas"});
  ASSERT_EQ(r.nExit, 0) << r.sOut;
  for (const char* pszName : apszOutputs) ASSERT_TRUE(FileExists(dir.File(pszName))) << pszName;
  WriteFile(dir.File("prog.ERR"), "old\n");

  WriteFile(dir.File("prog.bas"), "x VAR BYTE\nx = = 1\nEND\n");
  r = RunKzlw(dir, {"prog.bas"});
  EXPECT_EQ(r.nExit, 1);
  for (const char* pszName : apszOutputs) EXPECT_FALSE(FileExists(dir.File(pszName))) << pszName;
  EXPECT_FALSE(FileExists(dir.File("prog.ERR")));
  // The last message gets its line end.
  EXPECT_EQ(r.sOut.substr(r.sOut.size() - 3), "n.\n") << r.sOut;
}

TEST(BuildOutputs, FailedAssemblyExitsTwoWithNoHexAndMessagesOnce) {
  struct Case {
    const char* pszWhat;
    const char* pszSource;
    const char* pszMessage;  // part of the assembler's message
  };
  const Case cases[] = {
      {"error in an ASM block", "x VAR BYTE\nx = 1\nASM\n  foo bar\nENDASM\nEND\n", "Unknown opcode"},
      {"malformed DEFINE value the library reads", "DEFINE KZ_USPAD_TEST 1\nASM\n  movlw undefined_sym\nENDASM\n",
       "undefined_sym"},
  };
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile(dir.File("prog.bas"), "x VAR BYTE\nx = 1\nEND\n");
    ASSERT_EQ(RunKzlw(dir, {"prog.bas"}).nExit, 0);
    WriteFile(dir.File("prog.bas"), c.pszSource);
    ProcessResult r = RunKzlw(dir, {"prog.bas"});
    EXPECT_EQ(r.nExit, 2) << c.pszWhat << r.sOut;
    EXPECT_FALSE(FileExists(dir.File("prog.HEX"))) << c.pszWhat;
    EXPECT_EQ(CountOf(r.sOut + r.sErr, c.pszMessage), 1u) << c.pszWhat << r.sOut << r.sErr;
  }
}

TEST(BuildOutputs, ProgramTooLargeForTheChipFailsTheBuild) {
  // 16F84A: 1K words, of which the library takes some.
  TempDir dir;
  WriteFile(dir.File("prog.bas"), "ASM\n  fill 0, 1100\nENDASM\n");
  ProcessResult r = RunKzlw(dir, {"-p16F84A", "prog.bas"});
  EXPECT_EQ(r.nExit, 2) << r.sOut;
  EXPECT_FALSE(FileExists(dir.File("prog.HEX")));
}

}  // namespace
