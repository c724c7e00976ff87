// The token scanner: longest match over the lexical rules of the language,
// the first rule listed winning a tie. The token buffer doubles as the
// read-ahead buffer: after a token is recognised, the characters read beyond
// it stay in szText behind it, where Input and Unput work on them.
#include "lex/scanner.h"

#include <array>
#include <climits>
#include <cstdarg>
#include <cstdlib>
#include <cstring>
#include <new>

#include "base/compile_job.h"
#include "base/reporter.h"
#include "syntax/symbols.h"
#include "syntax/tokens.h"


// One byte of a source stream: the scanner is the only reader of its file,
// so the stream's lock is not taken for every character.
static inline int ReadByte(FILE* fp) {
#if defined(_WIN32)
  return _getc_nolock(fp);
#else
  return getc_unlocked(fp);
#endif
}


// The rules, in the order that breaks ties between equally long matches.
enum {
  R_DECIMAL = 1,
  R_BINARY,
  R_HEX,
  R_CHAR,
  R_NEWLINE,
  R_CONTINUE,
  R_OPERATOR1,
  R_OPERATOR2,
  R_COMMENT,
  R_MODIFIER,
  R_IDENTIFIER,
  R_STRING,
  R_BLANK,
  R_QUESTION,
  R_BAD,
};

// An action that returns nothing: the scanner goes on with the next token.
enum { NO_TOKEN = INT_MIN };

/* ---- character classes (bytes 0 to 255; -1 is the end of the input) ---- */

// Class bits of each byte, so that the recogniser's loops test one table
// entry per character.
enum : unsigned char { C_DIGIT = 1, C_LETTER = 2, C_NAME = 4, C_BIN = 8, C_HEX = 16, C_BLANK = 32 };

static constexpr std::array<unsigned char, 256> ClassTable() {
  std::array<unsigned char, 256> a{};
  for (int c = '0'; c <= '9'; c++) a[c] |= C_DIGIT | C_NAME | C_HEX;
  for (int c = 'A'; c <= 'Z'; c++) a[c] |= C_LETTER | C_NAME;
  for (int c = 'a'; c <= 'z'; c++) a[c] |= C_LETTER | C_NAME;
  for (int c = 'A'; c <= 'F'; c++) a[c] |= C_HEX;
  for (int c = 'a'; c <= 'f'; c++) a[c] |= C_HEX;
  a['_'] |= C_NAME;
  a['0'] |= C_BIN;
  a['1'] |= C_BIN;
  for (int c : {int(' '), int('\t'), int('\v'), int('\f'), int('\r'), 26}) a[c] |= C_BLANK;
  return a;
}
static constexpr std::array<unsigned char, 256> aCharClass = ClassTable();

static inline bool HasClass(int c, unsigned char nClass) { return c >= 0 && (aCharClass[c] & nClass); }
static inline bool IsDigit(int c) { return HasClass(c, C_DIGIT); }
static inline bool IsLetter(int c) { return HasClass(c, C_LETTER); }
static inline bool IsNameChar(int c) { return HasClass(c, C_NAME); }
static inline bool IsBinDigit(int c) { return HasClass(c, C_BIN); }
static inline bool IsHexDigit(int c) { return HasClass(c, C_HEX); }
static inline bool IsBlank(int c) { return HasClass(c, C_BLANK); }
static inline int DigitValue(int c) {
  if (IsDigit(c)) return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  return c - 'A' + 10;
}

// Token of a two-character operator, 0 when the pair is none.
static int TwoCharOperator(int c0, int c1) {
  switch (c0) {
    case '=': return c1 == '=' ? CMPEQ : c1 == '<' ? CMPLE : c1 == '>' ? CMPGE : 0;
    case '<': return c1 == '>' ? CMPNE : c1 == '=' ? CMPLE : c1 == '<' ? SHIFTL : 0;
    case '>': return c1 == '=' ? CMPGE : c1 == '>' ? SHIFTR : 0;
    case '!': return c1 == '=' ? CMPNE : 0;
    case '*': return c1 == '*' ? MULHIGH : c1 == '/' ? MULMID : 0;
    case '/':
      return c1 == '/' ? MOD : c1 == '&' ? NAND : c1 == '|' ? NOR : c1 == '^' ? NXOR : 0;
    case '&': return c1 == '/' ? NAND : c1 == '&' ? LAND : 0;
    case '|': return c1 == '/' ? NOR : c1 == '|' ? LOR : 0;
    case '^': return c1 == '/' ? NXOR : c1 == '^' ? LXOR : 0;
    default: return 0;
  }
}

