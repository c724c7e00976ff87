// The BASIC source mapping of the debug file: the text tests, the mapping
// over hand-built records, and the whole pass over listings that the real
// assembler made from files shaped like the compiler's output.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "base/settings.h"
#include "cod/cod_file.h"
#include "cod/cod_pass.h"
#include "support/test_support.h"
#include "version.h"

namespace {

// Runs fn with standard output going to a file and returns what it printed.
template <typename Fn>
std::string CaptureStdout(const TempDir& dir, Fn fn) {
  std::string sPath = dir.File("stdout.txt");
  fflush(stdout);
  int fdSaved = dup(1);
  int fd = open(sPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
  dup2(fd, 1);
  close(fd);
  fn();
  fflush(stdout);
  dup2(fdSaved, 1);
  close(fdSaved);
  return ReadFile(sPath);
}

std::string Comment(const std::string& sFile, int nLine, const std::string& sText) {
  char szHead[32];
  snprintf(szHead, sizeof szHead, "\t%05d\t", nLine);
  std::string sName = sFile;
  if (sName.size() < 25) sName.resize(25, ' ');
  return "; " + sName + szHead + sText;
}

TEST(CodTextTests, RecognisesTheListingLines) {
  const std::string sComment = Comment("/home/u/prog.bas", 42, "B0 VAR BYTE");
  EXPECT_TRUE(IsSourceComment(sComment));
  EXPECT_EQ(CommentFileName(sComment), "/home/u/prog.bas");
  EXPECT_EQ(CommentLineNumber(sComment), 42);
  const std::string sLong = Comment("/home/u/a-rather-long-directory/prog.bas", 12345, "x = 1");
  EXPECT_EQ(CommentFileName(sLong), "/home/u/a-rather-long-directory/prog.bas");
  EXPECT_EQ(CommentLineNumber(sLong), 12345);
  // A blank in the path cuts the name there.
  EXPECT_EQ(CommentFileName(Comment("/home/my dir/p.bas", 1, "")), "/home/my");

  struct {
    const char* pszText;
    bool bComment;
  } comments[] = {{"; /a.bas\t00001\tx", true}, {"; /a", false}, {";/a.bas\t00001", false},
                  {"; a.bas\t00001\tx", false}, {"\t; /a.bas\t00001", false},
                  {"; C:\\A.BAS\t00001\tx", true}, {"; C:/A.BAS", false}};
  for (auto& c : comments) EXPECT_EQ(IsSourceComment(c.pszText), c.bComment) << c.pszText;

  struct {
    std::string sText;
    bool bVar;
    const char* pszName;
  } vars[] = {
      {Comment("/p/a.bas", 3, "B0 VAR BYTE"), true, "B0"},
      {Comment("/p/a.bas", 3, "  my_word\tvar word"), true, "my_word"},
      {Comment("/p/a.bas", 3, "flags VARIABLE"), true, "flags"},  // whatever follows "var"
      {Comment("/p/a.bas", 3, "led VAR PORTB.0"), true, "led"},
      {Comment("/p/a.bas", 3, "x = y + var"), false, ""},
      {Comment("/p/a.bas", 3, "B0 CON 5"), false, ""},
      {Comment("/p/a.bas", 3, "B0"), false, ""},
  };
  for (auto& v : vars) {
    std::string sName = "?";
    EXPECT_EQ(CommentDeclaredVar(v.sText, sName), v.bVar) << v.sText;
    if (v.bVar) {
      EXPECT_EQ(sName, v.pszName) << v.sText;
    }
  }

  struct {
    const char* pszText;
    bool bCall, bMain, bInit, bGotoInit;
  } lines[] = {
      {"\tcall\tsub", true, false, false, false},
      {"  RCALL x", true, false, false, false},
      {"\tcall", false, false, false, false},  // shorter than 6
      {"\tcallw", true, false, false, false},
      {"\tgoto init", false, false, false, true},
      {"goto\t\tINIT", false, false, false, true},
      {"\tgoto initialise", false, false, false, true},
      {"\tgotoinit", false, false, false, false},
      {"\tgoto main", false, false, false, false},
      {"main", false, true, false, false},
      {"MAIN\tclrf 3", false, true, false, false},
      {" main", false, false, false, false},
      {"init", false, false, true, false},
      {"Init2", false, false, true, false},
      {"ini", false, false, false, false},
  };
  for (auto& l : lines) {
    EXPECT_EQ(IsCallText(l.pszText), l.bCall) << l.pszText;
    EXPECT_EQ(IsMainText(l.pszText), l.bMain) << l.pszText;
    EXPECT_EQ(IsInitText(l.pszText), l.bInit) << l.pszText;
    EXPECT_EQ(IsGotoInitText(l.pszText), l.bGotoInit) << l.pszText;
  }
}

// Records over one listing file, as the assembler would give them.
class CodMapping : public ::testing::Test {
 protected:
  void SetUp() override {
    cod.aFileNames = {"x.asm"};
    cod.aSourceText = {{
        Comment("/p/a.bas", 1, "B0 VAR BYTE"),    // 1
        "\tgoto init",                            // 2
        "init",                                   // 3
        "\tclrf 3",                               // 4
        "main",                                   // 5
        Comment("/p/a.bas", 2, "B0 = 1"),         // 6
        "\tmovlw 1",                              // 7
        "\tmovwf _B0",                            // 8
        Comment("/p/b.bas", 7, "GOSUB x"),        // 9
        "\tcall x",                               // 10
        "\tnop",                                  // 11
        Comment("/p/a.bas", 3, "x: RETURN"),      // 12
    }};
    Add(0, 0xff, 4);  // 0: the assembler's own first record
    Add(0, 0x90, 1);  // 1: variable comment
    Add(0, 0x80, 2);  // 2: goto init
    Add(0, 0x90, 3);  // 3: init
    Add(0, 0x80, 4);  // 4: start-up code
    Add(0, 0x90, 5);  // 5: main
    Add(0, 0x90, 6);  // 6: statement a.bas 2
    Add(0, 0x00, 0);  // 7: no line right after the comment
    Add(0, 0x80, 7);  // 8
    Add(0, 0x80, 0);  // 9: no line inside the run
    Add(0, 0x80, 8);  // 10
    Add(0, 0x90, 9);  // 11: statement b.bas 7
    Add(0, 0x80, 11);  // 12
    Add(0, 0x80, 10);  // 13: call
    Add(0, 0x80, 11);  // 14
    Add(7, 0x80, 11);  // 15: unknown file
    Add(0, 0x90, 12);  // 16: statement a.bas 3
    cod.aLongSymbols = {{"_W1", 1, 0x21}, {"_B0", 1, 0x20}, {"_B0", 1, 0x20}};
    cod.aShortSymbols = {{"_B0", 1, 0x20}, {"_W1", 1, 0x21}};
  }
  void Add(int nFile, int nMod, int nLine) {
    cod.aLines.push_back({uint8_t(nFile), uint8_t(nMod), uint16_t(nLine), uint16_t(cod.aLines.size()), 0});
  }
  TempDir dir;
  CodFile cod{"", ""};
};

TEST_F(CodMapping, RepointsStatementsAndThinsOutMarks) {
  int nResult = 1;
  std::string sOut = CaptureStdout(dir, [&] { nResult = MapSource(cod); });
  ASSERT_EQ(nResult, 0);
  EXPECT_EQ(sOut, "ERROR: Unknown file.\n");
  EXPECT_EQ(cod.aFileNames, (std::vector<std::string>{"x.asm", "/p/a.bas", "/p/b.bas"}));

  struct {
    int nFile, nMod, nLine;
  } expect[] = {
      {0, 0xff, 4}, {0, 0x90, 1}, {0, 0, 2},    {0, 0x90, 3}, {0, 0, 4},    {0, 0x90, 5},
      {0, 0x90, 6}, {0, 0, 0},    {1, 0x80, 2}, {1, 0, 2},    {1, 0, 2},    {0, 0x90, 9},
      {2, 0, 7},    {2, 0x80, 7}, {2, 0, 7},    {2, 0, 7},    {0, 0x90, 12},
  };
  ASSERT_EQ(cod.aLines.size(), std::size(expect));
  for (size_t i = 0; i < cod.aLines.size(); i++) {
    EXPECT_EQ(cod.aLines[i].nFile, expect[i].nFile) << "record " << i;
    EXPECT_EQ(cod.aLines[i].nMod, expect[i].nMod) << "record " << i;
    EXPECT_EQ(cod.aLines[i].nLine, expect[i].nLine) << "record " << i;
  }
  // Only the first long symbol so named, and then the short one, lose the underscore.
  EXPECT_EQ(cod.aLongSymbols[0].szName, "_W1");
  EXPECT_EQ(cod.aLongSymbols[1].szName, "B0");
  EXPECT_EQ(cod.aLongSymbols[2].szName, "_B0");
  EXPECT_EQ(cod.aShortSymbols[0].szName, "B0");
  EXPECT_EQ(cod.aShortSymbols[1].szName, "_W1");
}

TEST_F(CodMapping, ShortSymbolsAreRenamedOnlyWithALongOne) {
  cod.aLongSymbols = {{"_W1", 1, 0x21}};
  CaptureStdout(dir, [&] { ASSERT_EQ(MapSource(cod), 0); });
  EXPECT_EQ(cod.aShortSymbols[0].szName, "_B0");
}

TEST_F(CodMapping, FailsWithoutTheLibraryLines) {
  struct {
    const char* pszWhat;
    size_t nRecord;
  } cases[] = {{"no goto init", 2}, {"no init", 3}, {"no main", 5}};
  for (auto& c : cases) {
    CodFile copy = cod;
    copy.aLines[c.nRecord].nLine = 4;  // now the text of "\tclrf 3"
    CaptureStdout(dir, [&] { EXPECT_EQ(MapSource(copy), -1) << c.pszWhat; });
  }
  // Found only at record 0 counts as not found.
  CodFile copy = cod;
  copy.aLines[0].nLine = 5;
  copy.aLines[5].nLine = 4;
  CaptureStdout(dir, [&] { EXPECT_EQ(MapSource(copy), -1); });

  CodFile empty = cod;
  empty.aLines.clear();
  EXPECT_EQ(MapSource(empty), -1);
}

TEST(CodMappingLimits, MoreFilesThanARecordCanNumberFail) {
  CodFile cod{"", ""};
  cod.aFileNames = {"x.asm"};
  std::vector<std::string> aText = {"\tgoto init", "init", "main", "\tnop"};
  cod.aLines.push_back({0, 0xff, 1, 0, 0});
  for (int nLine : {1, 2, 3}) cod.aLines.push_back({0, 0x90, uint16_t(nLine), 0, 0});
  for (int i = 0; i < 256; i++) {
    aText.push_back(Comment("/p/f" + std::to_string(i) + ".bas", 1, "x = 1"));
    cod.aLines.push_back({0, 0x90, uint16_t(aText.size()), 0, 0});
    cod.aLines.push_back({0, 0x80, 4, 0, 0});
  }
  cod.aSourceText = {aText};
  EXPECT_EQ(MapSource(cod), -1);
  EXPECT_EQ(cod.aFileNames.size(), 257u);
}

// Files shaped like the compiler's output for a small BASIC program and its
// included file, assembled by the real assembler in a temporary directory.
class CodPassAssembled : public ::testing::Test {
 protected:
  void SetUp() override {
    sBas = dir.File("prog.bas");
    sInc = dir.File("inc.bas");
    WriteFile(sBas,
              "B0 VAR BYTE\n"
              "W1 VAR WORD\n"
              "flags VAR BYTE SYSTEM\n"
              "loop: B0 = 1\n"
              "W1 = B0 + 5\n"
              "GOSUB sub1 : GOSUB sub1\n"
              "INCLUDE \"inc.bas\"\n"
              "GOTO loop\n");
    WriteFile(sInc, "sub1: flags = 0\nRETURN\n");
    WriteFile(dir.File("prog.MAC"),
              "\tNOLIST\n; banner\n\n"
              "LABEL?L macro Label\nLabel\n\tendm\n"
              "MOVE?CB macro Cin, Bout\n\tmovlw Cin\n\tmovwf Bout\n\tendm\n"
              "ADD?BCW macro Bin, Cin, Wout\n\tmovf Bin, W\n\taddlw Cin\n\tmovwf Wout\n"
              "\tclrf Wout + 1\n\trlf Wout + 1, F\n\tendm\n"
              "GOSUB?L macro Label\n\tcall Label\n\tendm\n"
              "GOTO?L macro Label\n\tgoto Label\n\tendm\n"
              "RETURN? macro\n\treturn\n\tendm\n"
              "\n\tLIST\n");
    WriteLibrary(true);
  }

  void WriteLibrary(bool bWithMain) {
    WriteFile(dir.File("TEST.LIB"), std::string("\torg 0\n\tgoto init\n\torg 4\n\tretfie\n"
                                                "init\n\tclrf STATUS\n\tclrf PCLATH\n") +
                                        (bWithMain ? "main\n" : "start\n"));
  }

  // Assembles prog.ASM; false when the assembler fails.
  void Assemble() {
    auto c = [&](const std::string& sFile, int nLine, const char* pszText) {
      return "\n" + Comment(sFile, nLine, pszText);
    };
    std::string sAsm =
        "\n; KZL test\nKZASM_USED\t\t\tEQU\t1\n\n\tINCLUDE\t\"p16f877a.inc\"\n" +
        c(sBas, 1, "B0 VAR BYTE") + "\n_B0\t\t\tEQU\t020h" +
        c(sBas, 2, "W1 VAR WORD") + "\n_W1\t\t\tEQU\t021h" +
        c(sBas, 3, "flags VAR BYTE SYSTEM") + "\nflags\t\t\tEQU\t023h" +
        "\n\tINCLUDE\t\"prog.MAC\"\n\tINCLUDE\t\"TEST.LIB\"\n" +
        c(sBas, 4, "loop: B0 = 1") + "\n\tLABEL?L\t_loop\n\tMOVE?CB\t001h, _B0" +
        c(sBas, 5, "W1 = B0 + 5") + "\n\tADD?BCW\t_B0, 005h, _W1" +
        c(sBas, 6, "GOSUB sub1 : GOSUB sub1") + "\n\tGOSUB?L\t_sub1\n\tGOSUB?L\t_sub1" +
        c(sBas, 8, "GOTO loop") + "\n\tGOTO?L\t_loop" +
        c(sInc, 1, "sub1: flags = 0") + "\n\tLABEL?L\t_sub1\n\tMOVE?CB\t000h, flags" +
        c(sInc, 2, "RETURN") + "\n\tRETURN?\n\n\tEND\n";
    WriteFile(dir.File("prog.ASM"), sAsm);
    ProcessResult r = RunProcess({"gpasm", "-p16f877a", "prog.ASM"}, dir.Path());
    ASSERT_EQ(r.nExit, 0) << r.sOut << r.sErr;
    ASSERT_TRUE(FileExists(dir.File("prog.cod")));
  }

  CompilerSettings Settings() {
    CompilerSettings s;
    s.szCodFile = dir.File("prog.cod");
    s.szSourceFile = sBas;
    s.szModulePath = "/opt/kzl/bin/kzlw";
    return s;
  }

  TempDir dir;
  std::string sBas, sInc;
};

TEST_F(CodPassAssembled, StatementsStepTheBasicLines) {
  ASSERT_NO_FATAL_FAILURE(Assemble());
  int nResult = 1;
  std::string sOut = CaptureStdout(dir, [&] { nResult = CodPass(Settings()); });
  ASSERT_EQ(nResult, 0) << sOut;
  EXPECT_EQ(sOut, "");

  CodFile cod(dir.File("prog.cod"), dir.File("prog.cod"));
  ASSERT_EQ(cod.Load(), 0);
  // The BASIC files follow the assembler's, in the order first met.
  ASSERT_EQ(cod.aFileNames.size(), 6u);
  EXPECT_EQ(cod.aFileNames[0], "prog.ASM");
  // (A build tree deep enough for 64-character paths stores them relative.)
  const std::string sBasStored = sBas.size() < 64 ? sBas : "prog.bas";
  const std::string sIncStored = sInc.size() < 64 ? sInc : "inc.bas";
  EXPECT_EQ(cod.aFileNames[4], sBasStored);
  EXPECT_EQ(cod.aFileNames[5], sIncStored);

  // Every instruction record (one with an address after the start-up code)
  // of the program points to a BASIC line; marks per line as expected.
  std::map<std::pair<int, int>, std::vector<CodLine>> byLine;
  for (const CodLine& line : cod.aLines)
    if (line.nFile >= 4) byLine[{line.nFile, line.nLine}].push_back(line);
  auto marks = [&](int nFile, int nLine) {
    int n = 0;
    for (const CodLine& line : byLine[{nFile, nLine}]) n += line.nMod == 0x80;
    return n;
  };
  EXPECT_GE((byLine[{4, 5}].size()), 5u);  // five instructions of the addition
  EXPECT_EQ(marks(4, 4), 1);
  EXPECT_EQ(marks(4, 5), 1);
  EXPECT_EQ(marks(4, 6), 2);  // both calls
  EXPECT_EQ(marks(4, 8), 1);
  EXPECT_EQ(marks(5, 1), 1);
  EXPECT_EQ(marks(5, 2), 1);

  // The start-up code keeps no mark; the library's routines between
  // goto init and init keep theirs.
  for (const CodLine& line : cod.aLines) {
    if (line.nFile == 3) {
      EXPECT_EQ(line.nMod == 0x80, line.nLine == 4) << "TEST.LIB line " << line.nLine;
    }
  }

  // Variables lose the underscore; the SYSTEM one kept its name anyway.
  std::vector<std::string> names;
  for (const CodLongSymbol& sym : cod.aLongSymbols) names.push_back(sym.szName);
  for (const char* pszName : {"B0", "W1", "flags", "_loop", "_sub1"})
    EXPECT_NE(std::find(names.begin(), names.end(), pszName), names.end()) << pszName;
  for (const char* pszName : {"_B0", "_W1"})
    EXPECT_EQ(std::find(names.begin(), names.end(), pszName), names.end()) << pszName;

  // The directory names the BASIC source and this compiler.
  auto field = [&](size_t nOffset) {
    return std::string(reinterpret_cast<const char*>(&cod.aDir[nOffset + 1]), cod.aDir[nOffset]);
  };
  if (sBas.size() < 63) {
    EXPECT_EQ(field(256), sBas);
  }
  EXPECT_EQ(field(350), "kzlw");
  EXPECT_EQ(field(330), std::string(KZL_PRODUCT_VERSION).substr(0, 19));
  EXPECT_EQ(field(362), std::string(KZL_NOTICE).substr(0, 63));

  // The viewer shows the BASIC files and their lines.
  ProcessResult r = RunProcess({"gpvc", "-a", "prog.cod"}, dir.Path());
  ASSERT_EQ(r.nExit, 0) << r.sErr;
  EXPECT_NE(r.sOut.find("\n" + sIncStored + "\n"), std::string::npos);
  EXPECT_NE(r.sOut.find("\nW1 = B0 + 5\n"), std::string::npos);
  EXPECT_NE(r.sOut.find("\nsub1: flags = 0\n"), std::string::npos);
  EXPECT_NE(r.sOut.find("B0 = 20"), std::string::npos);
}

TEST_F(CodPassAssembled, LibraryWithoutMainLeavesTheFileUnchanged) {
  WriteLibrary(false);
  ASSERT_NO_FATAL_FAILURE(Assemble());
  std::string sBefore = ReadFile(dir.File("prog.cod"));
  int nResult = 0;
  std::string sOut = CaptureStdout(dir, [&] { nResult = CodPass(Settings()); });
  EXPECT_EQ(nResult, -1);
  EXPECT_EQ(sOut, "");
  EXPECT_EQ(ReadFile(dir.File("prog.cod")), sBefore);
}

TEST_F(CodPassAssembled, MissingFileAndLongSourceName) {
  CompilerSettings s = Settings();
  int nResult = 0;
  std::string sOut = CaptureStdout(dir, [&] { nResult = CodPass(s); });
  EXPECT_EQ(nResult, -4);
  EXPECT_EQ(sOut, "\nERROR: Unable to access file " + s.szCodFile + "\n");

  // A source path of 63 characters or more leaves the assembler's name in
  // the directory; the verbose pass announces itself.
  ASSERT_NO_FATAL_FAILURE(Assemble());
  std::string sSourceBefore = ReadFile(dir.File("prog.cod")).substr(256, 64);
  s.szSourceFile = "/" + std::string(62, 's');
  s.bVerbose = true;
  sOut = CaptureStdout(dir, [&] { nResult = CodPass(s); });
  EXPECT_EQ(nResult, 0);
  EXPECT_EQ(sOut, "COD Pass:\n");
  EXPECT_EQ(ReadFile(dir.File("prog.cod")).substr(256, 64), sSourceBefore);
}

// Files the pass must not read whole: a device, a directory, a file over
// the size limit, named in the .COD's file table or given as the .COD
// itself. Each is named in one error; the .COD stays as it was.
TEST_F(CodPassAssembled, RefusesDevicesDirectoriesAndHugeFiles) {
  std::string sHuge = dir.File("huge.asm");
  WriteFile(sHuge, "");
  ASSERT_EQ(truncate(sHuge.c_str(), off_t(COD_MAX_FILE) + 1), 0);  // sparse: no disk used
  const char* const apszNamed[] = {"/dev/zero", "/tmp", "huge.asm"};
  for (const char* pszNamed : apszNamed) {
    ASSERT_NO_FATAL_FAILURE(Assemble());
    std::string sCod = ReadFile(dir.File("prog.cod"));
    size_t nNames = 512 * size_t(uint8_t(sCod[430]) | (uint8_t(sCod[431]) << 8));
    std::string sName = pszNamed;
    sCod[nNames] = char(sName.size());
    sCod.replace(nNames + 1, sName.size(), sName);
    WriteFile(dir.File("prog.cod"), sCod);
    int nResult = 0;
    std::string sOut = CaptureStdout(dir, [&] { nResult = CodPass(Settings()); });
    EXPECT_EQ(nResult, -1) << pszNamed;
    std::string sPath = sName[0] == '/' ? sName : dir.File(sName);
    std::string sWhy = sName == "huge.asm" ? "is larger than 32 MB" : "is not a regular file";
    EXPECT_EQ(sOut, "\nERROR: COD file not rewritten: " + sPath + " " + sWhy + ".\n") << pszNamed;
    EXPECT_EQ(ReadFile(dir.File("prog.cod")), sCod) << pszNamed;
  }

  CompilerSettings s = Settings();
  s.szCodFile = "/dev/zero";
  int nResult = 0;
  std::string sOut = CaptureStdout(dir, [&] { nResult = CodPass(s); });
  EXPECT_EQ(nResult, -1);
  EXPECT_EQ(sOut, "\nERROR: COD file not rewritten: /dev/zero is not a regular file.\n");
}

}  // namespace
