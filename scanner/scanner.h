// The token scanner and the source reader that feeds it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct SymbolRecord;

// Value of the last token: a 16-bit number (numbers, characters, keyword
// tokens), a heap copy of a string's text (owned by the parser action that
// consumes it), or a symbol record.
struct TokenValueType {
  int wValue = 0;
  char* pszString = nullptr;
  SymbolRecord* pSym = nullptr;
};

extern TokenValueType TokenValue;
// Set by a line-continuation mark, cleared by the next line end; survives
// from one scanner to the next.
extern int bLineContinued;

class TokenScanner {
 public:
  TokenScanner(FILE* fpIn, FILE* fpOut, int nBufSize);
  virtual ~TokenScanner();
  TokenScanner(const TokenScanner&) = delete;
  TokenScanner& operator=(const TokenScanner&) = delete;

  // Next token number; 0 at the end of the input; -2 when the scan was abandoned.
  int NextToken();
  // Character-level access for the actions that read raw text.
  int Input();
  int Unput(int ch);
  void SkipPast(const char* pszText);

  int nLine = 1;
  FILE* fpIn = nullptr;
  FILE* fpOut = nullptr;

 protected:
  virtual int ReadChar();
  virtual int Wrap();
  virtual void ScanError(const char* fmt, ...);
  virtual void PutChar(int ch);
  void ScanFatal(const char* fmt, ...);
  virtual void EchoToken();
};

// The scanner of the compiler: a string source (the auto-include line) read
// before the file, the file's end turned into one newline, silent errors.
class SourceScanner : public TokenScanner {
 public:
  SourceScanner(FILE* fpIn, FILE* fpOut, int nBufSize);
  void SetString(const char* pszString);

 protected:
  int ReadChar() override;
  void ScanError(const char* fmt, ...) override;
};
