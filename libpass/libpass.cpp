// The first lines of the assembly file, and the library pass: the modules of
// the macros the code used are copied from the library's macro file into the
// program's own .MAC file, and every used macro that was not found is
// reported.
#include "libpass/libpass.h"

#include <string>
#include <vector>

#include "diagnostics/reporter.h"
#include "driver/compile_job.h"
#include "driver/platform.h"
#include "parser/symbols.h"
#include "scanner/source.h"
#include "scanner/tokens.h"

/* ---- assembly file header ---- */

static std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = (char)(c - ('a' - 'A'));
  return s;
}

int WriteAsmHeader(CompileJob* pJob) {
  WriteText("\n; ");
  WriteText(pJob->pszBanner.c_str());  // text, not a format
  NewLines(1);
  // The assembler announces itself to the library: KZASM_USED for the default.
  Write("%s_USED\t\t\tEQU\t1", UpperAscii(SplitPath(pJob->pszAssembler).sBase).c_str());
  NewLines(1);
  // The chip's include file; another assembler gets it from our directory.
  std::string sInclude = pJob->pszProcessor + ".INC";
  if (pJob->wFlags & CF_ALTASSEMBLER) {
    SplitName module = SplitPath(pJob->pszModulePath);
    sInclude = module.sDrive + module.sDir + sInclude;
  }
  sInclude = PlatformFileCase(sInclude);
  if (FileExists(sInclude)) sInclude = ShortPath(sInclude);
  WriteIndented("INCLUDE\t\"%s\"", sInclude.c_str());
  NewLines(1);
  return 0;
}

/* ---- module selection ---- */

// The macro file reads in units of 255 characters: a longer line counts as
// several lines, each tested on its own.
enum { MACRO_LINE_UNIT = 255 };

// Closes a file however the reader is left (a fatal error throws).
struct FileCloser {
  FILE* fp;
  ~FileCloser() {
    if (fp) fclose(fp);
  }
};

// The files being read, outermost first, by absolute path: an INCLUDE of
// one of them would never end.
static std::vector<std::string> vReading;

struct ReadingEntry {
  explicit ReadingEntry(const char* pszPath) { vReading.push_back(FullPath(pszPath)); }
  ~ReadingEntry() { vReading.pop_back(); }
};

static const CompileJob* pPassJob = &Job;

static const char* SkipBlanks(const char* p) {
  while (*p == ' ' || *p == '\t') p++;
  return p;
}

static bool StartsWithNoCase(const char* p, const char* pszWord) {
  for (; *pszWord; p++, pszWord++) {
    char c = *p;
    if (c >= 'a' && c <= 'z') c = (char)(c - ('a' - 'A'));
    if (c != *pszWord) return false;
  }
  return true;
}

static bool IsLineEnd(char c) { return c == '\0' || c == '\n' || c == '\r'; }

// An INCLUDE line of the macro file: the named file is read in place.
static void IncludeMacroFile(const char* pszLine, int nLine, FILE* fpOut, const char* pszInPath) {
  const char* p = pszLine + 7;
  if (*p) p++;  // the character after the keyword
  while (*p && *p != '"') p++;
  if (*p != '"') {
    ErrorLine(nLine, "Missing filename.");
    return;
  }
  const char* pszStart = ++p;
  while (!IsLineEnd(*p) && *p != '"') p++;
  std::string sName(pszStart, p - pszStart);
  FindSourceFile(sName, *pPassJob);

  std::string sPath = ResolveFileCase(sName);
  std::string sFull = FullPath(sPath);
  for (const std::string& s : vReading)
    if (s == sFull) {
      ErrorFileLine(nLine, pszInPath, "Recursive INCLUDE of file %s.", sName.c_str());
      return;
    }
  FileCloser in{fopen(sPath.c_str(), "r")};
  if (!in.fp) {
    ErrorFileLine(nLine, pszInPath, "Opening file %s.", sName.c_str());
    return;
  }
  CopyMacroModules(in.fp, fpOut, sPath.c_str());
}

