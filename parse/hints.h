// Hints that point at the cause of a mistake: a note under a syntax error
// that names a reserved word used as a name or a name never declared, and
// the warning for a label that is never jumped to but reads like a
// misspelt statement word.
#pragma once

#include <string>

struct Reporter;

struct SymbolRecord;
class SymbolTable;

// The last two tokens the parser driver handed to the parser (each file's
// parser has its own). A note names the text of the token before the
// current one only when that token began a statement, so only such a
// token's text is kept; the current token's text is the scanner's.
struct TokenWindow {
  int nPrev = 10;            // the token before the current one (a line end at first)
  bool bPrevStarts = false;  // it began a statement
  int nCur = 10;
  bool bCurStarts = true;
  std::string sStartText;    // the text of the latest word that began a statement, else ""
};

// Called for every token before the parser sees it: the note on a likely
// cause of a syntax error the token makes, or "". The parser leaves it for
// the token's line, where it is shown under the first error reported.
std::string SeeToken(TokenWindow& tokens, int nTok, const char* pszText);

// Distance of two words without regard to letter case: letters inserted,
// removed, replaced, or two neighbours swapped, each counting one.
int WordDistance(const std::string& sA, const std::string& sB);
// The statement word a label's name is a likely misspelling of, or "".
std::string LikelyStatementWord(const char* pszName);

// Jumps and ASM text mark the labels they name; after pass 2 every label
// that nothing marked and that reads like a statement word is warned about.
void MarkLabelUsed(SymbolRecord* pSym);
void MarkLabelsInAsm(const SymbolTable& names, const char* pszText);
void WarnUnusedLabels(const SymbolTable& names, Reporter& report);