// Token of an operator character standing alone.
static int OneCharOperator(int c) {
  switch (c) {
    case '<': return CMPLT;
    case '>': return CMPGT;
    case '&': return AND;
    case '|': return OR;
    case '^': return XOR;
    case '!': return LNOT;
    default: return 0;
  }
}

// Identifier tokens whose value is the symbol record rather than the number.
static bool HasSymbolValue(int nToken) {
  switch (nToken) {
    case FORMATMOD: case REP: case SKIP: case STR: case WAIT: case WAITSTR:
    case HIGHKIND: case BANK: case DEFINENAME: case VARNAME: case LABELNAME:
    case NEWNAME: case SYMBOLNAME: case CONNAME: case DATANAME:
      return true;
    default:
      return false;
  }
}

/* ---- creation ---- */

TokenScanner::TokenScanner(CompileJob& job, SymbolTable& names, FILE* fpInFile, FILE* fpOutFile, int nSize)
    : job(job),
      names(names),
      bReportProblems(job.nPass > 0),
      fpIn(fpInFile ? fpInFile : stdin),
      fpOut(fpOutFile ? fpOutFile : stdout) {
  nBufSize = nSize > 0 ? nSize : 1;
  // Room for many tokens: the front is moved up only now and then.
  nRoom = nBufSize + 4096;
  szText = (char*)calloc((size_t)nRoom + 1, 1);
  // No memory for the token buffer ends the compile like any other
  // allocation that fails.
  if (!szText) throw std::bad_alloc();
}

TokenScanner::~TokenScanner() {
  // A string token nobody took (a fatal error ended the parse).
  free(value.pszString);
  free(szText);
}

/* ---- the virtual operations ---- */

int TokenScanner::ReadChar() {
  int c = ReadByte(fpIn);
  return c == EOF ? -1 : c;
}

int TokenScanner::Wrap() { return 1; }

void TokenScanner::ScanError(const char* fmt, ...) {
  if (nLine != 0) fprintf(fpOut, "%d: ", nLine);
  va_list ap;
  va_start(ap, fmt);
  vfprintf(fpOut, fmt, ap);
  va_end(ap);
  fputc('\n', fpOut);
}

void TokenScanner::ScanFatal(const char* fmt, ...) {
  char szMessage[256];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(szMessage, sizeof szMessage, fmt, ap);
  va_end(ap);
  ScanError("%s", szMessage);
  bAbort = true;
}

/* ---- the token buffer ---- */

// The token and its read-ahead go back to the front of the buffer.
void TokenScanner::Compact() {
  memmove(szText, szText + nStart, (size_t)nEnd);
  nStart = 0;
}

void TokenScanner::MakeRoom(int nNeed) {
  if (nStart + nEnd + nNeed <= nRoom) return;
  ShowToken();
  Compact();
  HideToken();
}

int TokenScanner::Fetch(int i) {
  if (i >= nBufSize) {
    bOverflow = true;
    return -1;
  }
  if (bInputEnded) return -1;
  int c = NextInputChar();
  if (c < 0) {
    bInputEnded = true;
    return -1;
  }
  // Nothing is hidden while a token is recognised: the bytes move as they are.
  if (nStart + nEnd >= nRoom) Compact();
  szText[nStart + nEnd++] = (char)c;
  return c & 0xFF;
}

// The recogniser reads exactly as far as a table-driven automaton would: one
// character past the token whenever the token could still go on, none after
// a token that cannot (a line end, a blank, a closing quote).
int TokenScanner::Match(int* pnRule) {
  int c = Peek(0);
  if (c < 0) return 0;
  int n = 1;
  if (IsDigit(c)) {
    while (IsDigit(Peek(n))) n++;
    *pnRule = R_DECIMAL;
    return n;
  }
  if (IsLetter(c) || (c == '_' && IsNameChar(Peek(1)))) {
    while (IsNameChar(Peek(n))) n++;
    *pnRule = R_IDENTIFIER;
    return n;
  }
  switch (c) {
    case '%':
      if (!IsBinDigit(Peek(1))) break;
      while (IsBinDigit(Peek(n))) n++;
      *pnRule = R_BINARY;
      return n;
    case '$':
      if (!IsHexDigit(Peek(1))) break;
      while (IsHexDigit(Peek(n))) n++;
      *pnRule = R_HEX;
      return n;
    case '.':
      if (!IsNameChar(Peek(1))) break;
      for (n = 2; IsNameChar(Peek(n)) || Peek(n) == '.'; n++) {
      }
      *pnRule = R_MODIFIER;
      return n;
    case '"':
      for (;; n++) {
        int ch = Peek(n);
        if (ch == '"') {
          *pnRule = R_STRING;
          return n + 1;
        }
        if (ch < 0 || ch == '\n') break;  // no closing quote on this line
      }
      *pnRule = R_BAD;
      return 1;
    case '_':
      *pnRule = R_CONTINUE;
      return 1;
    case '*': case '/': case '=': case '<': case '>': case '!': case '&': case '|': case '^':
      if (TwoCharOperator(c, Peek(1))) {
        *pnRule = R_OPERATOR2;
        return 2;
      }
      *pnRule = OneCharOperator(c) ? R_OPERATOR1 : R_CHAR;
      return 1;
    case '#': case '(': case ')': case '+': case ',': case '-': case ':': case '@':
    case '[': case ']': case '~':
      *pnRule = R_CHAR;
      return 1;
    case '\n': case '\\':
      *pnRule = R_NEWLINE;
      return 1;
    case '\'': case ';':
      *pnRule = R_COMMENT;
      return 1;
    case '?':
      *pnRule = R_QUESTION;
      return 1;
    default:
      break;
  }
  if (!IsBlank(c)) {
    *pnRule = R_BAD;
    return 1;
  }
  // A run of blanks is one match (never so long that its read-ahead
  // would not fit).
  while (n < nBufSize - 1 && IsBlank(Peek(n))) n++;
  *pnRule = R_BLANK;
  return n;
}

