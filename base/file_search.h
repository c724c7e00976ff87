// The include-directory search and the file names kept for the whole compile.
#pragma once

#include <cstdint>
#include <cstdio>
#include <set>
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

// The file names of one compile, each kept once: the parse nodes and symbols
// that refer to a file keep a pointer to its name for the compile's life.
// The job's pszSourceName is swapped by INCLUDE, so pointers into it must
// not be kept.
class FileNameSet {
 public:
  // The kept copy of sName (entered on first use).
  const char* Keep(const std::string& sName);

 private:
  // Nodes of a set never move, so the texts stay where they are.
  std::set<std::string> names;
  // Most calls ask for the name asked for last (every node of a file).
  const std::string* pLast = nullptr;
};

// The rest of an open stream, in the mode it was opened in. nSizeHint, when
// known, sizes the buffer at once (a text-mode stream may give fewer
// characters).
std::string ReadStream(FILE* fp, uintmax_t nSizeHint = 0);
