// The first lines of the assembly file, and the library pass: the modules of
// the macros the code used are copied from the library's macro file into the
// program's own .MAC file, and every used macro that was not found is
// reported.
#include "link/libpass.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "base/compile_job.h"
#include "base/file_search.h"
#include "base/platform.h"
#include "base/reporter.h"
#include "syntax/symbols.h"
#include "syntax/tokens.h"

/* ---- assembly file header ---- */

int WriteAsmHeader(CompileJob* pJob) {
  pJob->report.WriteText("\n; ");
  pJob->report.WriteText(pJob->pszBanner.c_str());  // text, not a format
  pJob->report.NewLines(1);
  // The assembler announces itself to the library: KZASM_USED for the default.
  pJob->report.Write("%s_USED\t\t\tEQU\t1", UpperAscii(SplitPath(pJob->pszAssembler).sBase).c_str());
  pJob->report.NewLines(1);
  // The chip's include file; another assembler gets it from our directory.
  std::string sInclude = pJob->pszProcessor + ".INC";
  if (pJob->wFlags & CF_ALTASSEMBLER) {
    SplitName module = SplitPath(pJob->pszModulePath);
    sInclude = module.sDrive + module.sDir + sInclude;
  }
  sInclude = PlatformFileCase(sInclude);
  if (FileExists(sInclude)) sInclude = ShortPath(sInclude);
  pJob->report.WriteIndented("INCLUDE\t\"%s\"", sInclude.c_str());
  pJob->report.NewLines(1);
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

static bool IsBlank(char c) { return c == ' ' || c == '\t'; }

static char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? (char)(c - ('a' - 'A')) : c; }

// Whether the text starts with the word (upper case), in any case.
static bool StartsWithNoCase(std::string_view text, std::string_view word) {
  if (text.size() < word.size()) return false;
  for (size_t i = 0; i < word.size(); i++)
    if (UpperChar(text[i]) != word[i]) return false;
  return true;
}

static bool IsLineEnd(char c) { return c == '\0' || c == '\n' || c == '\r'; }

// The macro name of a unit that contains MACRO: its first word, upper case.
static std::string FirstWordUpper(std::string_view unit) {
  size_t i = 0;
  while (i < unit.size() && IsBlank(unit[i])) i++;
  size_t nStart = i;
  while (i < unit.size() && !IsBlank(unit[i]) && !IsLineEnd(unit[i])) i++;
  return UpperAscii(std::string(unit.substr(nStart, i - nStart)));
}

// The offsets of every MACRO in the text, in any case, in order. A
// Horspool search: the character under the word's last letter tells how
// far the word can move on (a letter with bit 5 set is its lower case).
static std::vector<size_t> FindMacroWords(std::string_view text) {
  static const char szWord[] = "macro";
  unsigned char aShift[256];
  std::fill(std::begin(aShift), std::end(aShift), (unsigned char)5);
  for (int i = 0; i < 4; i++) {
    aShift[(unsigned char)szWord[i]] = (unsigned char)(4 - i);
    aShift[(unsigned char)(szWord[i] - ('a' - 'A'))] = (unsigned char)(4 - i);
  }
  std::vector<size_t> aFound;
  for (size_t i = 4; i < text.size(); i += aShift[(unsigned char)text[i]]) {
    if ((text[i] | 0x20) != 'o') continue;
    size_t j = 0;
    while (j < 4 && (text[i - 4 + j] | 0x20) == szWord[j]) j++;
    if (j == 4) aFound.push_back(i - 4);
  }
  return aFound;
}

// Enters one unit of the text (at nStart) in the index when the selection
// stops at it: an ENDMOD, an INCLUDE line, or a module header (a unit that
// contains MACRO, not a comment).
static void IndexUnit(MacroFile& file, size_t nStart, size_t nLen, size_t nUnit, bool bHasMacroWord) {
  std::string_view unit(file.sText.data() + nStart, nLen);
  size_t nBlanks = 0;
  while (nBlanks < unit.size() && IsBlank(unit[nBlanks])) nBlanks++;
  std::string_view rest = unit.substr(nBlanks);
  if (StartsWithNoCase(rest, "ENDMOD")) file.aEndmods.emplace_back(nStart, nStart + nLen);
  if (!rest.empty() && rest[0] == ';') return;
  MacroFile::Key key{nStart, nStart + nLen, nUnit, StartsWithNoCase(rest, "INCLUDE")};
  if (key.bInclude) {
    file.aIncludeKeys.push_back(file.aKeys.size());
  } else if (bHasMacroWord) {
    file.headers[FirstWordUpper(unit)].push_back(file.aKeys.size());
  } else {
    return;
  }
  file.aKeys.push_back(key);
}

