// The raw readers of ASM, @ and DEFINE.
#include "base/file_search.h"
#include "lex/raw_text.h"

#include <cstring>

#include "base/compile_job.h"
#include "base/reporter.h"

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
      scanner.job.report.ErrorFileLine(nStartLine, scanner.job.pszSourceName.c_str(), "End of file in ASM block");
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
    scanner.job.report.FatalFileLine(scanner.nLine, scanner.job.pszSourceName.c_str(), "Block overflow for %s.", pszTerm);
  return (int)sText.size();
}

int ReadUntilChars(const char* pszStops, std::string& sText, int nSize, TokenScanner& scanner,
                   const char* pszCommand) {
  sText.clear();
  for (int i = 0; i < nSize; i++) {
    int c = scanner.Input();
    if (c < 0) {
      scanner.job.report.ErrorFileLine(scanner.nLine, scanner.job.pszSourceName.c_str(), "End of file in ASM block.");
      return (int)sText.size();
    }
    if (c != 0 && strchr(pszStops, c)) {
      scanner.Unput(c);  // the comment or line end is read as usual
      return (int)sText.size();
    }
    sText.push_back((char)c);
  }
  scanner.job.report.FatalFileLine(scanner.nLine, scanner.job.pszSourceName.c_str(),
                "Source block too large for buffer for command %s.", pszCommand ? pszCommand : "");
}