int TokenScanner::NextToken() {
  ShowToken();
  bAbort = false;
  for (;;) {
    // Consume the previous token: what was read beyond it becomes the front.
    if (nLength > 0) {
      const char* pToken = szText + nStart;
      for (int i = 0; i < nLength; i++)
        if (pToken[i] == '\n') nLine++;
      nStart += nLength;
      nEnd -= nLength;
      nLength = 0;
    }
    value = TokenValueType();
    int nRule = 0;
    int n = Match(&nRule);
    if (bOverflow) {
      bOverflow = false;
      HideToken();
      ScanFatal("Token buffer overflow");
      return -2;
    }
    if (n == 0) {
      if (Wrap()) {
        HideToken();
        return 0;
      }
      bInputEnded = false;  // more input was provided
      continue;
    }
    nLength = n;
    HideToken();
    int nToken = Action(nRule);
    if (bAbort) return -2;
    if (nToken != NO_TOKEN) return nToken;
    ShowToken();
  }
}

/* ---- the actions ---- */

int TokenScanner::Action(int nRule) {
  const char* pszToken = Text();
  int c = (unsigned char)pszToken[0];
  switch (nRule) {
    case R_DECIMAL: return NumberToken(10, 0);
    case R_BINARY: return NumberToken(2, 1);
    case R_HEX: return NumberToken(16, 1);
    case R_CHAR:
      value.wValue = c;
      return c;
    case R_NEWLINE:
      if (job.bLineContinued) {
        job.bLineContinued = false;
        return NO_TOKEN;
      }
      value.wValue = c;
      return c;
    case R_CONTINUE:
      job.bLineContinued = true;
      return NO_TOKEN;
    case R_OPERATOR1:
      value.wValue = OneCharOperator(c);
      return value.wValue;
    case R_OPERATOR2:
      value.wValue = TwoCharOperator(c, (unsigned char)pszToken[1]);
      return value.wValue;
    case R_COMMENT:
      // The line end after the comment is still returned as a token.
      SkipPast("\n");
      Unput('\n');
      return NO_TOKEN;
    case R_MODIFIER: return ModifierToken();
    case R_IDENTIFIER: return IdentifierToken();
    case R_STRING: return StringToken();
    case R_BLANK:
    case R_QUESTION:
      return NO_TOKEN;
    default:
      if (bReportProblems) job.report.WarningFileLine(nLine, "", "Bad token \"%c\".", c);
      return NO_TOKEN;
  }
}

// Digits from position nSkip on, as an unsigned 32-bit number that
// saturates; the token keeps its low 16 bits.
int TokenScanner::NumberToken(int nBase, int nSkip) {
  const char* pszToken = Text();
  uint32_t nValue = 0;
  for (int i = nSkip; i < nLength; i++) {
    uint64_t nNext = (uint64_t)nValue * (uint64_t)nBase + (uint64_t)DigitValue((unsigned char)pszToken[i]);
    nValue = nNext > 0xFFFFFFFFu ? 0xFFFFFFFFu : (uint32_t)nNext;
  }
  if (nValue > 0xFFFF && bReportProblems)
    job.report.WarningFileLine(nLine, job.pszSourceName.c_str(), "%s Numeric overflow, value truncated.", pszToken);
  value.wValue = (int)(nValue & 0xFFFF);
  return NUMBER;
}

