// The token scanner: lexical rules, values, messages, the token buffer and
// the character-level operations.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "compile_fixture.h"
#include "base/compile_job.h"
#include "base/reporter.h"
#include "lex/scanner.h"
#include "support/test_support.h"
#include "syntax/symbols.h"
#include "syntax/tokens.h"

namespace {

FILE* FileWith(const std::string& sText) {
  FILE* fp = tmpfile();
  fwrite(sText.data(), 1, sText.size(), fp);
  rewind(fp);
  return fp;
}

// A fresh compile state for every test: seeded tables, the pass, messages
// captured in a temporary file.
class ScannerTest : public CompileTest {
 protected:
  void TearDown() override {
    for (FILE* fp : files) fclose(fp);
  }
  FILE* Open(const std::string& sText) {
    files.push_back(FileWith(sText));
    return files.back();
  }
  std::string Messages() { return StreamText(fpErr); }

  // One word per token: NL, 'c' for a character token, #n for NUMBER,
  // "text" for STRING, kind:name for a symbol value, the number otherwise.
  static std::string Describe(int nToken, TokenValueType& value) {
    if (nToken == '\n') return "NL";
    if (nToken < 256) {
      EXPECT_EQ(value.wValue, nToken);
      return std::string("'") + (char)nToken + "'";
    }
    if (nToken == NUMBER) return "#" + std::to_string(value.wValue);
    if (nToken == STRING) {
      std::string s = std::string("\"") + value.pszString + "\"";
      free(value.pszString);
      value.pszString = nullptr;
      return s;
    }
    if (value.pSym) return std::to_string(nToken) + ":" + value.pSym->pszName;
    EXPECT_EQ(value.wValue, nToken);
    return std::to_string(nToken);
  }
  // Every token of the text (read through the compiler's scanner) up to the end.
  std::string Scan(const std::string& sText, int nPass) {
    job.nPass = nPass;
    SourceScanner scanner(job, symbols.names, Open(sText), nullptr, 256);
    std::string sOut;
    for (int n = 0; n < 10000; n++) {
      int nToken = scanner.NextToken();
      if (nToken <= 0) {
        if (nToken < 0) sOut += (sOut.empty() ? "" : " ") + std::to_string(nToken);
        break;
      }
      sOut += (sOut.empty() ? "" : " ") + Describe(nToken, scanner.value);
    }
    return sOut;
  }
  std::vector<FILE*> files;
};

struct TokenCase {
  const char* pszText;
  const char* pszTokens;
};

TEST_F(ScannerTest, LexicalRules) {
  const std::string s40(40, 'q');
  static const TokenCase aCases[] = {
      {"A=B+1", "517:A '=' 517:B '+' #1 NL"},
      {"X.0 1.5", "517:X 520:.0 #1 520:.5 NL"},
      {"%102", "#2 #2 NL"},
      {"$FG $ff", "#15 517:G #255 NL"},
      {"0x1F", "#0 517:x1F NL"},
      {"\"A\" \"\" \"AB\" \"\xC8\"", "#65 \"\" \"AB\" #65480 NL"},
      {"\"it's\" 'not a string", "\"it's\" NL"},
      {"A _\nB", "517:A 517:B NL"},
      {"A _ ' why\nB", "517:A 517:B NL"},
      {"_abc _1", "517:_abc 517:_1 NL"},
      {"A _ \\ B", "517:A 517:B NL"},  // the mark eats the next line end or backslash
      {"A \\ B", "517:A '\\' 517:B NL"},
      {"GOSUB gosub GoSub", "397 397 397 NL"},
      {"AND OR NOT XOR MOD ANDNOT EQ NOTEQ", "524 525 526 527 540 551 534 535 NL"},
      {"BANK0 BANKA dec ISBIN16", "489:BANK0 489:BANKA 345:DEC 345:ISBIN16 NL"},
      {"REP SKIP STR WAIT WAITSTR STRC", "346:REP 347:SKIP 348:STR 351:WAIT 352:WAITSTR 349 NL"},
      {"A ' comment\nB ; another", "517:A NL 517:B NL"},
      {"<> != =< <= <=>", "535 535 536 536 536 548 NL"},
      {"== >= => ** */ // &/ /& && |/ /| || ^/ /^ ^^ << >>",
       "534 537 537 538 539 540 531 531 524 532 532 525 533 533 527 541 542 NL"},
      {"< > & | ^ ! * / =", "547 548 528 529 530 526 '*' '/' '=' NL"},
      {"#()+,-:@[]~", "'#' '(' ')' '+' ',' '-' ':' '@' '[' ']' '~' NL"},
      {"m.BYTE1.HIGH n.LOWBYTE", "517:m 520:.BYTE1.HIGH 517:n 520:.LOWBYTE NL"},
      {"\t\v\f\r\x1a ?w", "517:w NL"},
      {"", "NL"},
      {"A\n", "517:A NL NL"},  // the end of the file always adds a line end
  };
  for (const TokenCase& c : aCases) {
    SCOPED_TRACE(c.pszText);
    EXPECT_EQ(Scan(c.pszText, 1), c.pszTokens);
  }
  EXPECT_EQ(Messages(), "");
}

TEST_F(ScannerTest, IdentifiersAreCutTo31Characters) {
  std::string sA = std::string(31, 'N') + "abcdefghi";
  std::string sB = std::string(31, 'n') + "ZZ";
  EXPECT_EQ(Scan(sA + " " + sB, 1), "517:" + std::string(31, 'N') + " 517:" + std::string(31, 'N') + " NL");
  // A declared kind comes back as the token; kinds above 1024 give HIGHKIND.
  symbols.names.LookupOrAdd("Lbl", LABELNAME);
  symbols.names.LookupOrAdd("Gen", 2000);
  symbols.names.LookupOrAdd("Cmd", CALL);
  EXPECT_EQ(Scan("lbl GEN cmd", 1), "516:Lbl 473:Gen 395 NL");
}

// Messages exist in pass 2 only; a bad byte or modifier is skipped and the
// scan goes on.
TEST_F(ScannerTest, PassTwoMessages) {
  const char* pszText = "70000 99999999999\n\t{x .XYZ %2 $ . \"open\n";
  EXPECT_EQ(Scan(pszText, 0), "#4464 #65535 NL 517:x #2 517:open NL NL");
  EXPECT_EQ(Messages(), "");
  EXPECT_EQ(job.report.nErrors, 0);
  EXPECT_EQ(Scan(pszText, 1), "#4464 #65535 NL 517:x #2 517:open NL NL");
  EXPECT_EQ(Messages(),
            "\nT.BAS\tWARNING Line 1: 70000 Numeric overflow, value truncated."
            "\nT.BAS\tWARNING Line 1: 99999999999 Numeric overflow, value truncated."
            "\n\tWARNING Line 2: Bad token \"{\"."
            "\n\tERROR Line 2: Bad variable modifier: .XYZ."
            "\n\tWARNING Line 2: Bad token \"%\"."
            "\n\tWARNING Line 2: Bad token \"$\"."
            "\n\tWARNING Line 2: Bad token \".\"."
            "\n\tWARNING Line 2: Bad token \"\"\".");
  EXPECT_EQ(job.report.nErrors, 1);
  EXPECT_EQ(job.report.nWarnings, 7);
}

TEST_F(ScannerTest, TokenBufferOverflow) {
  // An identifier of 255 characters fits; one of 256 abandons the scan.
  std::string s255(255, 'k');
  EXPECT_EQ(Scan(s255, 1), "517:" + std::string(31, 'k') + " NL");
  EXPECT_EQ(Scan(s255 + "k", 1), "-2");
  EXPECT_EQ(Scan("\"" + std::string(300, 's') + "\"", 1), "-2");
  // An unterminated string is read ahead to its line end: too long a line
  // abandons the scan as well.
  EXPECT_EQ(Scan("X \"" + std::string(300, 's'), 1), "517:X -2");
  EXPECT_EQ(Messages(), "");  // the compiler's scanner stays silent

  // The base scanner reports its own failures on its output stream.
  FILE* fpOut = tmpfile();
  TokenScanner base(job, symbols.names, Open(std::string(300, 'z')), fpOut, 256);
  EXPECT_EQ(base.NextToken(), -2);
  EXPECT_EQ(StreamText(fpOut), "1: Token buffer overflow\n");
  fclose(fpOut);
}

TEST_F(ScannerTest, BinaryInputNeverBreaksTheScan) {
  std::string sAll;
  for (int i = 0; i < 256; i++)
    if (i != '"') sAll.push_back((char)i);
  std::string sNoise;
  unsigned nSeed = 12345;
  for (int i = 0; i < 200000; i++) {
    nSeed = nSeed * 1103515245u + 12345u;
    char c = (char)(nSeed >> 16);
    sNoise.push_back(c == '"' ? '\n' : c);  // long strings would only end the scan early
  }
  // Pass 2 for the byte table (its messages), pass 1 for the noise (whose
  // many bad modifiers would reach the error limit).
  const std::string s10MB(10 * 1024 * 1024, 'c');
  for (const std::string& s : {sAll, sNoise, std::string(s10MB.size(), ' ') + "Z", "'" + s10MB + "\nZ"}) {
    std::string sTokens = Scan(s, s == sAll ? 1 : 0);
    SCOPED_TRACE(s.substr(0, 40));
    EXPECT_EQ(sTokens.find("-2"), std::string::npos);
    EXPECT_NE(sTokens.find("NL"), std::string::npos);
  }
  // A NUL byte is a bad token; inside a string it is kept as a character.
  EXPECT_EQ(Scan(std::string("A\0Bz \"\0\"", 8), 0), "517:A 517:Bz #0 NL");
}

TEST_F(ScannerTest, LongInputKeepsTokensAndLines) {
  // Far more text than one read of the file and than the token buffer's
  // room: tokens, comments and line numbers come out the same at every
  // place, also around a push-back.
  std::string sLine = "Name1 = $FF ' " + std::string(40, 'c') + "\n";
  std::string sText, sExpected;
  for (int i = 0; i < 2000; i++) {
    sText += sLine;
    sExpected += std::string(i ? " " : "") + "517:Name1 '=' #255 NL";
  }
  sExpected += " NL";  // the line end the compiler's scanner adds at the file's end
  std::string sTokens = Scan(sText, 0);
  auto itDiffers = std::mismatch(sTokens.begin(), sTokens.end(), sExpected.begin(), sExpected.end()).first;
  EXPECT_TRUE(sTokens == sExpected) << "first difference at " << (itDiffers - sTokens.begin());

  SourceScanner scanner(job, symbols.names, Open(sText), nullptr, 256);
  for (int i = 0; i < 1999 * 4; i++) ASSERT_GT(scanner.NextToken(), 0);
  EXPECT_EQ(scanner.nLine, 1999);
  EXPECT_EQ(scanner.NextToken(), NEWNAME);
  scanner.Unput('X');
  EXPECT_STREQ(scanner.Text(), "Name1");
  EXPECT_EQ(scanner.NextToken(), NEWNAME);
  EXPECT_STREQ(scanner.Text(), "X");
  EXPECT_EQ(scanner.NextToken(), '=');
  EXPECT_EQ(scanner.NextToken(), NUMBER);
  EXPECT_EQ(scanner.NextToken(), '\n');
  EXPECT_EQ(scanner.nLine, 2000);
  EXPECT_EQ(scanner.NextToken(), '\n');
  EXPECT_EQ(scanner.NextToken(), 0);
}

TEST_F(ScannerTest, LineNumbersSkipTheAutoIncludeLine) {
  job.nPass = 1;
  SourceScanner scanner(job, symbols.names, Open("A\r\nB _\nC\n\n' last"), nullptr, 256);
  scanner.SetString("INCLUDE\t\"16F84.BAS\"\t'Automaticly included by KZL.\n");
  std::vector<std::string> seen;
  int nToken;
  while ((nToken = scanner.NextToken()) > 0)
    seen.push_back(Describe(nToken, scanner.value) + "@" + std::to_string(scanner.nLine));
  EXPECT_EQ(nToken, 0);
  // The newline of the auto-include line ends it at line 0; the file's
  // first line is line 1; a continued line counts.
  EXPECT_EQ(seen, (std::vector<std::string>{"493@1", "\"16F84.BAS\"@1", "NL@0", "517:A@1", "NL@1",
                                            "517:B@2", "517:C@3", "NL@3", "NL@4", "NL@5"}));
}

TEST_F(ScannerTest, EndOfFileInComment) {
  // The compiler's scanner ends every file with a line end.
  EXPECT_EQ(Scan("A ' last line", 1), "517:A NL");
  // Without that line end the comment never ends: a fatal error.
  TokenScanner base(job, symbols.names, Open("A\n' last line"), nullptr, 256);
  EXPECT_EQ(base.NextToken(), NEWNAME);
  EXPECT_EQ(base.NextToken(), '\n');
  EXPECT_THROW(base.NextToken(), CompileAbort);
  EXPECT_EQ(Messages(), "\nFATAL ERROR Line 2: End of file in comment.\n");
}

TEST_F(ScannerTest, InputUnputAndSkipPast) {
  SourceScanner scanner(job, symbols.names, Open("ASM abc\nX=1 a**/cd*/Y"), nullptr, 256);
  EXPECT_EQ(scanner.NextToken(), ASM);
  EXPECT_STREQ(scanner.Text(), "ASM");
  EXPECT_EQ(scanner.Input(), ' ');
  EXPECT_EQ(scanner.Input(), 'a');
  EXPECT_EQ(scanner.Unput('Z'), 'Z');
  EXPECT_STREQ(scanner.Text(), "ASM");  // the token's text stays intact
  EXPECT_EQ(scanner.NextToken(), NEWNAME);
  EXPECT_STREQ(scanner.Text(), "Zbc");
  // A newline read raw counts, one pushed back does not.
  EXPECT_EQ(scanner.Input(), '\n');
  EXPECT_EQ(scanner.nLine, 2);
  scanner.Unput('\n');
  EXPECT_EQ(scanner.nLine, 1);
  EXPECT_EQ(scanner.NextToken(), '\n');
  EXPECT_EQ(scanner.NextToken(), NEWNAME);
  EXPECT_EQ(scanner.nLine, 2);
  // The X token's read-ahead ('=') is delivered first; SkipPast restarts
  // a partial match ("*" then "c").
  scanner.SkipPast("1 a");
  scanner.SkipPast("*/");
  EXPECT_EQ(scanner.Input(), 'c');
  EXPECT_EQ(scanner.NextToken(), NEWNAME);
  EXPECT_STREQ(scanner.Text(), "d");
  EXPECT_EQ(scanner.NextToken(), MULMID);
  EXPECT_EQ(scanner.NextToken(), NEWNAME);
  EXPECT_EQ(scanner.NextToken(), '\n');
  EXPECT_EQ(scanner.NextToken(), 0);
  EXPECT_EQ(scanner.Input(), -1);
  EXPECT_EQ(scanner.NextToken(), 0);
}

TEST_F(ScannerTest, PushBackOverflowDropsTheCharacter) {
  FILE* fpOut = tmpfile();
  TokenScanner scanner(job, symbols.names, Open("AB CD"), fpOut, 4);
  EXPECT_EQ(scanner.NextToken(), NEWNAME);  // "AB" with the blank read ahead
  scanner.Unput('x');
  scanner.Unput('y');  // the buffer holds four characters: dropped
  EXPECT_EQ(StreamText(fpOut), "1: Push-back buffer overflow\n");
  EXPECT_EQ(scanner.NextToken(), NEWNAME);
  EXPECT_STREQ(scanner.Text(), "x");
  fclose(fpOut);
}

}  // namespace
