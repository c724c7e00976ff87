// Source files: the include-directory search and the raw readers with which
// ASM, @ and DEFINE take text that is not tokenised.
#pragma once

#include <string>

#include "driver/compile_job.h"
#include "scanner/scanner.h"

struct ParseNode;

// Finds a source file. A name without extension gets ".BAS". A name with a
// directory part becomes a full path without any check (0). Otherwise each
// include directory of the job is tried in order and the first existing file
// wins (0, sName becomes its full path); a file whose name differs only in
// case counts as existing. 1 when no directory has the file: sName unchanged.
int FindSourceFile(std::string& sName, const CompileJob& job);

// s with ASCII letters in upper case (names the library spells in upper case).
std::string UpperAscii(std::string s);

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

// A copy of a file name that stays valid (and unchanged) until the process
// ends, for the parse nodes and symbols that refer to the file being read.
// Job.pszSourceName is swapped by INCLUDE, so pointers into it must not be kept.
const char* PermanentFileName(const std::string& sName);

// The action of the INCLUDE statement: a nested parse of the named file in
// the same pass. Takes ownership of pszName (a string token's heap copy,
// released with free). Returns the statement's tree in pass 2, null in pass 1.
ParseNode* IncludeFile(CompileJob& job, TokenScanner& scanner, char* pszName);

// Closes the files opened by INCLUDE; they stay open during the compile
// because the source-line comments read them back. Called at the end of a compile.
void CloseIncludedFiles();
