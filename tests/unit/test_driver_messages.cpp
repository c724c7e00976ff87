// Messages that point at the cause: notes under syntax errors (reserved
// words, names never declared), the warnings for a label that reads like a
// misspelt statement word and for a constant index outside its array, a
// byte-order mark, and variables that do not fit the chip's RAM. Runs the
// console program on the real chip files, compile only.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <regex>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "parse/hints.h"
#include "syntax/keywords.h"
#include "support/test_support.h"

namespace {

// The compiler's messages after its banner line.
ProcessResult Compile(const TempDir& dir, std::vector<std::string> args) {
  args.insert(args.begin(), KZLW_PATH);
  ProcessResult r = RunProcess(args, dir.Path());
  size_t nEol = r.sOut.find('\n');
  r.sOut = nEol == std::string::npos ? r.sOut : r.sOut.substr(nEol + 1);
  return r;
}

struct MessageCase {
  const char* pszWhat;
  const char* pszSource;
  // Expected messages, one per line, "@" standing for the source's path.
  std::vector<std::string> asLines;
  int nExit;
};

std::string Expected(const MessageCase& c, const std::string& sPath) {
  std::string sText;
  for (std::string sLine : c.asLines) {
    size_t nAt = sLine.find('@');
    if (nAt != std::string::npos) sLine.replace(nAt, 1, sPath);
    sText += "\n" + sLine;
  }
  return sText + "\n";
}

void RunCases(const std::vector<MessageCase>& cases) {
  for (const MessageCase& c : cases) {
    TempDir dir;
    std::string sPath = std::filesystem::canonical(dir.Path()).string() + "/prog.bas";
    WriteFile(dir.File("prog.bas"), c.pszSource);
    ProcessResult r = Compile(dir, {"-s", "prog.bas"});
    EXPECT_EQ(r.nExit, c.nExit) << c.pszWhat;
    EXPECT_EQ(r.sOut, Expected(c, sPath)) << c.pszWhat;
  }
}

// The messages the compiler gave before are kept as they were, with the
// same error count; one note line names the cause.
TEST(Messages, ReservedWordOrUndeclaredNameGetsANote) {
  const std::string sReserved = " is a reserved word and cannot be used as a name.";
  const std::string sUndeclared = " has not been declared (with VAR, CON or SYMBOL) before this line.";
  RunCases({
      {"command word declared", "count VAR BYTE\ncount = 1\n",
       {"@\tERROR Line 1: Bad expression.", "@\tNOTE Line 1: COUNT" + sReserved,
        "@\tERROR Line 1: Syntax error; the rest of the file is not parsed."},
       1},
      {"statement word declared", "x VAR BYTE\ndata VAR WORD\nx = 1\n",
       {"@\tERROR Line 2: Bad data type.", "@\tNOTE Line 2: DATA" + sReserved},
       1},
      // Pass 1 reports the assignment, pass 2 the declaration and the stop.
      {"type word declared, then assigned", "x VAR BYTE\nword VAR BYTE\nx = 2\nbutton = 1\n",
       {"@\tERROR Line 4: Bad expression.", "@\tNOTE Line 4: BUTTON" + sReserved, "@\tERROR Line 2: Syntax error.",
        "@\tNOTE Line 2: WORD" + sReserved, "@\tERROR Line 4: Syntax error; the rest of the file is not parsed."},
       1},
      {"reserved word as an operand", "x VAR BYTE\nx = count + 1\nHIGH button\n",
       {"@\tERROR Line 2: Bad expression.", "@\tNOTE Line 2: COUNT" + sReserved, "@\tERROR Line 3: Bad expression.",
        "@\tNOTE Line 3: BUTTON" + sReserved},
       1},
      {"names never declared", "x VAR BYTE\nx = y + 1\ny = 1\nHIGH pin\n",
       {"@\tERROR Line 2: Bad expression.", "@\tNOTE Line 2: y" + sUndeclared, "@\tERROR Line 4: Bad expression.",
        "@\tNOTE Line 4: pin" + sUndeclared, "@\tERROR Line 3: Syntax error.", "@\tNOTE Line 3: y" + sUndeclared},
       1},
      {"no note without a cause", "x VAR BYTE\nx = 1 +\nGOTO x\n",
       {"@\tERROR Line 2: Bad expression.", "@\tERROR Line 3: Syntax error."},
       1},
  });
}

TEST(Messages, LabelThatReadsLikeAStatementWord) {
  const char* pszProgram =
      "x VAR BYTE\n"
      "GOSUB sub\n"
      "ASM\n"
      "  goto _pauses\n"  // jumped to from assembler: used
      "ENDASM\n"
      "main:\n"           // never used, but like no statement word
      "END\n"
      "sub:\n"
      "x = 1\n"
      "RETRUN\n"
      "pauses:\n"
      "gosbu:\n"
      "  GOTO gosbu\n"
      "loopup: x = 2\n";
  RunCases({
      {"unused labels", pszProgram,
       {"@\tWARNING Line 10: RETRUN is never used as a label; did you mean RETURN?",
        "@\tWARNING Line 14: loopup is never used as a label; did you mean LOOKUP?"},
       0},
  });
}

TEST(Messages, StatementsOfOtherBasicsNameTheFormToUse) {
  const std::string sLoop = " is no statement of this language; write WHILE condition ... WEND, or a label and GOTO.";
  const std::string sUntil = "UNTIL is no statement of this language; write a label and IF NOT (condition) THEN label.";
  RunCases({
      {"DO and LOOP alone become labels", "x VAR BYTE\nDO\n  x = x + 1\nLOOP\n",
       {"@\tWARNING Line 2: DO is never used as a label; DO" + sLoop,
        "@\tWARNING Line 4: LOOP is never used as a label; LOOP" + sLoop},
       0},
      {"UNTIL with a condition", "x VAR BYTE\nagain:\nx = x + 1\nUNTIL x > 5\nGOTO again\n",
       {"@\tERROR Line 4: Syntax error.", "@\tNOTE Line 4: " + sUntil},
       1},
  });
}

// The reserved words of the user guide are the compiler's keyword tables.
TEST(Messages, GuideListsTheReservedWords) {
  std::string sGuide = ReadFile(std::string(KZL_SOURCE_DIR) + "/docs/GUIDE.md");
  size_t nStart = sGuide.find("<!-- reserved words");
  size_t nEnd = sGuide.find("<!-- end of reserved words");
  ASSERT_NE(nStart, std::string::npos);
  ASSERT_NE(nEnd, std::string::npos);
  nStart = sGuide.find('\n', nStart);
  std::istringstream in(sGuide.substr(nStart, nEnd - nStart));
  std::set<std::string> listed{std::istream_iterator<std::string>(in), std::istream_iterator<std::string>()};
  std::set<std::string> words;
  for (const auto& [pTable, nCount] : {std::make_pair(aStatementWords, nStatementWords),
                                       std::make_pair(aFunctionWords, nFunctionWords),
                                       std::make_pair(aCommandWords, nCommandWords), std::make_pair(aIOWords, nIOWords),
                                       std::make_pair(aFurtherIOWords, nFurtherIOWords)})
    for (int i = 0; i < nCount; i++) words.insert(pTable[i].pszName);
  EXPECT_EQ(listed, words);
}

TEST(Messages, WordDistanceCountsOneForEachSlip) {
  struct Case {
    const char* pszA;
    const char* pszB;
    int nDistance;
  };
  const Case cases[] = {
      {"RETRUN", "RETURN", 1}, {"retrun", "RETURN", 1}, {"PAUS", "PAUSE", 1}, {"PAUSEE", "PAUSE", 1},
      {"GOTO", "GOTO", 0},     {"", "END", 3},          {"kitten", "sitting", 3}, {"ab", "ba", 1},
      {"LOOP", "LOOKUP", 2},   {"ca", "abc", 3},
  };
  for (const Case& c : cases) EXPECT_EQ(WordDistance(c.pszA, c.pszB), c.nDistance) << c.pszA << " " << c.pszB;
  EXPECT_EQ(WordDistance(std::string(50, 'x') + "ab", std::string(50, 'x') + "bac"), 2);  // long rows
  EXPECT_EQ(LikelyStatementWord("RETRUN"), "RETURN");
  EXPECT_EQ(LikelyStatementWord("hserot"), "HSEROUT");
  EXPECT_EQ(LikelyStatementWord("G0TO"), "GOTO");  // a character no statement word has
  EXPECT_EQ(LikelyStatementWord("main"), "");
  EXPECT_EQ(LikelyStatementWord("init"), "");
  EXPECT_EQ(LikelyStatementWord("GO"), "");  // too short to tell
}

TEST(Messages, ConstantIndexOutsideTheArray) {
  RunCases({
      {"byte, word and bit arrays",
       "arr VAR BYTE[4]\nw VAR WORD[2]\nf VAR BIT[3]\nb VAR BYTE\n"
       "arr[4] = 99\nb = arr[6]\narr[3] = 1\nb = arr[b]\nw[2] = 1\nf[3] = 1\nf[2] = 1\nPORTA[1] = 0\n",
       {"@\tWARNING Line 5: Index 4 is outside the array arr (elements 0 to 3).",
        "@\tWARNING Line 6: Index 6 is outside the array arr (elements 0 to 3).",
        "@\tWARNING Line 9: Index 2 is outside the array w (elements 0 to 1).",
        "@\tWARNING Line 10: Index 3 is outside the array f (elements 0 to 2)."},
       0},
  });
}

TEST(Messages, ByteOrderMarkIsSkipped) {
  // The same program with and without the mark, in the source and in an
  // included file: the same assembly file, source comments included.
  TempDir dir;
  const std::string sMark = "\xEF\xBB\xBF";
  std::string asAsm[2];
  for (int nMarked = 0; nMarked < 2; nMarked++) {
    std::string sPrefix = nMarked ? sMark : "";
    WriteFile(dir.File("defs.bas"), sPrefix + "x VAR BYTE\n");
    WriteFile(dir.File("prog.bas"), sPrefix + "INCLUDE \"defs\"\nx = 1\n");
    ProcessResult r = Compile(dir, {"-s", "-c", "prog.bas"});
    EXPECT_EQ(r.nExit, 0) << nMarked;
    EXPECT_EQ(r.sOut, "") << nMarked;
    asAsm[nMarked] = ReadFile(dir.File("prog.ASM"));
  }
  EXPECT_EQ(asAsm[1], asAsm[0]);
  // Not a mark: the bytes stay and are reported as before.
  WriteFile(dir.File("prog.bas"), "\xEF\xBBx VAR BYTE\n");
  EXPECT_NE(Compile(dir, {"-s", "prog.bas"}).sOut.find("Bad token"), std::string::npos);
}

TEST(Messages, VariablesThatDoNotFitTheRam) {
  // The note's figures are right when exactly the free bytes fit as one
  // array and one byte more does not.
  TempDir dir;
  WriteFile(dir.File("prog.bas"), "a VAR BYTE[100]\nb VAR BYTE\na[0] = 1\nb = 1\n");
  ProcessResult r = Compile(dir, {"-s", "-p16F84A", "prog.bas"});
  EXPECT_EQ(r.nExit, 1);
  std::smatch m;
  ASSERT_TRUE(std::regex_match(r.sOut, m,
                               std::regex("\nERROR: Unable to fit variable a\nNOTE: It needs 100 bytes in one bank; "
                                          "(\\d+) bytes of RAM are free, the largest free block in a bank has (\\d+)\\.\n")))
      << r.sOut;
  int nFree = std::stoi(m[1]);
  EXPECT_EQ(std::stoi(m[2]), nFree);  // the 16F84A has one bank
  EXPECT_LT(nFree, 68);               // its 68 bytes less the library's registers
  for (int nSize : {nFree, nFree + 1}) {
    WriteFile(dir.File("prog.bas"), "a VAR BYTE[" + std::to_string(nSize) + "]\na[0] = 1\n");
    EXPECT_EQ(Compile(dir, {"-s", "-p16F84A", "prog.bas"}).nExit, nSize == nFree ? 0 : 1) << nSize;
  }
}

}  // namespace
