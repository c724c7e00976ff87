// The start of the assembly file and the library (macro selection) pass.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

struct CompileJob;
class SymbolTable;

// A macro file as read: its whole text and an index of what the module
// selection stops at, made once when the file is read. The file reads in
// units of 255 characters (a longer line counts as several lines, each
// tested on its own); a unit ends at a NUL character. The library's file
// has half a million lines but only some thousand module headers, so a
// compile looks up the macros it used instead of walking the lines.
struct MacroFile {
  // A unit the selection stops at: a module header or an INCLUDE line.
  struct Key {
    size_t nStart = 0;  // offset of the unit in sText
    size_t nEnd = 0;
    size_t nUnit = 0;   // number of the unit, from 0 (the line of messages)
    bool bInclude = false;
  };
  std::string sText;                 // the units one after the other
  std::vector<Key> aKeys;            // in the file's order
  std::vector<size_t> aIncludeKeys;  // indexes in aKeys of the INCLUDE lines
  // Module headers by the macro name they start (upper case): indexes in aKeys.
  std::unordered_map<std::string, std::vector<size_t>> headers;
  // Start and end offsets of the ENDMOD units, in the file's order.
  std::vector<std::pair<size_t, size_t>> aEndmods;
};

// The macro files read so far, kept by whoever runs the compiles: an editor
// calls the compile entry many times, and the library's macro file is
// large. A file whose size or time has changed is read again.
class MacroFileCache {
 public:
  // The lines of the file, from memory when unchanged; null when it cannot be read.
  const MacroFile* Find(const std::string& sPath);

 private:
  struct Entry {
    std::filesystem::file_time_type time;
    uintmax_t nSize = 0;
    MacroFile file;
  };
  std::map<std::string, Entry> files;  // by full path
};

int WriteAsmHeader(CompileJob* pJob);
// Copies the modules of the used macros into the job's .MAC file.
int LibraryPass(CompileJob* pJob, const SymbolTable& names, MacroFileCache& cache);
