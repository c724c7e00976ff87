// Hints that point at the cause of a mistake. The notes under syntax errors
// look at the two tokens around the error; the unused-label warning compares
// label names with the statement words.
#include "parse/hints.h"

#include <algorithm>
#include <array>
#include <bit>
#include <cstdint>
#include <cstring>
#include <initializer_list>
#include <utility>
#include <cctype>
#include <vector>

#include "base/reporter.h"
#include "parse/parse_actions.h"
#include "syntax/symbols.h"
#include "syntax/keywords.h"
#include "syntax/operators.h"
#include "base/file_search.h"
#include "syntax/tokens.h"


static bool EndsStatement(int nTok) { return nTok == NEWLINE || nTok == ':' || nTok == TOKEN_EOF; }

/* ---- notes under syntax errors ---- */

// A word of the language: a token spelt like a name that is none of the
// kinds the program's own names have.
static bool IsReservedWord(int nTok, const char* pszText) {
  if (!(isalpha((unsigned char)pszText[0]) || pszText[0] == '_')) return false;
  switch (nTok) {
    case NEWNAME: case VARNAME: case LABELNAME: case SYMBOLNAME: case CONNAME:
    case DATANAME: case DEFINENAME: case VARMOD: case NUMBER: case STRING:
      return false;
    default:
      return true;
  }
}

// The token numbers of some keyword tables, as a set: every token of the
// program is tested against them.
class TokenSet {
 public:
  TokenSet(std::initializer_list<std::pair<const KeywordEntry*, int>> tables) {
    for (const auto& [pTable, nCount] : tables)
      for (int i = 0; i < nCount; i++)
        if (pTable[i].nKind >= 0 && pTable[i].nKind < NODEKIND_LIMIT) abIn[pTable[i].nKind] = true;
  }
  bool Has(int nTok) const { return nTok >= 0 && nTok < NODEKIND_LIMIT && abIn[nTok]; }

 private:
  std::array<bool, NODEKIND_LIMIT> abIn{};
};

static bool IsCommandWord(int nTok) {
  static const TokenSet commands{
      {aCommandWords, nCommandWords}, {aIOWords, nIOWords}, {aFurtherIOWords, nFurtherIOWords}};
  return commands.Has(nTok);
}

// Reserved words that may stand where an operand is expected: functions,
// NOT, the format and item words of the I/O lists, and the words a list
// item or a CASE may begin with.
static bool MayBeOperand(int nTok) {
  switch (nTok) {
    case LNOT: case FORMATMOD: case REP: case SKIP: case STR: case STRC: case STRN: case WAIT:
    case WAITSTR: case WAITSTRN: case IS: case BYTE: case WORD: case BIT:
      return true;
    default:
      static const TokenSet functions{{aFunctionWords, nFunctionWords}};
      return functions.Has(nTok);
  }
}

// Where an operand is expected: after an operator, an opening bracket, a
// comma, or the word of a command.
static bool ExpectsOperand(int nTok) {
  if (nTok > 0 && nTok < 256) return nTok != ')' && nTok != ']' && !EndsStatement(nTok);
  // The operator words written between operands, and NOT.
  const OperatorInfo* pOp = FindOperator(nTok);
  if (nTok == LNOT || (pOp && pOp->bInfix)) return true;
  return IsCommandWord(nTok);
}

// Statements of other BASICs that this language does not have, and what to
// write instead. Such a word alone on a line becomes a label; with more on
// its line it is a syntax error.
struct MissingStatement {
  const char* pszWord;
  const char* pszInstead;
};
static const MissingStatement aMissingStatements[] = {
    {"DO", "WHILE condition ... WEND, or a label and GOTO"},
    {"LOOP", "WHILE condition ... WEND, or a label and GOTO"},
    {"REPEAT", "a label and IF NOT (condition) THEN label"},
    {"UNTIL", "a label and IF NOT (condition) THEN label"},
    {"ELSEIF", "ELSE and a nested IF ... ENDIF, or SELECT CASE"},
    {"EXIT", "GOTO a label after the loop"},
};

static const MissingStatement* FindMissingStatement(const std::string& sWord) {
  std::string sUpper = UpperAscii(sWord);
  for (const MissingStatement& m : aMissingStatements)
    if (sUpper == m.pszWord) return &m;
  return nullptr;
}

static std::string MissingNote(const MissingStatement& m) {
  return std::string(m.pszWord) + " is no statement of this language; write " + m.pszInstead + ".";
}

static std::string ReservedNote(const std::string& sWord) {
  return UpperAscii(sWord) + " is a reserved word and cannot be used as a name.";
}

static std::string UndeclaredNote(const std::string& sName) {
  return sName + " has not been declared (with VAR, CON or SYMBOL) before this line.";
}