// Splits the text into units the way a line reader with a buffer of 255
// characters does (a NUL ends what is kept of a unit) and indexes them. The
// word MACRO is searched once in the whole text; an occurrence counts for
// the unit that holds it whole.
static MacroFile ReadMacroFile(FILE* fpIn, uintmax_t nSizeHint) {
  MacroFile file;
  std::string& s = file.sText;
  s = ReadStream(fpIn, nSizeHint);
  bool bHasNul = memchr(s.data(), '\0', s.size()) != nullptr;
  const std::vector<size_t> aMacroWords = FindMacroWords(s);
  size_t nWord = 0;  // the first occurrence not yet passed
  size_t nRead = 0, nKept = 0, nUnit = 0;
  while (nRead < s.size()) {
    const char* p = s.data() + nRead;
    size_t nAvail = std::min<size_t>(MACRO_LINE_UNIT, s.size() - nRead);
    const char* pNewline = (const char*)memchr(p, '\n', nAvail);
    size_t nLen = pNewline ? size_t(pNewline - p) + 1 : nAvail;
    const char* pNul = bHasNul ? (const char*)memchr(p, '\0', nLen) : nullptr;
    size_t nKeep = pNul ? size_t(pNul - p) : nLen;
    bool bHasMacroWord = false;
    for (; nWord < aMacroWords.size() && aMacroWords[nWord] < nRead + nLen; nWord++)
      if (aMacroWords[nWord] >= nRead && aMacroWords[nWord] + 5 <= nRead + nKeep) bHasMacroWord = true;
    if (nKept != nRead) memmove(s.data() + nKept, p, nKeep);
    IndexUnit(file, nKept, nKeep, nUnit++, bHasMacroWord);
    nRead += nLen;
    nKept += nKeep;
  }
  s.resize(nKept);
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
  e.file = ReadMacroFile(in.fp, ec2 ? 0 : nSize);
  // A file whose time or size cannot be told is never taken from memory.
  e.time = ec1 ? std::filesystem::file_time_type::min() : time;
  e.nSize = ec2 ? uintmax_t(-1) : nSize;
  return &e.file;
}

// A used macro: the newest symbol of its name, and the name in upper case
// as the macro file's index has it.
struct UsedMacro {
  SymbolRecord* pSym;
  std::string sName;
};

// One run of the module selection: the job (include search), the cache the
// files come from, the macros the code used, and the files being read,
// outermost first, by absolute path: an INCLUDE of one of them would never
// end.
struct ModuleCopier {
  const CompileJob& job;
  MacroFileCache& cache;
  FILE* fpOut;
  std::vector<UsedMacro> used;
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
    job.report.ErrorLine(nLine, "Missing filename.");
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
      job.report.ErrorFileLine(nLine, pszInPath, "Recursive INCLUDE of file %s.", sName.c_str());
      return;
    }
  const MacroFile* pFile = cache.Find(sPath);
  if (!pFile) {
    job.report.ErrorFileLine(nLine, pszInPath, "Opening file %s.", sName.c_str());
    return;
  }
  CopyModules(*pFile, sPath.c_str());
}

