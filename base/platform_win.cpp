// Windows side of the platform module: upper-cased file names, "\" and
// drive letters, 8.3 short names, the program's resources, and a child
// process found along PATH.
#ifdef _WIN32
#include "base/platform.h"

#define WIN32_LEAN_AND_MEAN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#include <io.h>
#include <sys/stat.h>
#include <windows.h>

#include <cctype>
#include <cstdlib>
#include <new>

const char cDirSeparator = '\\';
const char* const pszDefaultAssembler = "KZASM.EXE";
const char* const pszDirSeparators = "\\/";
const bool bDriveLetters = true;

enum { WIN_MAX_PATH = 260 };

static bool IsSeparator(char c) { return c == '\\' || c == '/'; }

std::string CurrentDirectory() {
  DWORD n = GetCurrentDirectoryA(0, nullptr);
  if (n == 0) return std::string();
  std::string s(n, '\0');
  n = GetCurrentDirectoryA(n, s.data());
  if (n == 0 || n >= s.size()) return std::string();
  s.resize(n);
  if (!IsSeparator(s.back())) s += '\\';
  return s;
}

std::string FullPath(const std::string& sPath) {
  DWORD n = GetFullPathNameA(sPath.c_str(), 0, nullptr, nullptr);
  if (n == 0) return sPath;
  std::string s(n, '\0');
  n = GetFullPathNameA(sPath.c_str(), n, s.data(), nullptr);
  if (n == 0 || n >= s.size()) return sPath;
  s.resize(n);
  return s;
}

std::string ModulePath() {
  std::string s(32768, '\0');
  DWORD n = GetModuleFileNameA(nullptr, s.data(), (DWORD)s.size());
  if (n == 0 || n >= s.size()) return std::string();
  s.resize(n);
  return s;
}

std::string PlatformFileCase(const std::string& sName) {
  std::string s = sName;
  for (char& c : s) c = (char)toupper((unsigned char)c);
  return s;
}

bool MakeShortPath(const std::string& sPath, std::string* psShort) {
  char szShort[WIN_MAX_PATH];
  DWORD n = GetShortPathNameA(sPath.c_str(), szShort, sizeof szShort);
  if (n == 0 || n >= sizeof szShort) return false;
  *psShort = szShort;
  return true;
}

std::string ShortPath(const std::string& sPath) {
  std::string sShort;
  return MakeShortPath(sPath, &sShort) ? sShort : sPath;
}

bool FileExists(const std::string& sPath) { return GetFileAttributesA(sPath.c_str()) != INVALID_FILE_ATTRIBUTES; }

// The file system ignores the case of names already.
std::string ResolveFileCase(const std::string& sPath) { return sPath; }

// Sources are read as bytes: the scanner takes a carriage return for a
// blank, and the line positions the reporter goes back to stay exact.
FILE* OpenForReading(const std::string& sPath) {
  DWORD nAttr = GetFileAttributesA(sPath.c_str());
  if (nAttr != INVALID_FILE_ATTRIBUTES && (nAttr & FILE_ATTRIBUTE_DIRECTORY)) return nullptr;
  return fopen(sPath.c_str(), "rb");
}

// The C run-time here has no memory streams: callers keep the file open.
FILE* OpenMemoryStream(std::string& /*sText*/) { return nullptr; }

bool IsRegularFile(FILE* fp) {
  struct _stat64 st;
  return fp && _fstat64(_fileno(fp), &st) == 0 && (st.st_mode & _S_IFMT) == _S_IFREG;
}

FILE* OpenResolved(const std::string& sPath, const char* pszMode) { return fopen(sPath.c_str(), pszMode); }

bool GetFileKey(FILE* fp, FileKey* pKey) {
  HANDLE h = (HANDLE)_get_osfhandle(_fileno(fp));
  BY_HANDLE_FILE_INFORMATION info;
  if (h == INVALID_HANDLE_VALUE || !GetFileInformationByHandle(h, &info)) return false;
  pKey->nVolume = info.dwVolumeSerialNumber;
  pKey->nIndex = ((unsigned long long)info.nFileIndexHigh << 32) | info.nFileIndexLow;
  return true;
}

