// The message reporter: owns the assembly output stream with its small
// writers, and reports warnings, errors and fatal errors to the error stream.
#pragma once

#include <cstdarg>
#include <cstdio>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#define KZL_PRINTF(f, a) __attribute__((format(printf, f, a)))

// A source file read once for its line texts: the whole text and where each
// line starts, so that every source comment is a lookup instead of a read
// of the file from its start.
struct SourceLines {
  std::string sText;
  std::vector<size_t> lineStarts;  // offset of line n (from 1) at [n - 1]
};

struct CompileJob;

// What the reporter keeps between reports; a fresh value is the state of a
// compile that has reported nothing.
struct ReportState {
  FILE* fpOut = nullptr;  // assembly text; null means standard output
  FILE* fpErr = nullptr;  // messages; null means standard output
  int nErrorLimit = 20;
  int nErrors = 0;
  int nWarnings = 0;
  // A report on standard output whose line has not been ended yet (every
  // report starts with a newline and leaves its own line open).
  bool bConsoleLineOpen = false;
  // The line indexes of the sources read for comments and echoes, by the
  // open file they belong to (every source stays open until the compile ends).
  std::map<const FILE*, SourceLines> sourceLines;
  // A note waiting for the first error reported at its file and line, and
  // the notes shown so far (each is shown once, whichever pass reports).
  std::string sNoteFile;
  int nNoteLine = 0;
  std::string sNoteText;
  std::set<std::string> shownNotes;
  // The file and line of the error reported last, while nothing else has
  // been reported after it: a note for that line found only afterwards
  // (the parser may report before it reads the token that tells the
  // cause) is still shown under it.
  std::string sLastErrorFile;
  int nLastErrorLine = 0;
  // The line where the parser last met a syntax error: notes are shown
  // only under errors of such a line, not under errors of meaning.
  std::string sSyntaxFile;
  int nSyntaxLine = 0;
};

// Thrown by the fatal reports; the compile entry catches it, closes the
// job's files and returns. Nothing between the fatal point and the entry runs.
struct CompileAbort {};

// A fatal fault found where no reporter is at hand (a broken tree, an
// operator without a name): it unwinds to the compile entry, which reports
// it as a fatal error of its compile.
struct FatalFault : CompileAbort {
  std::string sMessage;
};
[[noreturn]] void ThrowFatal(const char* fmt, ...) KZL_PRINTF(1, 2);

// The reporter of one compile: every message and every byte of assembly
// text of the compile goes through it. Its job (whose pass and verbose flag
// decide the pass-2 errors) is fixed when it is made; assigning a fresh
// reporter to it clears its state and keeps its job. Without a job the
// pass-2 errors are reported, without the echo.
struct Reporter : ReportState {
  explicit Reporter(const CompileJob* pJob = nullptr) : pJob(pJob) {}
  Reporter(const Reporter&) = delete;
  Reporter& operator=(const Reporter& other) {
    ReportState::operator=(other);
    return *this;
  }

  FILE* SetOutput(FILE* fp);
  FILE* SetErrorStream(FILE* fp);

  // Writers of assembly text.
  int Write(const char* fmt, ...) KZL_PRINTF(2, 3);
  int WriteText(const char* text);
  int WriteText(std::string_view text);
  int WriteIndented(const char* fmt, ...) KZL_PRINTF(2, 3);
  int WriteComment(const char* fmt, ...) KZL_PRINTF(2, 3);
  // "L%05d" of a generated label; with bWithMacro the LABEL?L call before it
  // (the caller records the macro as used).
  int WriteLabel(int nLabel, bool bWithMacro);
  int WriteHexValue(unsigned wValue);
  int WriteComma();
  int NewLines(int n);
  int Tabs(int n);
  int Console(const char* fmt, ...) const KZL_PRINTF(2, 3);

  // Diagnostics.
  int Warning(const char* fmt, ...) KZL_PRINTF(2, 3);
  int WarningLine(int nLine, const char* fmt, ...) KZL_PRINTF(3, 4);
  int WarningFileLine(int nLine, const char* pszFile, const char* fmt, ...) KZL_PRINTF(4, 5);
  int Error(const char* fmt, ...) KZL_PRINTF(2, 3);
  int ErrorLine(int nLine, const char* fmt, ...) KZL_PRINTF(3, 4);
  int ErrorFileLine(int nLine, const char* pszFile, const char* fmt, ...) KZL_PRINTF(4, 5);
  // ErrorFileLine, and in verbose mode the line itself (read from fpSource)
  // on the console. Its callers report in the second parse pass or later:
  // the first pass reads the same text.
  int ErrorWithEcho(FILE* fpSource, int nLine, const char* pszFile, const char* fmt, ...) KZL_PRINTF(5, 6);
  // Notes: one more line about the cause of an error, not counted as an
  // error or warning. NoteForLine keeps the note until an error is reported
  // at that file and line and shows it right under that error. A note for
  // another line replaces it; a second note for the same line does not (the
  // first cause found on a line is named). An empty text drops the note.
  int Note(const char* fmt, ...) KZL_PRINTF(2, 3);
  void NoteForLine(const char* pszFile, int nLine, const std::string& sText);
  void MarkSyntaxErrorLine(const char* pszFile, int nLine);
  [[noreturn]] void Fatal(const char* fmt, ...) KZL_PRINTF(2, 3);
  [[noreturn]] void FatalLine(int nLine, const char* fmt, ...) KZL_PRINTF(3, 4);
  [[noreturn]] void FatalFileLine(int nLine, const char* pszFile, const char* fmt, ...) KZL_PRINTF(4, 5);
  [[noreturn]] void OutOfMemory();
  [[noreturn]] void OutOfMemoryLine(int nLine);

  // Ends the console line a report left open, so the console output ends
  // with a line end.
  void EndConsoleLine();

  // Source-line readers: the -c comment and the echo after pass-2 errors.
  void ListSourceLine(FILE* fpSource, int nLine, const char* pszName);
  void EchoSourceLine(FILE* fpSource, int nLine);

 private:
  FILE* OutStream() const { return fpOut ? fpOut : stdout; }
  FILE* ErrStream() const { return fpErr ? fpErr : stdout; }
  void WriteLine(const char* pszPrefix, const char* fmt, va_list ap);
  void Report(const char* prefix, const char* fmt, va_list ap);
  // An error with file name and line: reported, noted, counted.
  void ErrorAt(int nLine, const char* pszFile, const char* fmt, va_list ap);
  void CountError();
  [[noreturn]] void Abort();
  void RememberError(const char* pszFile, int nLine);
  bool ShowNoteFor(const char* pszFile, int nLine);
  const SourceLines& LinesOf(FILE* fp);
  std::string ReadSourceLine(FILE* fp, int nLine);

  const CompileJob* pJob;
};
