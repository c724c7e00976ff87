// The raw readers with which ASM, @ and DEFINE take text that is not
// tokenised.
#pragma once

#include <string>

#include "lex/scanner.h"

// Reads raw text until it ends with pszTerm (compared without regard to case,
// found anywhere: inside words, comments and strings alike). sText receives
// the text without the terminator; the character after the terminator is the
// next the scanner reads. The end of the input first is the error "End of
// file in ASM block" (the text read so far is kept whole); a block that
// with its terminator fills nSize - 1 characters is the fatal "Block
// overflow for %s.". Returns sText's length.
int ReadBlockUntil(const char* pszTerm, std::string& sText, int nSize, TokenScanner& scanner);

// Reads raw text up to (not including) the first of the stop characters,
// which is pushed back for the scanner. The end of the input first is the
// error "End of file in ASM block."; nSize characters without a stop
// character is the fatal "Source block too large for buffer for command %s."
// with pszCommand (the statement that reads, e.g. "@" or "DEFINE").
// Returns sText's length.
int ReadUntilChars(const char* pszStops, std::string& sText, int nSize, TokenScanner& scanner,
                   const char* pszCommand);
