// The assembly header and the library pass: module selection from a macro
// file written by the test, nested includes, and the reported problems.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "base/compile_job.h"
#include "base/reporter.h"
#include "link/libpass.h"
#include "support/test_support.h"
#include "syntax/macro_use.h"
#include "syntax/symbols.h"
#include "syntax/tokens.h"

namespace {

const char* const kMacHead = "\n\tNOLIST\n; KZL Test Banner\n\n";
const char* const kMacTail = "\n\tLIST\n";

class LibPassTest : public ::testing::Test {
 protected:
  // The compile job of the test; the reporter reports for it.
  CompileJob job;
  // The compile's symbol table; the pass reads its macro names.
  std::optional<SymbolTable> names;
  void SetUp() override {
    job = CompileJob();
    names.emplace();
    job.pszBanner = "KZL Test Banner";
    job.ppszIncludeDirs = {dir.Path() + "/"};
    job.nIncludeDirs = 1;
    job.szMacroLibrary = "TEST.MAC";
    job.pszMacFile = dir.File("PROG.MAC");
    fpAsm = tmpfile();
    fpErr = tmpfile();
    job.report.SetOutput(fpAsm);
    job.report.SetErrorStream(fpErr);
  }
  void TearDown() override {
    fclose(fpAsm);
    fclose(fpErr);
  }
  // Runs the pass over a macro file with the given used macros.
  int Run(const std::string& sMacroFile, const std::vector<const char*>& used) {
    WriteFile(dir.File("TEST.MAC"), sMacroFile);
    for (const char* pszName : used) MarkMacroUsed(*names, pszName);
    int nResult = LibraryPass(&job, *names, macroFiles);
    sMac = ReadFile(job.pszMacFile);
    sErr = StreamText(fpErr);
    return nResult;
  }
  TempDir dir;
  MacroFileCache macroFiles;  // kept across the runs of one test
  FILE* fpAsm = nullptr;
  FILE* fpErr = nullptr;
  std::string sMac, sErr;
};

TEST_F(LibPassTest, CopiesTheModulesOfUsedMacros) {
  const std::string sFile =
      "; KZL macros: ADD?BBW MACRO here and INCLUDE \"NOPE.INC\" are only comment\n"
      "\tNOLIST\n"
      "ADD?BBW\tmacro\ta, b, c\n"
      "\tmovf\ta, W\n"
      "; a comment inside a module is copied\n"
      "\tendm\n"
      "\tENDMOD\n"
      "UNUSED?X macro\n"
      "\tnop\n"
      "\tendm\n"
      "  endmod\n"
      "  goto?l MACRO Label\n"
      "\tgoto Label\n"
      "\tendm\n"
      "\tEndMod trailing text\n"
      "between modules\n";
  EXPECT_EQ(Run(sFile, {"ADD?BBW", "GOTO?L"}), 0);
  EXPECT_EQ(sMac, std::string(kMacHead) +
                      "ADD?BBW\tmacro\ta, b, c\n\tmovf\ta, W\n; a comment inside a module is copied\n\tendm\n"
                      "\n"
                      "  goto?l MACRO Label\n\tgoto Label\n\tendm\n"
                      "\n" +
                      kMacTail);
  EXPECT_EQ(sErr, "");
  // The reporter writes to the assembly file again.
  job.report.Write("after");
  EXPECT_EQ(StreamText(fpAsm), "after");
}

TEST_F(LibPassTest, ModuleBoundaries) {
  struct Case {
    const char* pszWhat;
    std::string sFile;  // may hold a NUL
    std::vector<const char*> used;
    const char* pszCopied;
    const char* pszErr;
  };
  const char* pszTwoInOne =
      "A?L macro\n"
      "\tnop\n"
      "B?L macro\n"
      "\tnop\n"
      "ENDMOD\n";
  const std::string sWithNul = std::string("A?L macro\n\tnop\0junk ENDMOD\n\tlast\nENDMOD\n", 40) +
                               "B?L macro\nENDMOD\n";
  const Case aCases[] = {
      {"two macros in one module: copied once for A, B is not found", pszTwoInOne, {"A?L", "B?L"},
       "A?L macro\n\tnop\nB?L macro\n\tnop\n\n", "\nERROR: Macro B?L not found in macro file."},
      {"only B used: the copy starts at its line", pszTwoInOne, {"B?L"}, "B?L macro\n\tnop\n\n", ""},
      {"no ENDMOD: the module runs to the end of the file", "X?L macro\n\tnop\n\tlast", {"X?L"},
       "X?L macro\n\tnop\n\tlast", ""},
      {"a module met twice is copied twice", "Y?L macro\nENDMOD\nY?L macro\nENDMOD\n", {"Y?L"},
       "Y?L macro\n\nY?L macro\n\n", ""},
      {"no macro used", pszTwoInOne, {}, "", ""},
      {"a NUL ends what is kept of its line, later modules are found", sWithNul, {"A?L", "B?L"},
       "A?L macro\n\tnop\tlast\n\nB?L macro\n\n", ""},
  };
  for (const Case& c : aCases) {
    TearDown();
    SetUp();
    int nResult = Run(c.sFile, c.used);
    EXPECT_EQ(sMac, std::string(kMacHead) + c.pszCopied + kMacTail) << c.pszWhat;
    EXPECT_EQ(sErr, c.pszErr) << c.pszWhat;
    EXPECT_EQ(nResult, c.pszErr[0] ? -1 : 0) << c.pszWhat;
  }
}

TEST_F(LibPassTest, NestedIncludesAndTheirErrors) {
  WriteFile(dir.File("SUB.INC"), "S?L macro\n\tsub\nENDMOD\n");
  WriteFile(dir.File("deeper.bas"), "D?L macro\n\tdeep\nENDMOD\n");
  const std::string sFile =
      "A?L macro\nENDMOD\n"
      "\tinclude \"SUB.INC\"\n"
      "INCLUDE \"DEEPER\" ; default extension, any case\n"
      "INCLUDE SUB.INC\n"
      "INCLUDE \"NOPE.INC\"\n"
      "Z?L macro\nENDMOD\n";
  EXPECT_EQ(Run(sFile, {"Z?L", "S?L", "A?L", "D?L"}), 0);
  EXPECT_EQ(sMac, std::string(kMacHead) + "A?L macro\n\nS?L macro\n\tsub\n\nD?L macro\n\tdeep\n\nZ?L macro\n\n" +
                      kMacTail);
  EXPECT_EQ(sErr, "\nERROR Line 5: Missing filename.\n" + dir.File("TEST.MAC") +
                      "\tERROR Line 6: Opening file NOPE.INC.");
}

TEST_F(LibPassTest, IncludeCycleStopsWithAnError) {
  WriteFile(dir.File("B.INC"), "B?L macro\nENDMOD\nINCLUDE \"TEST.MAC\"\n");
  const std::string sFile = "INCLUDE \"B.INC\"\nINCLUDE \"TEST.MAC\"\nA?L macro\nENDMOD\n";
  EXPECT_EQ(Run(sFile, {"A?L", "B?L"}), 0);
  EXPECT_EQ(sMac, std::string(kMacHead) + "B?L macro\n\nA?L macro\n\n" + kMacTail);
  EXPECT_EQ(sErr, "\n" + dir.File("B.INC") + "\tERROR Line 3: Recursive INCLUDE of file " + dir.File("TEST.MAC") +
                      ".\n" + dir.File("TEST.MAC") + "\tERROR Line 2: Recursive INCLUDE of file " +
                      dir.File("TEST.MAC") + ".");
}

TEST_F(LibPassTest, LongLinesAreReadIn255CharacterUnits) {
  // A module line of 600 characters is copied whole; it counts as three
  // lines, so the INCLUDE error below is on line 6.
  std::string sLong = "\tdb " + std::string(596, 'x');
  std::string sFile = "L?L macro\n" + sLong + "\nENDMOD\nINCLUDE\n" + std::string(1000, ';') + "\n";
  EXPECT_EQ(Run(sFile, {"L?L"}), 0);
  EXPECT_EQ(sMac, std::string(kMacHead) + "L?L macro\n" + sLong + "\n\n" + kMacTail);
  EXPECT_EQ(sErr, "\nERROR Line 6: Missing filename.");
}

TEST_F(LibPassTest, FilesThatCannotBeOpened) {
  WriteFile(job.pszMacFile, "");
  job.szMacroLibrary = "NOSUCH.MAC";
  MarkMacroUsed(*names, "A?L");
  EXPECT_EQ(LibraryPass(&job, *names, macroFiles), -4);
  EXPECT_EQ(StreamText(fpErr), "\nERROR: Unable to open file NOSUCH.MAC");
  EXPECT_EQ(job.nStatus, -4);
  EXPECT_EQ(ReadFile(job.pszMacFile), "");

  TearDown();
  SetUp();
  job.pszMacFile = dir.File("no/such/dir/PROG.MAC");
  EXPECT_EQ(Run("A?L macro\n", {"A?L"}), -4);
  EXPECT_EQ(sErr, "\nERROR: Unable to create file " + job.pszMacFile);
  EXPECT_EQ(job.nStatus, -4);
}

// The macro file is read once per process (an editor compiles many times):
// a file of the same size and time is taken from memory, a changed one is
// read again. The test rewrites the file and sets its old time back, which
// no editor does, to see which text the pass used.
TEST_F(LibPassTest, MacroFileReadOnceUntilItChanges) {
  const std::string sPath = dir.File("TEST.MAC");
  EXPECT_EQ(Run("A?L macro\nENDMOD\n", {"A?L", "B?L"}), -1);
  EXPECT_EQ(sMac, std::string(kMacHead) + "A?L macro\n\n" + kMacTail);
  auto time = std::filesystem::last_write_time(sPath);

  WriteFile(sPath, "B?L macro\nENDMOD\n");  // same size
  std::filesystem::last_write_time(sPath, time);
  LibraryPass(&job, *names, macroFiles);
  EXPECT_EQ(ReadFile(job.pszMacFile), std::string(kMacHead) + "A?L macro\n\n" + kMacTail);

  WriteFile(sPath, "B?L macro\n\tnop\nENDMOD\n");
  std::filesystem::last_write_time(sPath, time);
  LibraryPass(&job, *names, macroFiles);
  EXPECT_EQ(ReadFile(job.pszMacFile), std::string(kMacHead) + "B?L macro\n\tnop\n\n" + kMacTail);
}

TEST_F(LibPassTest, AsmHeader) {
  struct Case {
    const char* pszAssembler;
    uint16_t wFlags;
    const char* pszExpected;
  };
  const Case aCases[] = {
      {"kzasm", 0, "\n; KZL Test Banner %s\nKZASM_USED\t\t\tEQU\t1\n\n\tINCLUDE\t\"16F84.INC\"\n"},
      {"/usr/bin/gpasm.exe", CF_ALTASSEMBLER,
       "\n; KZL Test Banner %s\nGPASM_USED\t\t\tEQU\t1\n\n\tINCLUDE\t\"/opt/kzl/16F84.INC\"\n"},
  };
  for (const Case& c : aCases) {
    TearDown();
    SetUp();
    job.pszBanner = "KZL Test Banner %s";  // written as text, not as a format
    job.pszAssembler = c.pszAssembler;
    job.pszProcessor = "16F84";
    job.pszModulePath = "/opt/kzl/kzlw";
    job.wFlags = c.wFlags;
    EXPECT_EQ(WriteAsmHeader(&job), 0);
    EXPECT_EQ(StreamText(fpAsm), c.pszExpected);
  }
}

}  // namespace
