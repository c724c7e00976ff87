// The reporter's line formats, counts, error limit and source-line readers.
#include <gtest/gtest.h>

#include <string>

#include "compile_fixture.h"
#include "base/compile_job.h"
#include "base/reporter.h"
#include "support/test_support.h"
#include "syntax/symbols.h"

namespace {

// Captures what the reporter writes into two temporary files.
using ReporterTest = CompileTest;

TEST_F(ReporterTest, NinePrefixes) {
  job.report.Warning("w%d", 1);
  job.report.WarningLine(7, "w2");
  job.report.WarningFileLine(8, "F.BAS", "w3");
  job.report.Error("e1");
  job.report.ErrorLine(9, "e2");
  job.report.ErrorFileLine(10, "F.BAS", "e3");
  // Messages begin with a line end and do not close with one, so the next message completes the
  // line. Only the fatal ones below end their own line.
  EXPECT_EQ(StreamText(fpErr),
            "\nWARNING: w1\nWARNING Line 7: w2\nF.BAS\tWARNING Line 8: w3"
            "\nERROR: e1\nERROR Line 9: e2\nF.BAS\tERROR Line 10: e3");
  EXPECT_EQ(job.report.nWarnings, 3);
  EXPECT_EQ(job.report.nErrors, 3);
  // A fatal message is written and counted before the exception leaves, so the three calls bring
  // nErrors from 3 to 6.
  EXPECT_THROW(job.report.FatalFileLine(3, "G.BAS", "boom"), CompileAbort);
  EXPECT_THROW(job.report.FatalLine(4, "x"), CompileAbort);
  EXPECT_THROW(job.report.Fatal("y"), CompileAbort);
  // The search for G.BAS skips the six messages already compared above.
  EXPECT_EQ(StreamText(fpErr).substr(StreamText(fpErr).find("G.BAS")),
            "G.BAS\tFATAL ERROR Line 3: boom\n\nFATAL ERROR Line 4: x\n\nFATAL ERROR: y\n");
  EXPECT_EQ(job.report.nErrors, 6);
}

TEST_F(ReporterTest, TwentyFirstErrorIsFatal) {
  for (int i = 1; i <= 20; i++) job.report.Error("e%d", i);
  EXPECT_EQ(job.report.nErrors, 20);
  EXPECT_THROW(job.report.Error("e21"), CompileAbort);
  // Error 21 is counted, then the fatal error it sets off counts itself: 21 + 1 = 22. The text
  // still says 21, the number at the time it was written.
  EXPECT_EQ(job.report.nErrors, 22);
  std::string s = StreamText(fpErr);
  EXPECT_NE(s.find("\nERROR: e21\nFATAL ERROR: Too many errors. (21)\n"), std::string::npos);
}

// The echo shows the line in verbose mode only, after the error.
TEST_F(ReporterTest, ErrorWithEchoShowsTheLineWhenVerbose) {
  FILE* fpSrc = tmpfile();
  fputs("first\nsecond\nthird\n", fpSrc);
  // The echo goes to stdout and the error to the error stream, so each is caught separately. The
  // capture spans both calls to show that the first, not verbose, prints nothing.
  testing::internal::CaptureStdout();
  EXPECT_EQ(job.report.ErrorWithEcho(fpSrc, 2, "A.BAS", "late"), -1);
  job.wFlags = CF_VERBOSE;
  EXPECT_EQ(job.report.ErrorWithEcho(fpSrc, 3, "A.BAS", "later"), -1);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "\nLine 00003:\tthird");
  EXPECT_EQ(StreamText(fpErr), "\nA.BAS\tERROR Line 2: late\nA.BAS\tERROR Line 3: later");
  EXPECT_EQ(job.report.nErrors, 2);
  fclose(fpSrc);
}

TEST_F(ReporterTest, HexValuesAndLabels) {
  job.report.WriteHexValue(255);
  job.report.WriteComma();
  job.report.WriteHexValue(256);
  job.report.WriteComma();
  job.report.WriteHexValue(65535);
  job.report.WriteComma();
  job.report.WriteHexValue(0);
  job.report.WriteLabel(12, true);
  job.report.Write("|");
  job.report.WriteLabel(12, false);
  job.report.WriteIndented("X%d", 1);
  job.report.WriteComment("c");
  job.report.NewLines(2);
  job.report.Tabs(1);
  // A value up to 255 gets two hex digits and a larger one four, with a 0 in front so that the
  // number starts with a digit: 255 is 0FFh, 256 is 00100h. WriteLabel puts the LABEL?L macro
  // before the name only when its second argument is true.
  EXPECT_EQ(StreamText(fpOut), "0FFh, 00100h, 0FFFFh, 000h\tLABEL?L\tL00012|L00012\n\tX1\n; c\n\n\t");
}

TEST_F(ReporterTest, ListSourceLineCutsAndKeepsPosition) {
  FILE* fpSrc = tmpfile();
  std::string sLong(300, 'x');
  fputs(("first\nsecond\n" + sLong + "\nlast").c_str(), fpSrc);
  // A position in the middle of a line, which the listing must restore, since the file may still
  // be being read by its caller.
  fseek(fpSrc, 3, SEEK_SET);
  job.report.ListSourceLine(fpSrc, 2, "A.BAS");
  EXPECT_EQ(ftell(fpSrc), 3);
  job.report.ListSourceLine(fpSrc, 4, "A.BAS");  // last line without a line end
  job.report.ListSourceLine(fpSrc, 9, "A.BAS");  // past the end: empty text
  std::string sName30(30, 'N');
  job.report.ListSourceLine(fpSrc, 3, sName30.c_str());
  // Short names are padded to a fixed column, while the 30-character name is written whole and
  // pushes the rest along. Of the 300 x only 210 come out in that line.
  std::string sExpect = "\n; A.BAS                    \t00002\tsecond"
                        "\n; A.BAS                    \t00004\tlast"
                        "\n; A.BAS                    \t00009\t"
                        "\n; " + sName30 + "\t00003\t" + std::string(210, 'x');
  EXPECT_EQ(StreamText(fpOut), sExpect);
  fclose(fpSrc);
}

}  // namespace
