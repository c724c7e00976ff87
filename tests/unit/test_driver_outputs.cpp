// What a build leaves behind and says: exit statuses, no outputs of an
// earlier build after a failure, messages shown once, the console ending
// with a line end. Runs the console program with the real assembler.
#include <gtest/gtest.h>

#include <regex>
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
  // The words the program needs are those of the same program with one
  // word in place of the 1100, plus 1099.
  TempDir dir;
  WriteFile(dir.File("prog.bas"), "ASM\n  fill 0, 1\nENDASM\n");
  ASSERT_EQ(RunKzlw(dir, {"-p16F84A", "prog.bas"}).nExit, 0);
  std::smatch m;
  std::string sListing = ReadFile(dir.File("prog.LST"));
  ASSERT_TRUE(std::regex_search(sListing, m, std::regex(R"(Program Memory Words Used:\s*(\d+))")));
  int nSmall = std::stoi(m[1]);
  WriteFile(dir.File("prog.bas"), "ASM\n  fill 0, 1100\nENDASM\n");
  ProcessResult r = RunKzlw(dir, {"-p16F84A", "prog.bas"});
  EXPECT_EQ(r.nExit, 2) << r.sOut;
  EXPECT_FALSE(FileExists(dir.File("prog.HEX")));
  EXPECT_NE(r.sOut.find("\nkzasm: The program needs " + std::to_string(nSmall + 1099) +
                        " words of program memory; the 16F84A has 1024.\n"),
            std::string::npos)
      << r.sOut;
}

TEST(BuildOutputs, AsmBlocksSpellNamesAsFirstWritten) {
  // The assembler tells the cases apart: "_" and the name as first written
  // (the BASIC code may use any case).
  struct Case {
    const char* pszVar;
    const char* pszLabel;
    const char* pszUndefined;  // the name the assembler does not know, or ""
  };
  const Case cases[] = {
      {"_myCount", "_Done", ""}, {"_MYCOUNT", "_Done", "_MYCOUNT"}, {"_myCount", "_done", "_done"}};
  for (const Case& c : cases) {
    TempDir dir;
    WriteFile(dir.File("prog.bas"), std::string("myCount VAR BYTE\nMYCOUNT = 1\nASM\n  movf ") + c.pszVar +
                                        ", W\n  goto " + c.pszLabel + "\nENDASM\nDone:\nGOTO DONE\n");
    ProcessResult r = RunKzlw(dir, {"prog.bas"});
    EXPECT_EQ(r.nExit, *c.pszUndefined ? 2 : 0) << c.pszVar << c.pszLabel << r.sOut;
    if (*c.pszUndefined) {
      EXPECT_NE(r.sOut.find(std::string("\"") + c.pszUndefined + "\""), std::string::npos) << r.sOut;
    }
  }
}

TEST(BuildOutputs, ChipNameInAnyLetterCase) {
  // The assembly file names the chip's .INC as the file is spelt, so the
  // assembler finds it on a case-sensitive file system.
  TempDir dir;
  WriteFile(dir.File("prog.bas"), "x VAR BYTE\nx = 1\nEND\n");
  for (const char* pszChip : {"-p16f84a", "-P16f628A"}) {
    ProcessResult r = RunKzlw(dir, {pszChip, "prog.bas"});
    EXPECT_EQ(r.nExit, 0) << pszChip << r.sOut;
    EXPECT_TRUE(FileExists(dir.File("prog.HEX"))) << pszChip;
    EXPECT_EQ(r.sOut.find("rror"), std::string::npos) << pszChip << r.sOut;
  }
  EXPECT_NE(ReadFile(dir.File("prog.ASM")).find("\tINCLUDE\t\"16F628A.INC\""), std::string::npos);

  // -p? lists the chips beside the compiler, once each, and ends the run.
  ProcessResult r = RunKzlw(dir, {"-p?", "prog.bas"});
  EXPECT_EQ(r.nExit, 0);
  for (const char* pszChip : {"\n  16F84A\n", "\n  16F877A\n", "\n  12F675\n"})
    EXPECT_EQ(CountOf(r.sOut, pszChip), 1u) << pszChip << r.sOut;
  EXPECT_EQ(r.sOut.find("\n  KZL"), std::string::npos) << r.sOut;  // no file of the library
}

}  // namespace
