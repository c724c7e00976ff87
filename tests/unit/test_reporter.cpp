// The reporter's line formats, counts, error limit and source-line readers.
#include <gtest/gtest.h>

#include <string>

#include "base/compile_job.h"
#include "base/reporter.h"
#include "support/test_support.h"
#include "syntax/symbols.h"

namespace {

// Captures what the reporter writes into two temporary files.
class ReporterTest : public ::testing::Test {
 protected:
  // The compile job of the test; the reporter reports for it.
  CompileJob job;
  void SetUp() override {
    ResetReporter();
    SetReportJob(&job);
    job = CompileJob();
    fpOut = tmpfile();
    fpErr = tmpfile();
    SetOutput(fpOut);
    SetErrorStream(fpErr);
  }
  void TearDown() override {
    ResetReporter();
    fclose(fpOut);
    fclose(fpErr);
  }
  FILE* fpOut = nullptr;
  FILE* fpErr = nullptr;
};

TEST_F(ReporterTest, NinePrefixes) {
  Warning("w%d", 1);
  WarningLine(7, "w2");
  WarningFileLine(8, "F.BAS", "w3");
  Error("e1");
  ErrorLine(9, "e2");
  ErrorFileLine(10, "F.BAS", "e3");
  EXPECT_EQ(StreamText(fpErr),
            "\nWARNING: w1\nWARNING Line 7: w2\nF.BAS\tWARNING Line 8: w3"
            "\nERROR: e1\nERROR Line 9: e2\nF.BAS\tERROR Line 10: e3");
  EXPECT_EQ(Reporter.nWarnings, 3);
  EXPECT_EQ(Reporter.nErrors, 3);
  EXPECT_THROW(FatalFileLine(3, "G.BAS", "boom"), CompileAbort);
  EXPECT_THROW(FatalLine(4, "x"), CompileAbort);
  EXPECT_THROW(Fatal("y"), CompileAbort);
  EXPECT_EQ(StreamText(fpErr).substr(StreamText(fpErr).find("G.BAS")),
            "G.BAS\tFATAL ERROR Line 3: boom\n\nFATAL ERROR Line 4: x\n\nFATAL ERROR: y\n");
  EXPECT_EQ(Reporter.nErrors, 6);
}

TEST_F(ReporterTest, TwentyFirstErrorIsFatal) {
  for (int i = 1; i <= 20; i++) Error("e%d", i);
  EXPECT_EQ(Reporter.nErrors, 20);
  EXPECT_THROW(Error("e21"), CompileAbort);
  EXPECT_EQ(Reporter.nErrors, 22);
  std::string s = StreamText(fpErr);
  EXPECT_NE(s.find("\nERROR: e21\nFATAL ERROR: Too many errors. (21)\n"), std::string::npos);
}

TEST_F(ReporterTest, ErrorPass2IsSilentInPass1) {
  job.nPass = 0;
  EXPECT_EQ(ErrorPass2(nullptr, 3, "A.BAS", "late"), 0);
  EXPECT_EQ(StreamText(fpErr), "");
  EXPECT_EQ(Reporter.nErrors, 0);
  job.nPass = 1;
  EXPECT_EQ(ErrorPass2(nullptr, 3, "A.BAS", "late"), -1);
  EXPECT_EQ(StreamText(fpErr), "\nA.BAS\tERROR Line 3: late");
  EXPECT_EQ(Reporter.nErrors, 1);
}

TEST_F(ReporterTest, HexValuesAndLabels) {
  MainSymbols.Clear();
  WriteHexValue(255);
  WriteComma();
  WriteHexValue(256);
  WriteComma();
  WriteHexValue(65535);
  WriteComma();
  WriteHexValue(0);
  WriteLabel(12, 1);
  Write("|");
  WriteLabel(12, 0);
  WriteIndented("X%d", 1);
  WriteComment("c");
  NewLines(2);
  Tabs(1);
  EXPECT_EQ(StreamText(fpOut), "0FFh, 00100h, 0FFFFh, 000h\tLABEL?L\tL00012|L00012\n\tX1\n; c\n\n\t");
  MainSymbols.Clear();
}

TEST_F(ReporterTest, ListSourceLineCutsAndKeepsPosition) {
  FILE* fpSrc = tmpfile();
  std::string sLong(300, 'x');
  fputs(("first\nsecond\n" + sLong + "\nlast").c_str(), fpSrc);
  fseek(fpSrc, 3, SEEK_SET);
  ListSourceLine(fpSrc, 2, "A.BAS");
  EXPECT_EQ(ftell(fpSrc), 3);
  ListSourceLine(fpSrc, 4, "A.BAS");  // last line without a line end
  ListSourceLine(fpSrc, 9, "A.BAS");  // past the end: empty text
  std::string sName30(30, 'N');
  ListSourceLine(fpSrc, 3, sName30.c_str());
  std::string sExpect = "\n; A.BAS                    \t00002\tsecond"
                        "\n; A.BAS                    \t00004\tlast"
                        "\n; A.BAS                    \t00009\t"
                        "\n; " + sName30 + "\t00003\t" + std::string(210, 'x');
  EXPECT_EQ(StreamText(fpOut), sExpect);
  fclose(fpSrc);
}

}  // namespace
