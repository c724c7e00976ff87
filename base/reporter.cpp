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

void ThrowFatal(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  va_list apCopy;
  va_copy(apCopy, ap);
  int nLen = vsnprintf(nullptr, 0, fmt, apCopy);
  va_end(apCopy);
  FatalFault fault;
  fault.sMessage.resize(nLen > 0 ? (size_t)nLen : 0);
  vsnprintf(fault.sMessage.data(), fault.sMessage.size() + 1, fmt, ap);
  va_end(ap);
  throw fault;
}

FILE* Reporter::SetOutput(FILE* fp) {
  FILE* fpOld = OutStream();
  fpOut = fp;
  return fpOld;
}

FILE* Reporter::SetErrorStream(FILE* fp) {
  FILE* fpOld = ErrStream();
  fpErr = fp;
  return fpOld;
}

/* ---- writers of assembly text ---- */

int Reporter::Write(const char* fmt, ...) {
  // Most writes are fixed texts ("\n", "\t"): no formatting for them.
  if (!strchr(fmt, '%')) return WriteText(fmt);
  va_list ap;
  va_start(ap, fmt);
  vfprintf(OutStream(), fmt, ap);
  va_end(ap);
  return 0;
}

int Reporter::WriteText(const char* text) {
  fputs(text, OutStream());
  return 0;
}

int Reporter::WriteText(std::string_view text) {
  fwrite(text.data(), 1, text.size(), OutStream());
  return 0;
}

// A new assembly line: its prefix, then the formatted text.
void Reporter::WriteLine(const char* pszPrefix, const char* fmt, va_list ap) {
  fputs(pszPrefix, OutStream());
  vfprintf(OutStream(), fmt, ap);
}

int Reporter::WriteIndented(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  WriteLine("\n\t", fmt, ap);
  va_end(ap);
  return 0;
}

int Reporter::WriteComment(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  WriteLine("\n; ", fmt, ap);
  va_end(ap);
  return 0;
}

int Reporter::WriteLabel(int nLabel, bool bWithMacro) {
  if (bWithMacro) fputs("\tLABEL?L\t", OutStream());
  fputs(AsmLabel(nLabel).c_str(), OutStream());
  return 0;
}

int Reporter::WriteHexValue(unsigned wValue) {
  fputs(AsmHex(wValue).c_str(), OutStream());
  return 0;
}

int Reporter::WriteComma() {
  fputs(", ", OutStream());
  return 0;
}

int Reporter::NewLines(int n) {
  for (int i = 0; i < n; i++) fputc('\n', OutStream());
  return 0;
}

int Reporter::Tabs(int n) {
  for (int i = 0; i < n; i++) fputc('\t', OutStream());
  return 0;
}

