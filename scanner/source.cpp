// The include-directory search and the raw readers of ASM, @ and DEFINE.
#include "scanner/source.h"

#include <cstring>
#include <set>

#include "diagnostics/reporter.h"
#include "driver/platform.h"

std::string UpperAscii(std::string s) {
  for (char& c : s)
    if (c >= 'a' && c <= 'z') c = (char)(c - ('a' - 'A'));
  return s;
}

int FindSourceFile(std::string& sName, const CompileJob& job) {
  SplitName parts = SplitPath(sName);
  if (parts.sExt.empty()) parts.sExt = ".BAS";
  if (!parts.sDrive.empty() || !parts.sDir.empty()) {
    // A name with a directory is taken as it stands, found or not.
    sName = ResolveFileCase(FullPath(JoinPath(parts)));
    return 0;
  }
  size_t nDirs = job.ppszIncludeDirs.size();
  if (job.nIncludeDirs >= 0 && (size_t)job.nIncludeDirs < nDirs) nDirs = (size_t)job.nIncludeDirs;
  for (size_t i = 0; i < nDirs; i++) {
    SplitName dir = SplitPath(job.ppszIncludeDirs[i]);
    if (dir.sDir.empty()) continue;  // a drive without a directory is not used
    SplitName path = parts;
    path.sDrive = dir.sDrive;
    path.sDir = dir.sDir;
    std::string sPath = ResolveFileCase(FullPath(JoinPath(path)));
    if (FileExists(sPath)) {
      sName = sPath;
      return 0;
    }
  }
  return 1;
}

static inline int UpperAscii(int c) { return (c >= 'a' && c <= 'z') ? c - ('a' - 'A') : c; }

int ReadBlockUntil(const char* pszTerm, std::string& sText, int nSize, TokenScanner& scanner) {
  const int nTermLen = (int)strlen(pszTerm);
  const int nStartLine = scanner.nLine;
  const int nMax = nSize - 1;
  sText.clear();
  int nMatched = 0;
  bool bEnded = false;
  // The terminator is searched with restart: a mismatch tries the character
  // again against the terminator's first letter.
  while ((int)sText.size() < nMax && nMatched < nTermLen) {
    int c = scanner.Input();
    if (c < 0) {
      ErrorFileLine(nStartLine, Job.pszSourceName.c_str(), "End of file in ASM block");
      bEnded = true;
      break;
    }
    sText.push_back((char)c);
    if (UpperAscii(c) == UpperAscii((unsigned char)pszTerm[nMatched]))
      nMatched++;
    else
      nMatched = UpperAscii(c) == UpperAscii((unsigned char)pszTerm[0]) ? 1 : 0;
  }
  // A full buffer: the block and its terminator take at most nSize - 2
  // characters (one place stays free for the end of the text).
  bool bFull = !bEnded && (int)sText.size() >= nMax;
  if (nMatched == nTermLen) sText.resize(sText.size() - (size_t)nTermLen);
  if (bFull)
    FatalFileLine(scanner.nLine, Job.pszSourceName.c_str(), "Block overflow for %s.", pszTerm);
  return (int)sText.size();
}

int ReadUntilChars(const char* pszStops, std::string& sText, int nSize, TokenScanner& scanner,
                   const char* pszCommand) {
  sText.clear();
  for (int i = 0; i < nSize; i++) {
    int c = scanner.Input();
    if (c < 0) {
      ErrorFileLine(scanner.nLine, Job.pszSourceName.c_str(), "End of file in ASM block.");
      return (int)sText.size();
    }
    if (c != 0 && strchr(pszStops, c)) {
      scanner.Unput(c);  // the comment or line end is read as usual
      return (int)sText.size();
    }
    sText.push_back((char)c);
  }
  FatalFileLine(scanner.nLine, Job.pszSourceName.c_str(),
                "Source block too large for buffer for command %s.", pszCommand ? pszCommand : "");
}

const char* PermanentFileName(const std::string& sName) {
  // Nodes of a set never move, so the texts stay where they are.
  static std::set<std::string> names;
  return names.insert(sName).first->c_str();
}
