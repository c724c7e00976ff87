// The first lines of the assembly file, and the library pass: the modules of
// the macros the code used are copied from the library's macro file into the
// program's own .MAC file, and every used macro that was not found is
// reported.
#include "link/libpass.h"

#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include "base/compile_job.h"
#include "base/file_search.h"
#include "base/platform.h"
#include "base/reporter.h"
#include "syntax/symbols.h"
#include "syntax/tokens.h"

/* ---- assembly file header ---- */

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

// The macro name of a line that contains MACRO: its first word, upper case.
static std::string FirstWordUpper(const char* pszLine) {
  const char* p = SkipBlanks(pszLine);
  const char* pEnd = p;
  while (*pEnd != ' ' && *pEnd != '\t' && !IsLineEnd(*pEnd)) pEnd++;
  return UpperAscii(std::string(p, pEnd - p));
}

// Whether the word (upper case) occurs anywhere in the line, in any case.
// The library's reader looks only where the word's first letter stands.
static bool ContainsNoCase(const char* pszLine, const char* pszWord) {
  const char szFirst[] = {pszWord[0], (char)(pszWord[0] - 'A' + 'a'), '\0'};
  for (const char* p = strpbrk(pszLine, szFirst); p; p = strpbrk(p + 1, szFirst))
    if (StartsWithNoCase(p, pszWord)) return true;
  return false;
}

static MacroFile ReadMacroLines(FILE* fpIn) {
  MacroFile file;
  char szLine[MACRO_LINE_UNIT + 1];
  while (fgets(szLine, sizeof szLine, fpIn)) {
    MacroLine line;
    line.sText = szLine;
    const char* p = SkipBlanks(szLine);
    line.bEndmod = StartsWithNoCase(p, "ENDMOD");
    if (*p != ';') {
      line.bInclude = StartsWithNoCase(p, "INCLUDE");
      if (!line.bInclude && ContainsNoCase(szLine, "MACRO")) line.sMacro = FirstWordUpper(szLine);
    }
    if (line.bInclude || !line.sMacro.empty()) file.aKeyLines.push_back(file.aLines.size());
    file.aLines.push_back(std::move(line));
  }
  return file;
}

const MacroFile* MacroFileCache::Find(const std::string& sPath) {
  std::error_code ec1, ec2;
  auto time = std::filesystem::last_write_time(sPath, ec1);
  uintmax_t nSize = std::filesystem::file_size(sPath, ec2);
  std::string sFull = FullPath(sPath);
  auto it = files.find(sFull);
  if (!ec1 && !ec2 && it != files.end() && it->second.time == time && it->second.nSize == nSize)
    return &it->second.file;
  FileCloser in{fopen(sPath.c_str(), "r")};
  if (!in.fp) return nullptr;
  Entry& e = files[sFull];
  e.file = ReadMacroLines(in.fp);
  // A file whose time or size cannot be told is never taken from memory.
  e.time = ec1 ? std::filesystem::file_time_type::min() : time;
  e.nSize = ec2 ? uintmax_t(-1) : nSize;
  return &e.file;
}

// One run of the module selection: the job (include search), the cache the
// files come from, and the files being read, outermost first, by absolute
// path: an INCLUDE of one of them would never end.
struct ModuleCopier {
  const CompileJob& job;
  MacroFileCache& cache;
  FILE* fpOut;
  std::vector<std::string> reading;

  void CopyModules(const MacroFile& file, const char* pszInPath);
  void IncludeMacroFile(const char* pszLine, int nLine, const char* pszInPath);
};

// An INCLUDE line of the macro file: the named file is read in place.
void ModuleCopier::IncludeMacroFile(const char* pszLine, int nLine, const char* pszInPath) {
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
  FindSourceFile(sName, job);

  std::string sPath = ResolveFileCase(sName);
  std::string sFull = FullPath(sPath);
  for (const std::string& s : reading)
    if (s == sFull) {
      ErrorFileLine(nLine, pszInPath, "Recursive INCLUDE of file %s.", sName.c_str());
      return;
    }
  const MacroFile* pFile = cache.Find(sPath);
  if (!pFile) {
    ErrorFileLine(nLine, pszInPath, "Opening file %s.", sName.c_str());
    return;
  }
  CopyModules(*pFile, sPath.c_str());
}

void ModuleCopier::CopyModules(const MacroFile& file, const char* pszInPath) {
  reading.push_back(FullPath(pszInPath));
  const std::vector<MacroLine>& aLines = file.aLines;
  size_t nNext = 0;  // the first line not yet copied or passed over
  for (size_t i : file.aKeyLines) {
    if (i < nNext) continue;  // inside a module already copied
    nNext = i + 1;
    const MacroLine& line = aLines[i];
    if (line.bInclude) {
      IncludeMacroFile(SkipBlanks(line.sText.c_str()), int(i + 1), pszInPath);
      continue;
    }
    SymbolRecord* pSym = MainSymbols.Lookup(line.sMacro.c_str());
    if (!pSym || pSym->nKind != MACRONAME) continue;

    // A used macro: its module is copied as it stands up to ENDMOD, which
    // becomes an empty line; the end of the file also ends the module.
    pSym->nUseCount++;
    fputs(line.sText.c_str(), fpOut);
    for (; nNext < aLines.size(); nNext++) {
      if (aLines[nNext].bEndmod) {
        fputc('\n', fpOut);
        nNext++;
        break;
      }
      fputs(aLines[nNext].sText.c_str(), fpOut);
    }
  }
  reading.pop_back();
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

int LibraryPass(CompileJob* pJob, MacroFileCache& cache) {
  std::string sMacroFile = pJob->szMacroLibrary;
  FindSourceFile(sMacroFile, *pJob);
  std::string sPath = ResolveFileCase(sMacroFile);

  const MacroFile* pFile = cache.Find(sPath);
  if (!pFile) {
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
    ModuleCopier copier{*pJob, cache, out.fp, {}};
    copier.CopyModules(*pFile, sPath.c_str());
    WriteIndented("LIST");
    NewLines(1);
  }

  int nResult = KZL_OK;
  MainSymbols.WalkSymbols(ReportMissing, &nResult);
  return nResult;
}