// The cause a syntax error on this line would have, judged from the last
// two tokens: a word that is not a name of the program before VAR, CON,
// '=' or '[' at the start of a statement, or a reserved word or a name
// never declared where an operand belongs. A forward label in pass 1 looks
// like a name never declared; its note stays unseen unless the line has an
// error anyway. pszCurText is the current token's text ("" for a token
// that is not a word).
static std::string LikelyCause(const TokenWindow& t, const char* pszCurText) {
  if (t.bPrevStarts) {
    const std::string& sPrevText = t.sStartText;
    if ((t.nPrev == NEWNAME || t.nPrev == LABELNAME) && !EndsStatement(t.nCur)) {
      if (const MissingStatement* pMissing = FindMissingStatement(sPrevText)) return MissingNote(*pMissing);
    }
    bool bDeclares = t.nCur == VAR || t.nCur == CON;
    bool bAssigns = t.nCur == '=' || t.nCur == '[';
    if ((bDeclares || bAssigns) && IsReservedWord(t.nPrev, sPrevText.c_str())) return ReservedNote(sPrevText);
    // Pass 1 takes an unknown name alone at the start of a statement for a
    // label, so in pass 2 it is one.
    if (bAssigns && (t.nPrev == NEWNAME || t.nPrev == LABELNAME)) return UndeclaredNote(sPrevText);
  }
  if (t.bCurStarts || !ExpectsOperand(t.nPrev)) return std::string();
  if (IsReservedWord(t.nCur, pszCurText) && !MayBeOperand(t.nCur)) return ReservedNote(pszCurText);
  if (t.nCur == NEWNAME) return UndeclaredNote(pszCurText);
  return std::string();
}

std::string SeeToken(TokenWindow& tokens, int nTok, const char* pszText) {
  tokens.nPrev = tokens.nCur;
  tokens.bPrevStarts = tokens.bCurStarts;
  tokens.nCur = nTok;
  tokens.bCurStarts = EndsStatement(tokens.nPrev);
  // Only the text of a word can make a note.
  char c = pszText ? pszText[0] : 0;
  bool bWord = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || c == '_';
  const char* pszWord = bWord ? pszText : "";
  std::string sNote = LikelyCause(tokens, pszWord);
  // The text of a token that begins a statement is needed once more, when
  // the next token comes; the scanner's buffer has moved on by then.
  if (tokens.bCurStarts) tokens.sStartText = pszWord;
  return sNote;
}

/* ---- labels that read like statement words ---- */

static char UpperChar(char c) { return (c >= 'a' && c <= 'z') ? char(c - ('a' - 'A')) : c; }

int WordDistance(const std::string& sA, const std::string& sB) {
  size_t n = sA.size(), m = sB.size();
  // Three rows of the table: two rows back for a swap of neighbours. The
  // names of a program are short: their rows fit on the stack.
  enum { SHORT_WORD = 40 };
  std::array<int, 3 * (SHORT_WORD + 1)> aShort{};
  std::vector<int> aLong;
  if (m > SHORT_WORD) aLong.assign(3 * (m + 1), 0);
  int* pRows = m > SHORT_WORD ? aLong.data() : aShort.data();
  int* back2 = pRows;
  int* back = pRows + (m + 1);
  int* row = pRows + 2 * (m + 1);
  for (size_t j = 0; j <= m; j++) back[j] = (int)j;
  for (size_t i = 1; i <= n; i++) {
    row[0] = (int)i;
    char a = UpperChar(sA[i - 1]);
    for (size_t j = 1; j <= m; j++) {
      char b = UpperChar(sB[j - 1]);
      int nCost = a == b ? 0 : 1;
      row[j] = std::min({back[j] + 1, row[j - 1] + 1, back[j - 1] + nCost});
      if (i > 1 && j > 1 && a == UpperChar(sB[j - 2]) && UpperChar(sA[i - 2]) == b)
        row[j] = std::min(row[j], back2[j - 2] + 1);
    }
    int* pOldest = back2;
    back2 = back;
    back = row;
    row = pOldest;
  }
  return back[m];
}

// The words a statement begins with: the commands, the I/O commands and the
// words of the control statements.
static std::vector<const char*> StatementStartWords() {
  std::vector<const char*> words;
  for (const auto& table : {std::make_pair(aCommandWords, nCommandWords), std::make_pair(aIOWords, nIOWords),
                            std::make_pair(aFurtherIOWords, nFurtherIOWords)})
    for (int i = 0; i < table.second; i++) words.push_back(table.first[i].pszName);
  static const int aControl[] = {CALL, DISABLE, ELSE, ENABLE, ENDIF, FOR, GOSUB, GOTO,
                                 IF, NEXT, RESUME, SELECT, CASE, WEND, WHILE};
  for (int i = 0; i < nStatementWords; i++)
    if (std::find(std::begin(aControl), std::end(aControl), aStatementWords[i].nKind) != std::end(aControl))
      words.push_back(aStatementWords[i].pszName);
  return words;
}

