// The start of the assembly file and the library (macro selection) pass.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

struct CompileJob;

// One read unit of a macro file, with what the module selection asks of it
// decided when the file is read.
struct MacroLine {
  std::string sText;   // as read, at most 255 characters
  std::string sMacro;  // the macro a header line names, upper case; else empty
  bool bInclude = false;
  bool bEndmod = false;
};

// A macro file as read: its lines, and the numbers of the lines the module
// selection stops at (module headers and INCLUDE lines). The library's file
// has half a million lines but only some thousand headers, so a compile
// walks the short list.
struct MacroFile {
  std::vector<MacroLine> aLines;
  std::vector<size_t> aKeyLines;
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
int LibraryPass(CompileJob* pJob, MacroFileCache& cache);