int ReadVersionStrings(const std::string& sModulePath, std::string asText[3]) {
  DWORD hDummy = 0;
  DWORD nSize = GetFileVersionInfoSizeA(sModulePath.c_str(), &hDummy);
  if (nSize == 0) return -1;
  char* pInfo = new (std::nothrow) char[nSize];
  if (!pInfo) return -3;
  int nResult = -1;
  if (GetFileVersionInfoA(sModulePath.c_str(), 0, nSize, pInfo)) {
    static const char* const apszKeys[3] = {"\\StringFileInfo\\040904E4\\ProductName",
                                            "\\StringFileInfo\\040904E4\\ProductVersion",
                                            "\\StringFileInfo\\040904E4\\LegalCopyright"};
    nResult = 0;
    for (int i = 0; i < 3; i++) {
      char* pszValue = nullptr;
      UINT nLen = 0;
      if (VerQueryValueA(pInfo, apszKeys[i], (void**)&pszValue, &nLen) && pszValue) asText[i] = pszValue;
      else nResult = -1;
    }
  }
  delete[] pInfo;
  return nResult;
}

// Entry 600 of the string table holds the number of entries that follow
// it, counted with itself; the lines are 601 on.
bool LoadUsageLines(std::vector<std::string>* pLines) {
  HINSTANCE hModule = GetModuleHandleA(nullptr);
  char szText[WIN_MAX_PATH];
  if (LoadStringA(hModule, 600, szText, sizeof szText) <= 0) return false;
  int nCount = atoi(szText);
  pLines->clear();
  for (int i = 1; i < nCount; i++) {
    int n = LoadStringA(hModule, 600 + i, szText, sizeof szText);
    pLines->push_back(std::string(szText, n > 0 ? n : 0));
  }
  return !pLines->empty();
}

int PlatformNotify() { return MessageBeep(MB_OK) ? 0 : -1; }

bool IsOptionArgument(const std::string& sArg) { return !sArg.empty() && (sArg[0] == '-' || sArg[0] == '/'); }

// One argument of a command line, quoted the way the C run-time splits it
// again: blanks and quotes inside are kept, backslashes before a quote
// doubled.
static std::string QuoteArgument(const std::string& sArg) {
  if (!sArg.empty() && sArg.find_first_of(" \t\"") == std::string::npos) return sArg;
  std::string s = "\"";
  size_t nSlashes = 0;
  for (char c : sArg) {
    if (c == '\\') {
      nSlashes++;
      continue;
    }
    if (c == '"') s.append(nSlashes * 2 + 1, '\\');
    else s.append(nSlashes, '\\');
    nSlashes = 0;
    s.push_back(c);
  }
  s.append(nSlashes * 2, '\\');
  s.push_back('"');
  return s;
}

// Starts the program (the system searches the program's own directory, the
// current directory and PATH for a bare name) and waits for it. The exit
// code goes to *pnExit; -1 when it could not be started.
static int StartAndWait(const std::vector<std::string>& argv, DWORD* pnExit) {
  if (argv.empty() || argv[0].empty()) return -1;
  std::string sCommand;
  for (const std::string& a : argv) {
    if (!sCommand.empty()) sCommand.push_back(' ');
    sCommand += QuoteArgument(a);
  }
  fflush(nullptr);  // the child shares the console: our output first
  STARTUPINFOA si;
  ZeroMemory(&si, sizeof si);
  si.cb = sizeof si;
  PROCESS_INFORMATION pi;
  ZeroMemory(&pi, sizeof pi);
  if (!CreateProcessA(nullptr, sCommand.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &si, &pi))
    return -1;
  WaitForSingleObject(pi.hProcess, INFINITE);
  GetExitCodeProcess(pi.hProcess, pnExit);
  CloseHandle(pi.hThread);
  CloseHandle(pi.hProcess);
  return 0;
}

int RunProgram(const std::vector<std::string>& argv, int* pnExit) {
  DWORD nExit = 0;
  if (StartAndWait(argv, &nExit) != 0) return -1;
  if (pnExit) *pnExit = (int)nExit;
  return 0;
}

// The system cannot replace a process by another: the program runs as a
// child, and this process ends with its exit code as if it had been replaced
// (what it wrote is flushed first, nothing else of it runs).
int ExecProgram(const std::vector<std::string>& argv) {
  DWORD nExit = 0;
  if (StartAndWait(argv, &nExit) != 0) return -1;
  fflush(nullptr);
  ExitProcess(nExit);
}

#endif
