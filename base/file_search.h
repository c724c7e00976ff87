// The include-directory search and the file names kept for the whole compile.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

#include "base/compile_job.h"

// Finds a source file. A name without extension gets ".BAS". A name with a
// directory part becomes a full path without any check (0). Otherwise each
// include directory of the job is tried in order and the first existing file
// wins (0, sName becomes its full path); a file whose name differs only in
// case counts as existing. 1 when no directory has the file: sName unchanged.
int FindSourceFile(std::string& sName, const CompileJob& job);

// s with ASCII letters in upper case (names the library spells in upper case).
std::string UpperAscii(std::string s);

// A copy of a file name that stays valid (and unchanged) until the process
// ends, for the parse nodes and symbols that refer to the file being read.
// The job's pszSourceName is swapped by INCLUDE, so pointers into it must not be kept.
const char* PermanentFileName(const std::string& sName);

// The rest of an open stream, in the mode it was opened in. nSizeHint, when
// known, sizes the buffer at once (a text-mode stream may give fewer
// characters).
std::string ReadStream(FILE* fp, uintmax_t nSizeHint = 0);
