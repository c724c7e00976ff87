// The token scanner and the source reader that feeds it.
#pragma once

#include "base/compile_job.h"

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

struct SymbolRecord;
class SymbolTable;

// Value of the last token: a 16-bit number (numbers, characters, keyword
// tokens), a heap copy of a string's text (STRING tokens; allocated with
// malloc, owned by the parser action that consumes it and released with
// free), or a symbol record (identifiers of the symbol kinds, modifiers).
// NextToken clears all three fields before it fills the one that applies.
struct TokenValueType {
  int wValue = 0;
  char* pszString = nullptr;
  SymbolRecord* pSym = nullptr;
};


// Longest identifier kept; longer names are cut to this many characters.
enum { MAX_NAME_LENGTH = 31 };

class TokenScanner {
 public:
  // The job gives the pass (messages are reported in pass 2) and the file
  // name, and keeps the line-continuation mark from one scanner to the next;
  // names are looked up (and new ones entered) in the compile's table.
  TokenScanner(CompileJob& job, SymbolTable& names, FILE* fpIn, FILE* fpOut, int nBufSize);
  virtual ~TokenScanner();
  TokenScanner(const TokenScanner&) = delete;
  TokenScanner& operator=(const TokenScanner&) = delete;

  // Next token number; 0 at the end of the input; -2 when the scan was abandoned.
  int NextToken();
  // Character-level access for the actions that read raw text: the
  // characters right after the current token, then the rest of the input.
  int Input();
  int Unput(int ch);
  // Reads until the characters read end with pszText; the end of the input
  // first is the fatal "End of file in comment.".
  void SkipPast(const char* pszText);

  // Text of the current token (NUL-terminated) and its length.
  const char* Text() const { return szText + nStart; }
  int Length() const { return nLength; }

  CompileJob& job;
  SymbolTable& names;
  // A scanner reads one file in one pass; its problems (bad tokens and
  // modifiers, numbers out of range) are reported when that pass is the
  // second: the first reads the same text.
  const bool bReportProblems;
  // The value of the token NextToken returned last; the consumer of a
  // STRING takes its text (and clears the pointer).
  TokenValueType value;
  int nLine = 1;
  FILE* fpIn = nullptr;
  FILE* fpOut = nullptr;

 protected:
  virtual int ReadChar();
  virtual int Wrap();
  virtual void ScanError(const char* fmt, ...);
  void ScanFatal(const char* fmt, ...);

  // Bytes a derived reader has at hand beyond the character its ReadChar
  // returned last: the scanner takes them from here first, without a call.
  const unsigned char* pWindow = nullptr;
  const unsigned char* pWindowEnd = nullptr;

 private:
  // Character i of the token being recognised, read from the input when it
  // is not in the buffer yet; -1 at the end of the input or when the buffer
  // is full (bOverflow is then set).
  int Peek(int i) {
    if (i < nEnd) return (unsigned char)szText[nStart + i];
    return Fetch(i);
  }
  int Fetch(int i);
  // The next byte of the input: the reader's window, else ReadChar.
  int NextInputChar() { return pWindow < pWindowEnd ? *pWindow++ : ReadChar(); }
  // Moves the token and its read-ahead to the front of the buffer when
  // fewer than nNeed bytes are free behind them.
  void MakeRoom(int nNeed);
  void Compact();
  // Length and rule of the longest match at the front of the buffer.
  int Match(int* pnRule);
  // Runs the action of a rule; returns the token, or -1 for "nothing".
  int Action(int nRule);
  int NumberToken(int nBase, int nSkip);
  int IdentifierToken();
  int StringToken();
  int ModifierToken();
  // The current token's text ends in a NUL that stands in for the character
  // after it; ShowToken puts that character back, HideToken ends the text again.
  void HideToken() {
    chSaved = szText[nStart + nLength];
    szText[nStart + nLength] = '\0';
  }
  void ShowToken() { szText[nStart + nLength] = chSaved; }

  // The token and its read-ahead are szText[nStart, nStart + nEnd): they
  // hold at most nBufSize characters. The buffer has room for more, so a
  // consumed token only moves the start; the rest moves to the front when
  // the room behind it runs out.
  int nBufSize = 0;
  int nRoom = 0;          // characters szText can hold (a NUL after them)
  int nStart = 0;         // where the current token begins
  int nEnd = 0;           // characters held from nStart on: the token and its read-ahead
  bool bAbort = false;        // set by ScanFatal
  bool bInputEnded = false;   // the input has reported its end during a token
  bool bOverflow = false;     // a token did not fit into the buffer
  char chSaved = 0;       // the character the token's terminating NUL replaced
  char* szText = nullptr; // nRoom + 1 characters
  int nLength = 0;        // length of the current token
};

// The scanner of the compiler: a string source (the auto-include line) read
// before the file, the file's end turned into one newline, silent errors.
class SourceScanner : public TokenScanner {
 public:
  SourceScanner(CompileJob& job, SymbolTable& names, FILE* fpIn, FILE* fpOut, int nBufSize);
  // The text is delivered before the file; it is not copied and must live
  // as long as the scanner. The line it ends does not count.
  void SetString(const char* pszString);

 protected:
  int ReadChar() override;
  void ScanError(const char* fmt, ...) override;

 private:
  // Refills the block from the file; false at its end.
  bool ReadBlock();

  const char* pszString = nullptr;
  bool bEofSeen = false;
  bool bAtFileStart = true;  // the file's first bytes are still to be read
  std::vector<unsigned char> block;  // the file is read in blocks
  int nStringPos = 0;
  int nStringLen = 0;
};
