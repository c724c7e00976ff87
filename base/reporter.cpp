// The message reporter. Every report starts with a newline and one of its
// prefixes; errors are counted against the limit, fatal errors leave the
// passes by throwing CompileAbort back to the compile entry.
#include "base/reporter.h"

#include <algorithm>
#include <cstdarg>
#include <cstring>
#include <string>

#include "base/asm_names.h"
#include "base/compile_job.h"
#include "base/file_search.h"

ReporterState Reporter;

static FILE* OutStream() { return Reporter.fpOut ? Reporter.fpOut : stdout; }
static FILE* ErrStream() { return Reporter.fpErr ? Reporter.fpErr : stdout; }

void ResetReporter() { Reporter = ReporterState(); }

void SetReportJob(const CompileJob* pJob) { Reporter.pJob = pJob; }

FILE* SetOutput(FILE* fp) {
  FILE* fpOld = OutStream();
  Reporter.fpOut = fp;
  return fpOld;
}

FILE* SetErrorStream(FILE* fp) {
  FILE* fpOld = ErrStream();
  Reporter.fpErr = fp;
  return fpOld;
}

/* ---- writers of assembly text ---- */

int Write(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vfprintf(OutStream(), fmt, ap);
  va_end(ap);
  return 0;
}

int WriteText(const char* text) {
  fputs(text, OutStream());
  return 0;
}

// A new assembly line: its prefix, then the formatted text.
static void WriteLine(const char* pszPrefix, const char* fmt, va_list ap) {
  fputs(pszPrefix, OutStream());
  vfprintf(OutStream(), fmt, ap);
}

int WriteIndented(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  WriteLine("\n\t", fmt, ap);
  va_end(ap);
  return 0;
}

int WriteComment(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  WriteLine("\n; ", fmt, ap);
  va_end(ap);
  return 0;
}

int WriteLabel(int nLabel, int bWithMacro) {
  if (bWithMacro) fputs("\tLABEL?L\t", OutStream());
  fputs(AsmLabel(nLabel).c_str(), OutStream());
  return 0;
}

int WriteHexValue(unsigned wValue) {
  fputs(AsmHex(wValue).c_str(), OutStream());
  return 0;
}

int WriteComma() {
  fputs(", ", OutStream());
  return 0;
}

int NewLines(int n) {
  for (int i = 0; i < n; i++) fputc('\n', OutStream());
  return 0;
}

int Tabs(int n) {
  for (int i = 0; i < n; i++) fputc('\t', OutStream());
  return 0;
}

int Console(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  vfprintf(stdout, fmt, ap);
  va_end(ap);
  fflush(stdout);
  return 0;
}

/* ---- diagnostics ---- */

// One report: newline, prefix, message. The file and line parts of the
// prefix are filled in by the caller's format.
static void Report(const char* prefix, const char* fmt, va_list ap) {
  Reporter.nLastErrorLine = 0;
  FILE* fp = ErrStream();
  fputc('\n', fp);
  fputs(prefix, fp);
  vfprintf(fp, fmt, ap);
  fflush(fp);
  Reporter.bConsoleLineOpen = fp == stdout;
}

void EndConsoleLine() {
  if (!Reporter.bConsoleLineOpen) return;
  fputc('\n', stdout);
  fflush(stdout);
  Reporter.bConsoleLineOpen = false;
}

static std::string FileLinePrefix(const char* pszFile, const char* what, int nLine) {
  char szLine[32];
  snprintf(szLine, sizeof szLine, "%d", nLine);
  return std::string(pszFile ? pszFile : "") + "\t" + what + " Line " + szLine + ": ";
}

static std::string LinePrefix(const char* what, int nLine) {
  char szLine[32];
  snprintf(szLine, sizeof szLine, "%d", nLine);
  return std::string(what) + " Line " + szLine + ": ";
}

// Counts an error and ends the compile after the limit.
static void CountError() {
  Reporter.nErrors++;
  if (Reporter.nErrors > Reporter.nErrorLimit) Fatal("Too many errors. (%d)", Reporter.nErrors);
}

[[noreturn]] static void Abort() {
  fputc('\n', ErrStream());
  Reporter.bConsoleLineOpen = false;
  fflush(ErrStream());
  throw CompileAbort();
}

int Warning(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  Report("WARNING: ", fmt, ap);
  va_end(ap);
  Reporter.nWarnings++;
  return 0;
}

int WarningLine(int nLine, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  Report(LinePrefix("WARNING", nLine).c_str(), fmt, ap);
  va_end(ap);
  Reporter.nWarnings++;
  return 0;
}

int WarningFileLine(int nLine, const char* pszFile, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  Report(FileLinePrefix(pszFile, "WARNING", nLine).c_str(), fmt, ap);
  va_end(ap);
  Reporter.nWarnings++;
  return 0;
}

int Note(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  Report("NOTE: ", fmt, ap);
  va_end(ap);
  return 0;
}

static void RememberError(const char* pszFile, int nLine) {
  Reporter.sLastErrorFile = pszFile ? pszFile : "";
  Reporter.nLastErrorLine = nLine;
}

// Shows the waiting note under an error just reported at its file and
// line; false when there is none for that line.
static bool ShowNoteFor(const char* pszFile, int nLine) {
  if (Reporter.sNoteText.empty() || nLine != Reporter.nNoteLine || nLine != Reporter.nSyntaxLine) return false;
  std::string sFile = pszFile ? pszFile : "";
  if (sFile != Reporter.sNoteFile || sFile != Reporter.sSyntaxFile) return false;
  std::string sPrefix = FileLinePrefix(pszFile, "NOTE", nLine);
  if (Reporter.shownNotes.insert(sPrefix + Reporter.sNoteText).second) {
    FILE* fp = ErrStream();
    fprintf(fp, "\n%s%s", sPrefix.c_str(), Reporter.sNoteText.c_str());
    fflush(fp);
  }
  Reporter.sNoteText.clear();
  Reporter.nLastErrorLine = 0;
  return true;
}

