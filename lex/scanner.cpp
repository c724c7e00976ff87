// The token scanner: longest match over the lexical rules of the language,
// the first rule listed winning a tie. The token buffer doubles as the
// read-ahead buffer: after a token is recognised, the characters read beyond
// it stay in szText behind it, where Input and Unput work on them.
#include "lex/scanner.h"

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

static inline bool IsDigit(int c) { return c >= '0' && c <= '9'; }
static inline bool IsLetter(int c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
static inline bool IsNameChar(int c) { return IsLetter(c) || IsDigit(c) || c == '_'; }
static inline bool IsBinDigit(int c) { return c == '0' || c == '1'; }
static inline bool IsHexDigit(int c) {
  return IsDigit(c) || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}
static inline bool IsBlank(int c) {
  return c == ' ' || c == '\t' || c == '\v' || c == '\f' || c == '\r' || c == 26;
}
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
    : job(job), names(names), fpIn(fpInFile ? fpInFile : stdin), fpOut(fpOutFile ? fpOutFile : stdout) {
  nBufSize = nSize > 0 ? nSize : 1;
  szText = (char*)calloc((size_t)nBufSize + 1, 1);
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

void TokenScanner::PutChar(int ch) { fputc(ch, fpOut); }

void TokenScanner::ScanFatal(const char* fmt, ...) {
  char szMessage[256];
  va_list ap;
  va_start(ap, fmt);
  vsnprintf(szMessage, sizeof szMessage, fmt, ap);
  va_end(ap);
  ScanError("%s", szMessage);
  bAbort = 1;
}

void TokenScanner::EchoToken() { fwrite(szText, 1, (size_t)nLength, fpOut); }

/* ---- the token buffer ---- */

// The current token's text ends in a NUL that stands in for the character
// after it; ShowToken puts that character back, HideToken ends the text again.
void TokenScanner::ShowToken() { szText[nLength] = chSaved; }

void TokenScanner::HideToken() {
  chSaved = szText[nLength];
  szText[nLength] = '\0';
}

int TokenScanner::Fetch(int i) {
  if (i >= nBufSize) {
    bOverflow = 1;
    return -1;
  }
  if (bInputEnded) return -1;
  int c = ReadChar();
  if (c < 0) {
    bInputEnded = 1;
    return -1;
  }
  szText[nEnd++] = (char)c;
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
  *pnRule = IsBlank(c) ? R_BLANK : R_BAD;
  return 1;
}

int TokenScanner::NextToken() {
  ShowToken();
  bAbort = 0;
  for (;;) {
    // Consume the previous token; what was read beyond it moves to the front.
    if (nLength > 0) {
      nLastChar = (unsigned char)szText[nLength - 1];
      for (int i = 0; i < nLength; i++)
        if (szText[i] == '\n') nLine++;
      memmove(szText, szText + nLength, (size_t)(nEnd - nLength));
      nEnd -= nLength;
      nLength = 0;
    }
    value = TokenValueType();
    int nRule = 0;
    int n = Match(&nRule);
    if (bOverflow) {
      bOverflow = 0;
      HideToken();
      ScanFatal("Token buffer overflow");
      return -2;
    }
    if (n == 0) {
      if (Wrap()) {
        HideToken();
        return 0;
      }
      bInputEnded = 0;  // more input was provided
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
  int c = (unsigned char)szText[0];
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
      value.wValue = TwoCharOperator(c, (unsigned char)szText[1]);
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
      if (job.nPass > 0) job.report.WarningFileLine(nLine, "", "Bad token \"%c\".", c);
      return NO_TOKEN;
  }
}

// Digits from position nSkip on, as an unsigned 32-bit number that
// saturates; the token keeps its low 16 bits.
int TokenScanner::NumberToken(int nBase, int nSkip) {
  uint32_t nValue = 0;
  for (int i = nSkip; i < nLength; i++) {
    uint64_t nNext = (uint64_t)nValue * (uint64_t)nBase + (uint64_t)DigitValue((unsigned char)szText[i]);
    nValue = nNext > 0xFFFFFFFFu ? 0xFFFFFFFFu : (uint32_t)nNext;
  }
  if (nValue > 0xFFFF && job.nPass > 0)
    job.report.WarningFileLine(nLine, job.pszSourceName.c_str(), "%s Numeric overflow, value truncated.", szText);
  value.wValue = (int)(nValue & 0xFFFF);
  return NUMBER;
}

int TokenScanner::IdentifierToken() {
  // Names that agree in their first 31 characters are the same name.
  char szName[MAX_NAME_LENGTH + 1];
  int n = nLength < MAX_NAME_LENGTH ? nLength : MAX_NAME_LENGTH;
  memcpy(szName, szText, (size_t)n);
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
  int n = nLength - 2;
  if (n == 1) {
    // A one-character string is that character's code, the byte taken as signed.
    value.wValue = (uint16_t)(int16_t)(signed char)szText[1];
    return NUMBER;
  }
  char* pszCopy = (char*)malloc((size_t)n + 1);
  if (!pszCopy) job.report.OutOfMemoryLine(nLine);
  memcpy(pszCopy, szText + 1, (size_t)n);
  pszCopy[n] = '\0';
  value.pszString = pszCopy;
  return STRING;
}

int TokenScanner::ModifierToken() {
  SymbolRecord* pSym = names.Lookup(szText);
  if (pSym) {
    value.pSym = pSym;
    return pSym->nKind;
  }
  if (job.nPass > 0) job.report.ErrorFileLine(nLine, "", "Bad variable modifier: %s.", szText);
  return NO_TOKEN;
}

/* ---- character-level access for the grammar's actions ---- */

int TokenScanner::Input() {
  ShowToken();
  int c;
  if (nLength < nEnd) {
    c = (unsigned char)szText[nLength];
    memmove(szText + nLength, szText + nLength + 1, (size_t)(nEnd - nLength - 1));
    nEnd--;
  } else if (bInputEnded) {
    c = -1;
  } else {
    c = ReadChar();
    if (c < 0) bInputEnded = 1;
  }
  HideToken();
  if (c >= 0) {
    nLastChar = c;
    if (c == '\n') nLine++;
  }
  return c;
}

int TokenScanner::Unput(int ch) {
  if (ch < 0) return ch;
  if (nEnd >= nBufSize) {
    ScanFatal("Push-back buffer overflow");
    return ch;
  }
  ShowToken();
  memmove(szText + nLength + 1, szText + nLength, (size_t)(nEnd - nLength));
  szText[nLength] = (char)ch;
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
  if (bAtFileStart) SkipByteOrderMark();
  int c;
  if (nPendingPos < sPending.size()) {
    c = (unsigned char)sPending[nPendingPos++];
  } else {
    c = fpIn ? ReadByte(fpIn) : EOF;
  }
  if (c != EOF) return c;
  if (bEofSeen) return -1;
  bEofSeen = 1;  // a last line without a line end still ends with a newline
  return '\n';
}

// Editors may start a UTF-8 file with a byte-order mark (EF BB BF); it is
// no part of the program. The bytes read to test for it that are not a
// mark are handed out first.
void SourceScanner::SkipByteOrderMark() {
  bAtFileStart = false;
  static const char szMark[] = "\xEF\xBB\xBF";
  while (sPending.size() < 3) {
    int c = fpIn ? ReadByte(fpIn) : EOF;
    if (c == EOF) break;
    sPending.push_back((char)c);
    if (sPending.back() != szMark[sPending.size() - 1]) break;
  }
  if (sPending == szMark) sPending.clear();
}

void SourceScanner::ScanError(const char*, ...) {}