int TokenScanner::IdentifierToken() {
  // Names that agree in their first 31 characters are the same name.
  char szName[MAX_NAME_LENGTH + 1];
  int n = nLength < MAX_NAME_LENGTH ? nLength : MAX_NAME_LENGTH;
  memcpy(szName, Text(), (size_t)n);
  szName[n] = '\0';
  SymbolRecord* pSym = names.LookupOrAdd(szName, NEWNAME);
  if (!pSym) job.report.OutOfMemoryLine(nLine);
  int nToken = pSym->nKind > 1024 ? HIGHKIND : pSym->nKind;
  if (HasSymbolValue(nToken))
    value.pSym = pSym;
  else
    value.wValue = nToken;
  return nToken;
}

int TokenScanner::StringToken() {
  const char* pszToken = Text();
  int n = nLength - 2;
  if (n == 1) {
    // A one-character string is that character's code, the byte taken as signed.
    value.wValue = (uint16_t)(int16_t)(signed char)pszToken[1];
    return NUMBER;
  }
  char* pszCopy = (char*)malloc((size_t)n + 1);
  if (!pszCopy) job.report.OutOfMemoryLine(nLine);
  memcpy(pszCopy, pszToken + 1, (size_t)n);
  pszCopy[n] = '\0';
  value.pszString = pszCopy;
  return STRING;
}

int TokenScanner::ModifierToken() {
  SymbolRecord* pSym = names.Lookup(Text());
  if (pSym) {
    value.pSym = pSym;
    return pSym->nKind;
  }
  if (bReportProblems) job.report.ErrorFileLine(nLine, "", "Bad variable modifier: %s.", Text());
  return NO_TOKEN;
}

/* ---- character-level access for the grammar's actions ---- */

int TokenScanner::Input() {
  ShowToken();
  int c;
  if (nLength < nEnd) {
    char* pAt = szText + nStart + nLength;
    c = (unsigned char)*pAt;
    memmove(pAt, pAt + 1, (size_t)(nEnd - nLength - 1));
    nEnd--;
  } else if (bInputEnded) {
    c = -1;
  } else {
    c = NextInputChar();
    if (c < 0) bInputEnded = true;
  }
  HideToken();
  if (c == '\n') nLine++;
  return c;
}

int TokenScanner::Unput(int ch) {
  if (ch < 0) return ch;
  if (nEnd >= nBufSize) {
    ScanFatal("Push-back buffer overflow");
    return ch;
  }
  MakeRoom(1);
  ShowToken();
  char* pAt = szText + nStart + nLength;
  memmove(pAt + 1, pAt, (size_t)(nEnd - nLength));
  *pAt = (char)ch;
  nEnd++;
  HideToken();
  if (ch == '\n') nLine--;
  return ch;
}

void TokenScanner::SkipPast(const char* pszText) {
  const unsigned char* pText = (const unsigned char*)pszText;
  size_t nLen = strlen(pszText);
  size_t p = 0;
  while (p < nLen) {
    int c = Input();
    if (c < 0) job.report.FatalLine(nLine, "End of file in comment.");
    if (c == pText[p])
      p++;
    else
      p = (c == pText[0]) ? 1 : 0;
  }
}

/* ---- the compiler's scanner ---- */

SourceScanner::SourceScanner(CompileJob& job, SymbolTable& names, FILE* fpInFile, FILE* fpOutFile,
                             int nSize)
    : TokenScanner(job, names, fpInFile, fpOutFile, nSize) {}

void SourceScanner::SetString(const char* pszText) {
  pszString = pszText;
  nStringPos = 0;
  nStringLen = pszText ? (int)strlen(pszText) : 0;
}

int SourceScanner::ReadChar() {
  if (nStringPos < nStringLen) {
    int c = (unsigned char)pszString[nStringPos++];
    // The string's line does not count: its newline is counted when it is
    // consumed, so take one away here.
    if (nStringPos == nStringLen) nLine--;
    return c;
  }
  if (ReadBlock()) return *pWindow++;
  if (bEofSeen) return -1;
  bEofSeen = true;  // a last line without a line end still ends with a newline
  return '\n';
}

// The scanner reads its file in blocks and hands their bytes out through
// the window. Editors may start a UTF-8 file with a byte-order mark (EF BB
// BF); it is no part of the program.
bool SourceScanner::ReadBlock() {
  if (!fpIn) return false;
  enum { BLOCK_SIZE = 64 * 1024 };
  block.resize(BLOCK_SIZE);
  size_t nRead = fread(block.data(), 1, block.size(), fpIn);
  pWindow = block.data();
  pWindowEnd = pWindow + nRead;
  if (bAtFileStart) {
    bAtFileStart = false;
    if (nRead >= 3 && memcmp(pWindow, "\xEF\xBB\xBF", 3) == 0) pWindow += 3;
  }
  return pWindow < pWindowEnd;
}

void SourceScanner::ScanError(const char*, ...) {}