void MarkSyntaxErrorLine(const char* pszFile, int nLine) {
  Reporter.sSyntaxFile = pszFile ? pszFile : "";
  Reporter.nSyntaxLine = nLine;
}

void NoteForLine(const char* pszFile, int nLine, const std::string& sText) {
  std::string sFile = pszFile ? pszFile : "";
  bool bSameLine = nLine == Reporter.nNoteLine && sFile == Reporter.sNoteFile;
  if (bSameLine && !Reporter.sNoteText.empty() && !sText.empty()) return;
  Reporter.sNoteFile = sFile;
  Reporter.nNoteLine = nLine;
  Reporter.sNoteText = sText;
  if (nLine > 0 && nLine == Reporter.nLastErrorLine && sFile == Reporter.sLastErrorFile) ShowNoteFor(pszFile, nLine);
}

int Error(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  Report("ERROR: ", fmt, ap);
  va_end(ap);
  CountError();
  return -1;
}

int ErrorLine(int nLine, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  Report(LinePrefix("ERROR", nLine).c_str(), fmt, ap);
  va_end(ap);
  CountError();
  return -1;
}

int ErrorFileLine(int nLine, const char* pszFile, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  Report(FileLinePrefix(pszFile, "ERROR", nLine).c_str(), fmt, ap);
  va_end(ap);
  // One note at most under an error.
  if (!ShowNoteFor(pszFile, nLine)) RememberError(pszFile, nLine);
  CountError();
  return -1;
}

int ErrorPass2(FILE* fpSource, int nLine, const char* pszFile, const char* fmt, ...) {
  const CompileJob* pJob = Reporter.pJob;
  if (pJob && pJob->nPass < 1) return 0;
  va_list ap;
  va_start(ap, fmt);
  Report(FileLinePrefix(pszFile, "ERROR", nLine).c_str(), fmt, ap);
  va_end(ap);
  // One note at most under an error.
  if (!ShowNoteFor(pszFile, nLine)) RememberError(pszFile, nLine);
  CountError();
  if (pJob && (pJob->wFlags & CF_VERBOSE)) EchoSourceLine(fpSource, nLine);
  return -1;
}

void Fatal(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  Report("FATAL ERROR: ", fmt, ap);
  va_end(ap);
  Reporter.nErrors++;
  Abort();
}

void FatalLine(int nLine, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  Report(LinePrefix("FATAL ERROR", nLine).c_str(), fmt, ap);
  va_end(ap);
  Reporter.nErrors++;
  Abort();
}

void FatalFileLine(int nLine, const char* pszFile, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  Report(FileLinePrefix(pszFile, "FATAL ERROR", nLine).c_str(), fmt, ap);
  va_end(ap);
  Reporter.nErrors++;
  Abort();
}

void OutOfMemory() { Fatal("Out of Memory."); }

void OutOfMemoryLine(int nLine) { FatalLine(nLine, "Out of Memory."); }

/* ---- source-line readers ---- */

// The line index of an open file, read whole (from its start, its position
// kept) the first time one of its lines is asked for.
static const SourceLines& LinesOf(FILE* fp) {
  auto [it, bNew] = Reporter.sourceLines.try_emplace(fp);
  SourceLines& lines = it->second;
  if (!bNew) return lines;
  long nPos = ftell(fp);
  rewind(fp);
  lines.sText = ReadStream(fp);
  if (nPos >= 0) fseek(fp, nPos, SEEK_SET);
  // A text that ends without a line end still has its last line.
  for (size_t at = 0; at < lines.sText.size(); at = lines.sText.find('\n', at) + 1) {
    lines.lineStarts.push_back(at);
    if (lines.sText.find('\n', at) == std::string::npos) break;
  }
  return lines;
}

// Line nLine (counted from 1) of an open file, however long; an empty text
// when the file ends first. The byte-order mark the scanner skips is no part
// of the first line.
static std::string ReadSourceLine(FILE* fp, int nLine) {
  if (!fp || nLine <= 0) return std::string();
  const SourceLines& lines = LinesOf(fp);
  if ((size_t)nLine > lines.lineStarts.size()) return std::string();
  size_t at = lines.lineStarts[(size_t)nLine - 1];
  size_t end = lines.sText.find('\n', at);
  if (nLine == 1 && lines.sText.compare(0, 3, "\xEF\xBB\xBF") == 0) at = std::min(at + 3, end);
  return lines.sText.substr(at, (end == std::string::npos ? lines.sText.size() : end) - at);
}

void ListSourceLine(FILE* fpSource, int nLine, const char* pszName) {
  if (!pszName) pszName = "";
  std::string sText = ReadSourceLine(fpSource, nLine);
  int nKeep = 240 - std::max<int>(25, (int)strlen(pszName));
  if (nKeep < 0) nKeep = 0;
  if ((int)sText.size() > nKeep) sText.resize(nKeep);
  WriteComment("%-25s\t%05d\t%s", pszName, nLine, sText.c_str());
}

void EchoSourceLine(FILE* fpSource, int nLine) {
  std::string sText = ReadSourceLine(fpSource, nLine);
  if (sText.size() > 255) sText.resize(255);  // the echo shows a line's first 255 characters
  Console("\nLine %05d:\t%s", nLine, sText.c_str());
}