// The macro name of a line that contains MACRO: its first word, upper case.
static std::string FirstWordUpper(const char* pszLine) {
  const char* p = SkipBlanks(pszLine);
  const char* pEnd = p;
  while (*pEnd != ' ' && *pEnd != '\t' && !IsLineEnd(*pEnd)) pEnd++;
  return UpperAscii(std::string(p, pEnd - p));
}

int CopyMacroModules(FILE* fpIn, FILE* fpOut, const char* pszInPath) {
  ReadingEntry reading(pszInPath);
  char szLine[MACRO_LINE_UNIT + 1];
  int nLine = 0;
  while (fgets(szLine, sizeof szLine, fpIn)) {
    nLine++;
    const char* p = SkipBlanks(szLine);
    if (*p == ';') continue;
    if (StartsWithNoCase(p, "INCLUDE")) {
      IncludeMacroFile(p, nLine, fpOut, pszInPath);
      continue;
    }
    if (UpperAscii(szLine).find("MACRO") == std::string::npos) continue;
    SymbolRecord* pSym = MainSymbols.Lookup(FirstWordUpper(szLine).c_str());
    if (!pSym || pSym->nKind != MACRONAME) continue;

    // A used macro: its module is copied as it stands up to ENDMOD, which
    // becomes an empty line; the end of the file also ends the module.
    pSym->nUseCount++;
    fputs(szLine, fpOut);
    while (fgets(szLine, sizeof szLine, fpIn)) {
      nLine++;
      if (StartsWithNoCase(SkipBlanks(szLine), "ENDMOD")) {
        fputc('\n', fpOut);
        break;
      }
      fputs(szLine, fpOut);
    }
  }
  return 0;
}

/* ---- the pass ---- */

static int ResetUseCount(SymbolRecord* pSym, void*) {
  if (pSym->nKind == MACRONAME) pSym->nUseCount = 0;
  return 0;
}

static int ReportMissing(SymbolRecord* pSym, void* pData) {
  if (pSym->nKind == MACRONAME && pSym->nUseCount == 0) {
    Error("Macro %s not found in macro file.", pSym->pszName);
    *(int*)pData = KZL_ERROR;
  }
  return 0;
}

// Points the reporter's output at the .MAC file for the pass and back at
// the assembly file afterwards, also when a fatal error leaves the pass.
struct OutputRedirect {
  FILE* fpSaved;
  explicit OutputRedirect(FILE* fp) : fpSaved(Reporter.fpOut) { SetOutput(fp); }
  ~OutputRedirect() { SetOutput(fpSaved); }
};

int LibraryPass(CompileJob* pJob) {
  pPassJob = pJob;
  std::string sMacroFile = pJob->szMacroLibrary;
  FindSourceFile(sMacroFile, *pJob);
  std::string sPath = ResolveFileCase(sMacroFile);

  FileCloser in{fopen(sPath.c_str(), "r")};
  if (!in.fp) {
    Error("Unable to open file %s", sMacroFile.c_str());
    pJob->nStatus = KZL_NOFILE;
    return KZL_NOFILE;
  }
  {
    FileCloser out{fopen(pJob->pszMacFile.c_str(), "w")};
    if (!out.fp) {
      Error("Unable to create file %s", pJob->pszMacFile.c_str());
      pJob->nStatus = KZL_NOFILE;
      return KZL_NOFILE;
    }
    OutputRedirect redirect(out.fp);
    WriteIndented("NOLIST");
    WriteText("\n; ");
    WriteText(pJob->pszBanner.c_str());
    NewLines(2);
    MainSymbols.WalkSymbols(ResetUseCount, nullptr);
    CopyMacroModules(in.fp, out.fp, sPath.c_str());
    WriteIndented("LIST");
    NewLines(1);
  }

  int nResult = KZL_OK;
  MainSymbols.WalkSymbols(ReportMissing, &nResult);
  return nResult;
}
