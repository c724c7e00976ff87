// The debug-information pass. The assembler's line records point into the
// .ASM file, the macro file and the library; this pass re-points the records
// of each statement's code to the BASIC line named by the source comment
// before it, thins out the 0x80 stepping marks, takes the underscore off the
// program's variables and names this compiler in the directory.
#include "cod/cod_pass.h"

#include <cctype>
#include <cstdio>
#include <cstdlib>
#include <new>

#include "base/reporter.h"
#include "base/settings.h"
#include "cod/cod_file.h"
#include "version.h"

namespace {

bool IsBlank(char c) { return std::isspace(static_cast<unsigned char>(c)) != 0; }

bool IsNameChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Whether szText at nPos begins with the word (ignoring case).
bool HasWordAt(const std::string& szText, size_t nPos, const char* pszWord) {
  for (size_t i = 0; pszWord[i]; i++) {
    if (nPos + i >= szText.size()) return false;
    if (std::tolower(static_cast<unsigned char>(szText[nPos + i])) != pszWord[i]) return false;
  }
  return true;
}

size_t SkipBlanks(const std::string& szText, size_t nPos) {
  while (nPos < szText.size() && IsBlank(szText[nPos])) nPos++;
  return nPos;
}

// End of the comment's file name: the first white space at or after position 4.
size_t FileNameEnd(const std::string& szText) {
  size_t nPos = 4;
  while (nPos < szText.size() && !IsBlank(szText[nPos])) nPos++;
  return nPos;
}

}  // namespace

// A source-line comment: "; " and the full path of the BASIC file, which
// begins with the root "/" or with a drive letter, colon and backslash.
bool IsSourceComment(const std::string& szText) {
  if (szText.size() < 6 || szText[0] != ';') return false;
  return szText[2] == '/' || (szText[3] == ':' && szText[4] == '\\');
}

std::string CommentFileName(const std::string& szText) {
  return szText.substr(2, FileNameEnd(szText) - 2);
}

int CommentLineNumber(const std::string& szText) {
  size_t nPos = SkipBlanks(szText, FileNameEnd(szText));
  int nLine = 0;
  for (size_t i = nPos; i < nPos + 5 && i < szText.size(); i++) {
    if (!std::isdigit(static_cast<unsigned char>(szText[i]))) break;
    nLine = nLine * 10 + (szText[i] - '0');
  }
  return nLine;
}

bool CommentDeclaredVar(const std::string& szText, std::string& szName) {
  size_t nPos = FileNameEnd(szText);
  if (nPos >= szText.size()) return false;
  nPos = SkipBlanks(szText, nPos);
  size_t nDigits = nPos;
  while (nPos < szText.size() && std::isdigit(static_cast<unsigned char>(szText[nPos]))) nPos++;
  if (nPos == nDigits || nPos >= szText.size() || !IsBlank(szText[nPos])) return false;
  nPos = SkipBlanks(szText, nPos);
  size_t nName = nPos;
  while (nPos < szText.size() && IsNameChar(szText[nPos])) nPos++;
  size_t nNameEnd = nPos;
  if (nPos >= szText.size() || !IsBlank(szText[nPos])) return false;
  nPos = SkipBlanks(szText, nPos);
  if (!HasWordAt(szText, nPos, "var")) return false;
  szName = szText.substr(nName, nNameEnd - nName);
  return true;
}

bool IsCallText(const std::string& szText) {
  if (szText.size() < 6) return false;
  size_t nPos = SkipBlanks(szText, 0);
  return HasWordAt(szText, nPos, "call") || HasWordAt(szText, nPos, "rcall");
}

bool IsMainText(const std::string& szText) {
  return szText.size() >= 4 && HasWordAt(szText, 0, "main");
}

bool IsInitText(const std::string& szText) {
  return szText.size() >= 4 && HasWordAt(szText, 0, "init");
}

bool IsGotoInitText(const std::string& szText) {
  if (szText.size() < 6) return false;
  size_t nPos = SkipBlanks(szText, 0);
  if (!HasWordAt(szText, nPos, "goto")) return false;
  nPos += 4;
  if (nPos >= szText.size() || !IsBlank(szText[nPos])) return false;
  return HasWordAt(szText, SkipBlanks(szText, nPos), "init");
}

namespace {

// The text of the record being judged. A record without a line number, or
// with an unknown file, keeps the text read before it.
struct TextReader {
  const CodFile& cod;
  std::string szText;

  const std::string& Read(const CodLine& line) {
    const std::string* p = cod.LineText(line.nFile, line.nLine);
    if (p) szText = *p;
    return szText;
  }
};

// Renames the first symbol named "_" + szName in the list; false when none.
template <typename T>
bool DropUnderscore(std::vector<T>& aSyms, const std::string& szName) {
  for (T& sym : aSyms) {
    if (sym.szName.size() == szName.size() + 1 && sym.szName[0] == '_' &&
        sym.szName.compare(1, std::string::npos, szName) == 0) {
      sym.szName = szName;
      return true;
    }
  }
  return false;
}

void ClearMark(CodLine& line) {
  if (line.nMod == 0x80) line.nMod = 0;
}

}  // namespace