int Reporter::Console(const char* fmt, ...) const {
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
void Reporter::Report(const char* prefix, const char* fmt, va_list ap) {
  nLastErrorLine = 0;
  FILE* fp = ErrStream();
  fputc('\n', fp);
  fputs(prefix, fp);
  vfprintf(fp, fmt, ap);
  fflush(fp);
  bConsoleLineOpen = fp == stdout;
}

void Reporter::EndConsoleLine() {
  if (!bConsoleLineOpen) return;
  fputc('\n', stdout);
  fflush(stdout);
  bConsoleLineOpen = false;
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
void Reporter::CountError() {
  nErrors++;
  if (nErrors > nErrorLimit) Fatal("Too many errors. (%d)", nErrors);
}

void Reporter::Abort() {
  fputc('\n', ErrStream());
  bConsoleLineOpen = false;
  fflush(ErrStream());
  throw CompileAbort();
}

int Reporter::Warning(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  Report("WARNING: ", fmt, ap);
  va_end(ap);
  nWarnings++;
  return 0;
}

int Reporter::WarningLine(int nLine, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  Report(LinePrefix("WARNING", nLine).c_str(), fmt, ap);
  va_end(ap);
  nWarnings++;
  return 0;
}

int Reporter::WarningFileLine(int nLine, const char* pszFile, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  Report(FileLinePrefix(pszFile, "WARNING", nLine).c_str(), fmt, ap);
  va_end(ap);
  nWarnings++;
  return 0;
}

int Reporter::Note(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  Report("NOTE: ", fmt, ap);
  va_end(ap);
  return 0;
}

void Reporter::RememberError(const char* pszFile, int nLine) {
  sLastErrorFile = pszFile ? pszFile : "";
  nLastErrorLine = nLine;
}

// Shows the waiting note under an error just reported at its file and
// line; false when there is none for that line.
bool Reporter::ShowNoteFor(const char* pszFile, int nLine) {
  if (sNoteText.empty() || nLine != nNoteLine || nLine != nSyntaxLine) return false;
  std::string sFile = pszFile ? pszFile : "";
  if (sFile != sNoteFile || sFile != sSyntaxFile) return false;
  std::string sPrefix = FileLinePrefix(pszFile, "NOTE", nLine);
  if (shownNotes.insert(sPrefix + sNoteText).second) {
    FILE* fp = ErrStream();
    fprintf(fp, "\n%s%s", sPrefix.c_str(), sNoteText.c_str());
    fflush(fp);
  }
  sNoteText.clear();
  nLastErrorLine = 0;
  return true;
}

void Reporter::MarkSyntaxErrorLine(const char* pszFile, int nLine) {
  sSyntaxFile = pszFile ? pszFile : "";
  nSyntaxLine = nLine;
}

void Reporter::NoteForLine(const char* pszFile, int nLine, const std::string& sText) {
  std::string sFile = pszFile ? pszFile : "";
  bool bSameLine = nLine == nNoteLine && sFile == sNoteFile;
  if (bSameLine && !sNoteText.empty() && !sText.empty()) return;
  sNoteFile = sFile;
  nNoteLine = nLine;
  sNoteText = sText;
  if (nLine > 0 && nLine == nLastErrorLine && sFile == sLastErrorFile) ShowNoteFor(pszFile, nLine);
}

int Reporter::Error(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  Report("ERROR: ", fmt, ap);
  va_end(ap);
  CountError();
  return -1;
}

int Reporter::ErrorLine(int nLine, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  Report(LinePrefix("ERROR", nLine).c_str(), fmt, ap);
  va_end(ap);
  CountError();
  return -1;
}

void Reporter::ErrorAt(int nLine, const char* pszFile, const char* fmt, va_list ap) {
  Report(FileLinePrefix(pszFile, "ERROR", nLine).c_str(), fmt, ap);
  // One note at most under an error.
  if (!ShowNoteFor(pszFile, nLine)) RememberError(pszFile, nLine);
  CountError();
}

int Reporter::ErrorFileLine(int nLine, const char* pszFile, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  ErrorAt(nLine, pszFile, fmt, ap);
  va_end(ap);
  return -1;
}

int Reporter::ErrorWithEcho(FILE* fpSource, int nLine, const char* pszFile, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  ErrorAt(nLine, pszFile, fmt, ap);
  va_end(ap);
  if (pJob && (pJob->wFlags & CF_VERBOSE)) EchoSourceLine(fpSource, nLine);
  return -1;
}

void Reporter::Fatal(const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  Report("FATAL ERROR: ", fmt, ap);
  va_end(ap);
  nErrors++;
  Abort();
}

void Reporter::FatalLine(int nLine, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  Report(LinePrefix("FATAL ERROR", nLine).c_str(), fmt, ap);
  va_end(ap);
  nErrors++;
  Abort();
}

void Reporter::FatalFileLine(int nLine, const char* pszFile, const char* fmt, ...) {
  va_list ap;
  va_start(ap, fmt);
  Report(FileLinePrefix(pszFile, "FATAL ERROR", nLine).c_str(), fmt, ap);
  va_end(ap);
  nErrors++;
  Abort();
}

void Reporter::OutOfMemory() { Fatal("Out of Memory."); }

void Reporter::OutOfMemoryLine(int nLine) { FatalLine(nLine, "Out of Memory."); }

/* ---- source-line readers ---- */

// The line index of an open file, read whole (from its start, its position
// kept) the first time one of its lines is asked for.
const SourceLines& Reporter::LinesOf(FILE* fp) {
  auto [it, bNew] = sourceLines.try_emplace(fp);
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
std::string Reporter::ReadSourceLine(FILE* fp, int nLine) {
  if (!fp || nLine <= 0) return std::string();
  const SourceLines& lines = LinesOf(fp);
  if ((size_t)nLine > lines.lineStarts.size()) return std::string();
  size_t at = lines.lineStarts[(size_t)nLine - 1];
  size_t end = lines.sText.find('\n', at);
  if (nLine == 1 && lines.sText.compare(0, 3, "\xEF\xBB\xBF") == 0) at = std::min(at + 3, end);
  return lines.sText.substr(at, (end == std::string::npos ? lines.sText.size() : end) - at);
}

void Reporter::ListSourceLine(FILE* fpSource, int nLine, const char* pszName) {
  if (!pszName) pszName = "";
  std::string sText = ReadSourceLine(fpSource, nLine);
  int nKeep = 240 - std::max<int>(25, (int)strlen(pszName));
  if (nKeep < 0) nKeep = 0;
  if ((int)sText.size() > nKeep) sText.resize(nKeep);
  WriteComment("%-25s\t%05d\t%s", pszName, nLine, sText.c_str());
}

void Reporter::EchoSourceLine(FILE* fpSource, int nLine) {
  std::string sText = ReadSourceLine(fpSource, nLine);
  if (sText.size() > 255) sText.resize(255);  // the echo shows a line's first 255 characters
  Console("\nLine %05d:\t%s", nLine, sText.c_str());
}