// The characters of the name (upper case) that the word lacks, counted
// with repeats: each takes an edit of its own (a change or a deletion), so
// the distance is at least this.
static int AbsentCharacters(const std::string& sUpperName, const char* pszWord) {
  int nAbsent = 0;
  for (char c : sUpperName) {
    const char* p = pszWord;
    while (*p && UpperChar(*p) != c) p++;
    if (!*p) nAbsent++;
  }
  return nAbsent;
}

// The characters of a text as bits of one word (upper case, folded onto 64
// bits): a character of a name whose bit a word lacks is surely absent from
// the word, so the count of such bits never exceeds AbsentCharacters.
static uint64_t CharacterBits(const char* psz) {
  uint64_t nBits = 0;
  for (; *psz; psz++) nBits |= uint64_t(1) << (static_cast<unsigned char>(UpperChar(*psz)) & 63);
  return nBits;
}

struct StatementWord {
  const char* pszWord;
  size_t nLen;
  uint64_t nBits;
};

static std::vector<StatementWord> StatementWordTable() {
  std::vector<StatementWord> table;
  for (const char* pszWord : StatementStartWords()) table.push_back({pszWord, strlen(pszWord), CharacterBits(pszWord)});
  return table;
}

std::string LikelyStatementWord(const char* pszName) {
  std::string sName = pszName ? pszName : "";
  if (sName.size() < 3) return std::string();
  static const std::vector<StatementWord> words = StatementWordTable();
  uint64_t nNameBits = CharacterBits(sName.c_str());
  std::string sUpperName;
  std::string sBest;
  int nBest = 3;
  for (const StatementWord& word : words) {
    // One slip in a short word, two in a word of six letters or more.
    int nAllowed = word.nLen >= 6 ? 2 : 1;
    // Each character more or fewer is a slip of its own.
    size_t nLenDiff = word.nLen > sName.size() ? word.nLen - sName.size() : sName.size() - word.nLen;
    if (nLenDiff > size_t(nAllowed)) continue;
    if (std::popcount(nNameBits & ~word.nBits) > nAllowed) continue;
    if (sUpperName.empty()) sUpperName = UpperAscii(sName);
    if (AbsentCharacters(sUpperName, word.pszWord) > nAllowed) continue;
    std::string sWord = word.pszWord;
    int nDistance = WordDistance(sName, sWord);
    if (nDistance <= nAllowed && nDistance < nBest) {
      nBest = nDistance;
      sBest = sWord;
    }
  }
  return sBest;
}

void MarkLabelUsed(SymbolRecord* pSym) {
  if (pSym) pSym->bLabelUsed = true;
}

// Program names reach the assembler as "_name": every such word of the
// text marks the label of that name.
void MarkLabelsInAsm(const SymbolTable& names, const char* pszText) {
  if (!pszText) return;
  const auto IsNameChar = [](char c) { return isalnum((unsigned char)c) || c == '_'; };
  for (const char* p = pszText; *p;) {
    if (*p != '_' || (p > pszText && IsNameChar(p[-1]))) {
      p++;
      continue;
    }
    const char* pEnd = p + 1;
    while (IsNameChar(*pEnd)) pEnd++;
    std::string sName(p + 1, pEnd);
    if (SymbolRecord* pSym = sName.empty() ? nullptr : names.Lookup(sName.c_str()))
      if (pSym->nKind == LABELNAME) MarkLabelUsed(pSym);
    p = pEnd;
  }
}

// One label of the walk over the symbol table (oldest first, so the
// warnings come in the order the labels were first written).
static int WarnIfUnused(SymbolRecord* p, void* pReport) {
  Reporter& report = *static_cast<Reporter*>(pReport);
  if (p->nKind != LABELNAME || p->bLabelUsed || p->nLine <= 0 || !p->pszFile) return 0;
  if (const MissingStatement* pMissing = FindMissingStatement(p->pszName)) {
    report.WarningFileLine(p->nLine, p->pszFile, "%s is never used as a label; %s", p->pszName,
                    MissingNote(*pMissing).c_str());
    return 0;
  }
  std::string sWord = LikelyStatementWord(p->pszName);
  if (!sWord.empty())
    report.WarningFileLine(p->nLine, p->pszFile, "%s is never used as a label; did you mean %s?", p->pszName,
                    sWord.c_str());
  return 0;
}

void WarnUnusedLabels(const SymbolTable& names, Reporter& report) {
  names.WalkSymbols(WarnIfUnused, &report);
}