int MapSource(CodFile& cod) {
  std::vector<CodLine>& aLines = cod.aLines;
  const size_t nLines = aLines.size();
  if (nLines == 0 || cod.aFileNames.empty()) return -1;

  // First scan: the last goto init, init and main lines of the listing.
  size_t nGoto = 0, nInit = 0, nMain = 0;
  TextReader reader{cod, {}};
  for (size_t i = 0; i < nLines; i++) {
    if (aLines[i].nLine == 0) continue;
    if (aLines[i].nFile >= cod.aFileNames.size()) {
      printf("ERROR: Unknown file.\n");
      continue;
    }
    const std::string& szText = reader.Read(aLines[i]);
    if (IsGotoInitText(szText)) nGoto = i;
    if (IsInitText(szText)) nInit = i;
    if (IsMainText(szText)) nMain = i;
  }
  if (nGoto == 0 || nInit == 0 || nMain == 0) return -1;

  // Variables declared before the start-up code lose their underscore.
  reader.szText.clear();
  for (size_t i = 0; i < nGoto; i++) {
    const std::string& szText = reader.Read(aLines[i]);
    std::string szName;
    if (!IsSourceComment(szText) || !CommentDeclaredVar(szText, szName)) continue;
    if (DropUnderscore(cod.aLongSymbols, szName)) DropUnderscore(cod.aShortSymbols, szName);
  }

  // The program's subroutine calls keep their marks.
  reader.szText.clear();
  for (size_t i = nMain; i < nLines; i++) {
    const std::string& szText = reader.Read(aLines[i]);
    if (aLines[i].nMod == 0x80 && IsCallText(szText)) aLines[i].bCallMark = 1;
  }

  // The start-up part of the listing loses every mark (record 0 is the
  // assembler's own and stays as it is).
  for (size_t i = 1; i <= nGoto; i++) ClearMark(aLines[i]);
  for (size_t i = nInit; i < nMain; i++) ClearMark(aLines[i]);

  // Statements: each run of records after a source comment gets the
  // comment's BASIC file and line, and keeps one mark or its call marks.
  reader.szText.clear();
  int nFile = 0, nLine = 0;
  size_t nLastComment = 0;
  bool bStatementOpen = false;
  size_t i = nMain;
  while (i < nLines) {
    if (aLines[i].nLine == 0) {
      i++;
      continue;
    }
    const std::string& szText = reader.Read(aLines[i]);
    if (IsSourceComment(szText)) {
      nFile = cod.FindOrAddFile(CommentFileName(szText));
      if (nFile > 255) return -1;  // a line record holds 8-bit file numbers
      nLine = CommentLineNumber(szText);
      nLastComment = i;
      bStatementOpen = true;
      i++;
      continue;
    }
    if (!bStatementOpen) {
      i++;
      continue;
    }
    bool bFirstMarkSeen = false;
    bool bCall = IsCallText(szText);
    for (;;) {
      CodLine& line = aLines[i];
      line.nFile = uint8_t(nFile);
      line.nLine = uint16_t(nLine);
      if (line.nMod == 0x80) {
        if (bCall) {
          for (size_t j = nLastComment + 1; j < i; j++)
            if (j != 0 && !aLines[j].bCallMark) ClearMark(aLines[j]);
          bFirstMarkSeen = true;
        } else if (bFirstMarkSeen) {
          line.nMod = 0;
        } else {
          bFirstMarkSeen = true;
        }
      }
      if (++i >= nLines) break;
      const std::string& szNext = reader.Read(aLines[i]);
      if (IsSourceComment(szNext)) break;
      bCall = IsCallText(szNext);
    }
    bStatementOpen = false;
  }
  return 0;
}

int CodPass(const CompilerSettings& settings) {
  // The compile has closed its error file: this pass reports on standard output.
  Reporter report;
  int nResult = 0;
  try {
    if (settings.bVerbose) printf("COD Pass:\n");
    const std::string& szPath = settings.szCodFile;
    FILE* fp = fopen(szPath.c_str(), "r+b");
    if (!fp) {
      report.Error("Unable to access file %s\n", szPath.c_str());
      return -4;
    }
    fclose(fp);

    CodFile cod(szPath, szPath);
    int nLoad = cod.Load();
    if (!cod.szError.empty()) report.Error("COD file not rewritten: %s.\n", cod.szError.c_str());
    if (nLoad != 0 || MapSource(cod) != 0) {
      nResult = -1;
    } else {
      if (settings.szSourceFile.size() < 63) cod.SetSourceName(settings.szSourceFile);
      // The compiler's name: its program file without directory and extension.
      std::string szName = settings.szModulePath;
      size_t nSlash = szName.find_last_of("/\\");
      if (nSlash != std::string::npos) szName.erase(0, nSlash + 1);
      size_t nDot = szName.rfind('.');
      if (nDot != std::string::npos && nDot > 0) szName.erase(nDot);
      cod.SetCompilerName(szName.substr(0, 11));
      cod.SetVersion(std::string(KZL_PRODUCT_VERSION).substr(0, 19));
      cod.SetNotice(std::string(KZL_NOTICE).substr(0, 63));
      // gpsim models the 16F84 but not the 16F84A, whose core and memory
      // are the same: the debug file names the model it can load.
      if (cod.Processor() == "16f84a") cod.SetProcessor("16f84");
      if (cod.Save() != 0) nResult = -1;
    }
  } catch (const std::bad_alloc&) {
    report.Error("Out of Memory.");
    nResult = -3;
  }
  return nResult;
}
