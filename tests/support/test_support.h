// Helpers shared by the tests: temporary directories, files, and running
// the console program as a real process.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

#include "base/platform.h"  // FileExists, shared with the compiler
#include "base/reporter.h"

struct ProcessResult {
  int nExit = -1;      // exit status; -1 when the process did not exit normally
  std::string sOut;    // standard output
  std::string sErr;    // standard error
};

// A fresh directory under the build tree's test area, removed by the destructor.
class TempDir {
 public:
  TempDir();
  ~TempDir();
  TempDir(const TempDir&) = delete;
  TempDir& operator=(const TempDir&) = delete;
  const std::string& Path() const { return sPath; }
  std::string File(const std::string& sName) const { return sPath + "/" + sName; }

 private:
  std::string sPath;
};

std::string ReadFile(const std::string& sPath);
void WriteFile(const std::string& sPath, const std::string& sText);
// The usage text the console programs print, with the program's short name
// in its first line; the reduced build has no -z line.
std::string ExpectedUsage(const std::string& sProgram, bool bDebugLine);

// Everything written so far into an open stream (a tmpfile the reporter writes to).
std::string StreamText(FILE* fp);

// Runs argv[0] (searched along PATH) in directory sDir with the given extra
// environment ("NAME=value" entries, or "NAME" to remove a variable).
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& sDir,
                         const std::vector<std::string>& env = {});

// The message of the fatal fault fn throws (a fault found where no reporter
// is at hand; the compile entry reports it), or "(none)".
template <class Fn>
std::string FatalFaultOf(Fn fn) {
  try {
    fn();
  } catch (const FatalFault& fault) {
    return fault.sMessage;
  }
  return "(none)";
}
