// Source files: the include-directory search and the raw readers.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "compile_fixture.h"
#include "base/compile_job.h"
#include "base/file_search.h"
#include "base/platform.h"
#include "base/reporter.h"
#include "lex/raw_text.h"
#include "lex/scanner.h"
#include "support/test_support.h"
#include "syntax/symbols.h"
#include "syntax/tokens.h"

namespace {

TEST(FindSourceFile, SearchOrderExtensionAndCase) {
  TempDir tmp;
  for (const char* pszDir : {"d1", "d2", "d3"}) std::filesystem::create_directory(tmp.File(pszDir));
  WriteFile(tmp.File("d2/DEFS.BAS"), "");
  WriteFile(tmp.File("d3/DEFS.BAS"), "");
  WriteFile(tmp.File("d3/LIB.INC"), "");
  WriteFile(tmp.File("d3/Mixed.bas"), "");
  WriteFile(tmp.File("d3/MIXED.BAS"), "");
  CompileJob job;
  job.ppszIncludeDirs = {tmp.File("d1/"), tmp.File("d2/"), tmp.File("d3/")};
  job.nIncludeDirs = 3;

  std::string s = "DEFS";  // the first directory that has it wins
  EXPECT_EQ(FindSourceFile(s, job), 0);
  EXPECT_EQ(s, tmp.File("d2/DEFS.BAS"));
  s = "LIB.INC";  // an extension given is kept
  EXPECT_EQ(FindSourceFile(s, job), 0);
  EXPECT_EQ(s, tmp.File("d3/LIB.INC"));
  s = "MIXED";  // the exact name wins over a case-insensitive match
  EXPECT_EQ(FindSourceFile(s, job), 0);
  EXPECT_EQ(s, tmp.File("d3/MIXED.BAS"));
  WriteFile(tmp.File("d1/defs.bas"), "");  // now an earlier directory matches by case
  s = "DEFS";
  EXPECT_EQ(FindSourceFile(s, job), 0);
  EXPECT_EQ(s, tmp.File("d1/defs.bas"));
  s = "NOPE";  // not found: the name stays as written
  EXPECT_EQ(FindSourceFile(s, job), 1);
  EXPECT_EQ(s, "NOPE");
  job.nIncludeDirs = 1;  // only the counted directories are searched
  s = "LIB.INC";
  EXPECT_EQ(FindSourceFile(s, job), 1);
  // A name with a directory is not searched: a full path, found or not.
  s = "sub/../sub/DEFS";
  EXPECT_EQ(FindSourceFile(s, job), 0);
  EXPECT_EQ(s, CurrentDirectory() + "sub/DEFS.BAS");
}

// The raw readers work on the scanner's characters right after its last token.
class RawReaderTest : public CompileTest {
 protected:
  void SetUp() override { job.nPass = 1; }
  void TearDown() override {
    for (FILE* fp : files) fclose(fp);
  }
  FILE* Open(const std::string& sText) {
    FILE* fp = tmpfile();
    fwrite(sText.data(), 1, sText.size(), fp);
    rewind(fp);
    files.push_back(fp);
    return fp;
  }
  std::vector<FILE*> files;
};

TEST_F(RawReaderTest, BlockEndsAtTheTerminatorAnywhere) {
  SourceScanner scanner(job, symbols.names, Open("ASM\n movwf x ; \"EendAsm\nX\nASM\n abc"), nullptr, 256);
  std::string s;
  ASSERT_EQ(scanner.NextToken(), ASM);
  EXPECT_EQ(ReadBlockUntil("ENDASM", s, 8192, scanner), 14);
  EXPECT_EQ(s, "\n movwf x ; \"E");
  EXPECT_EQ(scanner.nLine, 2);
  EXPECT_EQ(scanner.NextToken(), '\n');
  EXPECT_EQ(scanner.NextToken(), NEWNAME);
  EXPECT_EQ(scanner.NextToken(), '\n');
  EXPECT_EQ(scanner.NextToken(), ASM);
  // The end of the input first: an error at the block's first line, the text kept.
  EXPECT_EQ(ReadBlockUntil("ENDASM", s, 8192, scanner), 6);
  EXPECT_EQ(s, "\n abc\n");
  EXPECT_EQ(StreamText(fpErr), "\nT.BAS\tERROR Line 4: End of file in ASM block");
  EXPECT_EQ(job.report.nErrors, 1);
}

TEST_F(RawReaderTest, BlockSizeLimit) {
  std::string s;
  SourceScanner fits(job, symbols.names, Open(std::string(8184, 'a') + "endasm"), nullptr, 256);
  EXPECT_EQ(ReadBlockUntil("ENDASM", s, 8192, fits), 8184);
  for (const std::string& sText : {std::string(8185, 'a') + "ENDASM", std::string(9000, 'a')}) {
    SourceScanner scanner(job, symbols.names, Open(sText), nullptr, 256);
    EXPECT_THROW(ReadBlockUntil("ENDASM", s, 8192, scanner), CompileAbort);
  }
  EXPECT_EQ(StreamText(fpErr), "\nT.BAS\tFATAL ERROR Line 1: Block overflow for ENDASM.\n"
                            "\nT.BAS\tFATAL ERROR Line 1: Block overflow for ENDASM.\n");
}

TEST_F(RawReaderTest, LineStopsBeforeCommentOrLineEnd) {
  SourceScanner scanner(job, symbols.names, Open("@ movlw 1 ' load\nDEFINE OSC 4\n"), nullptr, 256);
  std::string s;
  ASSERT_EQ(scanner.NextToken(), '@');
  EXPECT_EQ(ReadUntilChars("'\n", s, 1024, scanner, "@"), 9);
  EXPECT_EQ(s, " movlw 1 ");
  EXPECT_EQ(scanner.NextToken(), '\n');  // the comment is skipped as usual
  EXPECT_EQ(scanner.nLine, 1);
  ASSERT_EQ(scanner.NextToken(), DEFINE);
  EXPECT_EQ(ReadUntilChars("'\n", s, 2048, scanner, "DEFINE"), 6);
  EXPECT_EQ(s, " OSC 4");
  EXPECT_EQ(scanner.NextToken(), '\n');
  EXPECT_EQ(scanner.nLine, 2);
  EXPECT_EQ(StreamText(fpErr), "");
}

TEST_F(RawReaderTest, LineLimitsAndEndOfInput) {
  std::string s;
  SourceScanner fits(job, symbols.names, Open("@" + std::string(1023, 'x') + "\n"), nullptr, 256);
  fits.NextToken();
  EXPECT_EQ(ReadUntilChars("'\n", s, 1024, fits, "@"), 1023);
  SourceScanner tooLong(job, symbols.names, Open("@" + std::string(1024, 'x') + "\n"), nullptr, 256);
  tooLong.NextToken();
  EXPECT_THROW(ReadUntilChars("'\n", s, 1024, tooLong, "@"), CompileAbort);
  // Only a scanner without the end-of-file line end can run out of input.
  TokenScanner base(job, symbols.names, Open("@ abc"), nullptr, 256);
  base.NextToken();
  EXPECT_EQ(ReadUntilChars("'\n", s, 1024, base, "@"), 4);
  EXPECT_EQ(s, " abc");
  EXPECT_EQ(StreamText(fpErr),
            "\nT.BAS\tFATAL ERROR Line 1: Source block too large for buffer for command @.\n"
            "\nT.BAS\tERROR Line 1: End of file in ASM block.");
}

}  // namespace
