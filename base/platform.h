// Everything the operating system decides: paths, case of names, the
// program's own path, starting a child process. The rest of the compiler
// asks this module and never which system it runs on.
#pragma once

#include <cstdio>
#include <string>
#include <vector>

extern const char cDirSeparator;  // '/' here, '\\' on Windows
// Every character that ends a directory part, and whether a name may start
// with a drive letter and colon; SplitPath reads names by them.
extern const char* const pszDirSeparators;
extern const bool bDriveLetters;
// The assembler started when -a names none.
extern const char* const pszDefaultAssembler;

struct SplitName {
  std::string sDrive;  // always empty on POSIX
  std::string sDir;    // with its trailing separator, or empty
  std::string sBase;
  std::string sExt;    // with its dot, or empty
};

SplitName SplitPath(const std::string& sPath);
std::string JoinPath(const SplitName& parts);
// The absolute path: relative names joined to the current directory, "." and
// ".." segments removed.
std::string FullPath(const std::string& sPath);
// The current directory with a trailing separator; empty when it cannot be read.
std::string CurrentDirectory();
// The resolved path of the running program.
std::string ModulePath();
// Upper-cases a file name the compile copies (POSIX keeps the case).
std::string PlatformFileCase(const std::string& sName);
// The platform's short form of an existing path (unchanged on POSIX, and
// where no short form can be made).
std::string ShortPath(const std::string& sPath);
// The short form, or false when it cannot be made (the file does not exist,
// or the form does not fit). Always true on POSIX.
bool MakeShortPath(const std::string& sPath, std::string* psShort);
bool FileExists(const std::string& sPath);
// The exact name when it exists; else a file in the same directory whose
// name matches without regard to case; else the name unchanged.
std::string ResolveFileCase(const std::string& sPath);
// Opens a file for reading; a directory, which this system would open
// and then read as nothing, is refused like a missing file.
FILE* OpenForReading(const std::string& sPath);
// A read-only stream over text held in memory, which takes no file handle
// of the system (the text must outlive the stream); null where the
// platform has no such stream.
FILE* OpenMemoryStream(std::string& sText);
// True for a regular file (not a directory, device or pipe).
bool IsRegularFile(FILE* fp);
// Opens a file after ResolveFileCase.
FILE* OpenResolved(const std::string& sPath, const char* pszMode);
// True when a command-line argument is an option. "-" always starts one;
// "/" starts one only when no further "/" follows, because an absolute path
// begins with "/" here.
bool IsOptionArgument(const std::string& sArg);
// Identifies an open file, whatever name it was opened by.
struct FileKey {
  unsigned long long nVolume = 0;
  unsigned long long nIndex = 0;
  bool operator==(const FileKey& o) const { return nVolume == o.nVolume && nIndex == o.nIndex; }
};
bool GetFileKey(FILE* fp, FileKey* pKey);
// The product name, version and notice of the banner: 0, -1 when the
// program has no version information, -3 when memory runs out.
int ReadVersionStrings(const std::string& sModulePath, std::string asText[3]);
// The usage lines kept with the program as resources; false when the
// program keeps none (the console then prints its own copy).
bool LoadUsageLines(std::vector<std::string>* pLines);
// The notification callback stored when a caller of the compile gives none.
int PlatformNotify();
// Starts a program with the argument vector (searched along PATH when the
// name has no directory), never through a shell, and waits for it. 0 when
// it ran, -1 when it could not be started. *pnExit (when given) receives
// the program's exit code; a program ended by a signal counts as -1.
int RunProgram(const std::vector<std::string>& argv, int* pnExit = nullptr);
// Replaces the running program by another one, found like RunProgram's.
// Returns -1 only when it could not be started.
int ExecProgram(const std::vector<std::string>& argv);