// Walks the file's INCLUDE lines and the headers of the used macros in the
// file's order. A used macro's module is copied as it stands up to ENDMOD,
// which becomes an empty line; the end of the file also ends the module.
// Whatever stands inside a module copied is passed over.
void ModuleCopier::CopyModules(const MacroFile& file, const char* pszInPath) {
  reading.push_back(FullPath(pszInPath));
  std::vector<std::pair<size_t, SymbolRecord*>> aStops;  // key index, macro (none for INCLUDE)
  for (size_t k : file.aIncludeKeys) aStops.emplace_back(k, nullptr);
  for (const UsedMacro& macro : used) {
    auto it = file.headers.find(macro.sName);
    if (it != file.headers.end())
      for (size_t k : it->second) aStops.emplace_back(k, macro.pSym);
  }
  std::sort(aStops.begin(), aStops.end());

  const std::string& sText = file.sText;
  size_t nNext = 0;  // the offset of the first unit not yet copied or passed over
  for (const auto& [k, pSym] : aStops) {
    const MacroFile::Key& key = file.aKeys[k];
    if (key.nStart < nNext) continue;  // inside a module already copied
    nNext = key.nEnd;
    if (key.bInclude) {
      std::string sLine = sText.substr(key.nStart, key.nEnd - key.nStart);
      IncludeMacroFile(SkipBlanks(sLine.c_str()), int(key.nUnit + 1), pszInPath);
      continue;
    }
    pSym->nUseCount++;
    auto end = std::upper_bound(file.aEndmods.begin(), file.aEndmods.end(), key.nStart,
                                [](size_t n, const std::pair<size_t, size_t>& e) { return n < e.first; });
    size_t nCopyEnd = end == file.aEndmods.end() ? sText.size() : end->first;
    fwrite(sText.data() + key.nStart, 1, nCopyEnd - key.nStart, fpOut);
    if (end == file.aEndmods.end()) {
      nNext = sText.size();
    } else {
      fputc('\n', fpOut);
      nNext = end->second;
    }
  }
  reading.pop_back();
}

/* ---- the pass ---- */

// The walk over the symbol table that collects the used macros.
struct UsedMacroWalk {
  const SymbolTable& names;
  std::vector<UsedMacro>& used;
};

// Collects the used macros (the newest symbol of each macro name) and
// clears their counts, which become the number of modules found.
static int CollectUsedMacro(SymbolRecord* pSym, void* pData) {
  if (pSym->nKind != MACRONAME) return 0;
  pSym->nUseCount = 0;
  UsedMacroWalk& walk = *static_cast<UsedMacroWalk*>(pData);
  if (walk.names.Lookup(pSym->pszName) == pSym) walk.used.push_back({pSym, UpperAscii(pSym->pszName)});
  return 0;
}

// The walk's reporter and the pass's result, which a missing macro makes an error.
struct MissingCheck {
  Reporter& report;
  int nResult = KZL_OK;
};

static int ReportMissing(SymbolRecord* pSym, void* pData) {
  MissingCheck& check = *static_cast<MissingCheck*>(pData);
  if (pSym->nKind == MACRONAME && pSym->nUseCount == 0) {
    check.report.Error("Macro %s not found in macro file.", pSym->pszName);
    check.nResult = KZL_ERROR;
  }
  return 0;
}

// Points the reporter's output at the .MAC file for the pass and back at
// the assembly file afterwards, also when a fatal error leaves the pass.
struct OutputRedirect {
  Reporter& report;
  FILE* fpSaved;
  OutputRedirect(Reporter& report, FILE* fp) : report(report), fpSaved(report.fpOut) { report.SetOutput(fp); }
  ~OutputRedirect() { report.SetOutput(fpSaved); }
};

int LibraryPass(CompileJob* pJob, const SymbolTable& names, MacroFileCache& cache) {
  std::string sMacroFile = pJob->szMacroLibrary;
  FindSourceFile(sMacroFile, *pJob);
  std::string sPath = ResolveFileCase(sMacroFile);

  const MacroFile* pFile = cache.Find(sPath);
  if (!pFile) {
    pJob->report.Error("Unable to open file %s", sMacroFile.c_str());
    pJob->nStatus = KZL_NOFILE;
    return KZL_NOFILE;
  }
  {
    FileCloser out{fopen(pJob->pszMacFile.c_str(), "w")};
    if (!out.fp) {
      pJob->report.Error("Unable to create file %s", pJob->pszMacFile.c_str());
      pJob->nStatus = KZL_NOFILE;
      return KZL_NOFILE;
    }
    OutputRedirect redirect(pJob->report, out.fp);
    pJob->report.WriteIndented("NOLIST");
    pJob->report.WriteText("\n; ");
    pJob->report.WriteText(pJob->pszBanner.c_str());
    pJob->report.NewLines(2);
    ModuleCopier copier{*pJob, cache, out.fp, {}, {}};
    UsedMacroWalk walk{names, copier.used};
    names.WalkSymbols(CollectUsedMacro, &walk);
    copier.CopyModules(*pFile, sPath.c_str());
    pJob->report.WriteIndented("LIST");
    pJob->report.NewLines(1);
  }

  MissingCheck check{pJob->report};
  names.WalkSymbols(ReportMissing, &check);
  return check.nResult;
}
