// POSIX side of the platform module (the Windows side is platform_win.cpp).
#ifndef _WIN32
#include "base/platform.h"

#include <dirent.h>
#include <spawn.h>
#include <strings.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <vector>

#include "version.h"

// Answers path, file and process questions with POSIX calls, keeping no state between calls.
// FullPath works on the text of a name alone and does not follow links, while ResolveFileCase
// looks in the directory itself. RunProgram and ExecProgram share one route: LocateProgram picks
// the program, ArgPointers makes the vector the system wants, then the program is started. The
// short-name and upper-case functions hand their argument back, as names here need neither.
extern char** environ;

const char cDirSeparator = '/';
const char* const pszDefaultAssembler = "kzasm";
const char* const pszDirSeparators = "/";
const bool bDriveLetters = false;

std::string CurrentDirectory() {
  std::vector<char> buf(PATH_MAX + 1);
  if (!getcwd(buf.data(), buf.size())) return std::string();
  std::string s = buf.data();
  // The root directory already ends in its separator, so adding one blindly would give "//".
  if (s.empty() || s.back() != '/') s += '/';
  return s;
}

std::string FullPath(const std::string& sPath) {
  std::string sAbs = sPath;
  if (sAbs.empty() || sAbs[0] != '/') {
    std::string sCwd = CurrentDirectory();
    // With no readable current directory, a relative name is taken from the root, so the result is
    // still absolute.
    sAbs = (sCwd.empty() ? std::string("/") : sCwd) + sAbs;
  }
  // Normalise the segments: drop "." and empty ones, let ".." remove one.
  std::vector<std::string> segs;
  size_t i = 0;
  // Each pass takes the text up to the next '/'. "/a/./b/../c" gives a, skips ".", adds b, drops
  // it at ".." and adds c: "/a/c". When no '/' is left, j is the text's size and i moves past it,
  // which ends the loop.
  while (i <= sAbs.size()) {
    size_t j = sAbs.find('/', i);
    if (j == std::string::npos) j = sAbs.size();
    std::string seg = sAbs.substr(i, j - i);
    if (seg == "..") {
      // At the root there is nothing to remove, so "/../a" becomes "/a".
      if (!segs.empty()) segs.pop_back();
    } else if (!seg.empty() && seg != ".") {
      segs.push_back(seg);
    }
    i = j + 1;
  }
  std::string sOut;
  for (const std::string& seg : segs) {
    sOut.push_back('/');
    sOut.append(seg);
  }
  if (sOut.empty()) sOut.assign(1, '/');
  // The segments lose a final '/', yet SplitPath would read "/a/src" as file "src" in "/a/", so a
  // directory name gets its separator back.
  bool bTrailing = sAbs.size() > 1 && sAbs.back() == '/';
  if (bTrailing && sOut.size() > 1) sOut.push_back('/');
  return sOut;
}

std::string ModulePath() {
  std::vector<char> buf(PATH_MAX + 1);
  // readlink writes no terminating zero; the byte held back here leaves room for it.
  ssize_t n = readlink("/proc/self/exe", buf.data(), buf.size() - 1);
  if (n <= 0) return std::string();
  buf[n] = '\0';
  return buf.data();
}

std::string PlatformFileCase(const std::string& sName) { return sName; }

std::string ShortPath(const std::string& sPath) { return sPath; }

bool MakeShortPath(const std::string& sPath, std::string* psShort) {
  *psShort = sPath;
  return true;
}

bool FileExists(const std::string& sPath) {
  struct stat st;
  return stat(sPath.c_str(), &st) == 0;
}

std::string ResolveFileCase(const std::string& sPath) {
  if (sPath.empty() || FileExists(sPath)) return sPath;
  // Only the last part of the path is matched without regard to case; the directory must be
  // spelled exactly. If several names match, the first one readdir delivers wins.
  SplitName parts = SplitPath(sPath);
  std::string sFile = parts.sBase + parts.sExt;
  std::string sDir = parts.sDir.empty() ? std::string(".") : parts.sDir;
  DIR* pDir = opendir(sDir.c_str());
  if (!pDir) return sPath;
  std::string sFound;
  while (struct dirent* pEnt = readdir(pDir)) {
    if (strcasecmp(pEnt->d_name, sFile.c_str()) == 0) {
      // Built from parts.sDir, not sDir, so that a bare name does not come back with "./" in
      // front.
      sFound = parts.sDir + pEnt->d_name;
      break;
    }
  }
  closedir(pDir);
  return sFound.empty() ? sPath : sFound;
}

static bool IsDirectory(const std::string& sPath) {
  struct stat st;
  return stat(sPath.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

FILE* OpenForReading(const std::string& sPath) {
  FILE* fp = fopen(sPath.c_str(), "r");
  struct stat st;
  if (fp && fstat(fileno(fp), &st) == 0 && S_ISDIR(st.st_mode)) {
    fclose(fp);
    fp = nullptr;
  }
  return fp;
}

// The stream reads the string's own buffer at the length it has now, so the text must not be
// changed or resized while the stream is open.
FILE* OpenMemoryStream(std::string& sText) { return fmemopen(sText.data(), sText.size(), "r"); }

bool IsRegularFile(FILE* fp) {
  struct stat st;
  return fp && fstat(fileno(fp), &st) == 0 && S_ISREG(st.st_mode);
}

FILE* OpenResolved(const std::string& sPath, const char* pszMode) {
  return fopen(ResolveFileCase(sPath).c_str(), pszMode);
}

bool GetFileKey(FILE* fp, FileKey* pKey) {
  struct stat st;
  if (fstat(fileno(fp), &st) != 0) return false;
  // Device and inode together name one file, so two paths or hard links to it give equal keys.
  pKey->nVolume = (unsigned long long)st.st_dev;
  pKey->nIndex = (unsigned long long)st.st_ino;
  return true;
}

// The product strings are built into the program, so there is no version
// information that could be missing.
int ReadVersionStrings(const std::string& /*sModulePath*/, std::string asText[3]) {
  asText[0] = KZL_PRODUCT_NAME;
  asText[1] = KZL_PRODUCT_VERSION;
  asText[2] = KZL_NOTICE;
  return 0;
}

bool LoadUsageLines(std::vector<std::string>* /*pLines*/) { return false; }

// Nothing audible here.
int PlatformNotify() { return 0; }

bool IsOptionArgument(const std::string& sArg) {
  if (sArg.empty()) return false;
  if (sArg[0] == '-') return true;
  // "/v" is an option, "/src/a.bas" a path.
  return sArg[0] == '/' && sArg.find('/', 1) == std::string::npos;
}

// The argument vector with a bare program name replaced by the program
// beside the compiler when there is one, so that the assembler installed
// with the compiler is the one started; other names go along PATH.
static std::vector<std::string> LocateProgram(const std::vector<std::string>& argv) {
  std::vector<std::string> argvRun = argv;
  if (argvRun[0].find('/') == std::string::npos) {
    // If ModulePath fails, the directory is empty and sBeside equals the bare name, so the PATH
    // search still follows.
    std::string sBeside = SplitPath(ModulePath()).sDir + argvRun[0];
    // A directory can also pass the X_OK test, hence the second check.
    if (access(sBeside.c_str(), X_OK) == 0 && !IsDirectory(sBeside)) argvRun[0] = sBeside;
  }
  return argvRun;
}

static std::vector<char*> ArgPointers(const std::vector<std::string>& argv) {
  std::vector<char*> args;
  // The pointers lead into argv's strings, so the caller must keep that vector alive and unchanged
  // until the program has started. The closing null marks the end for the system.
  for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
  args.push_back(nullptr);
  return args;
}

int RunProgram(const std::vector<std::string>& argv, int* pnExit) {
  if (argv.empty() || argv[0].empty()) return -1;
  std::vector<std::string> argvRun = LocateProgram(argv);
  std::vector<char*> args = ArgPointers(argvRun);
  fflush(nullptr);  // the child shares the console: our output first
  pid_t pid;
  if (posix_spawnp(&pid, args[0], nullptr, nullptr, args.data(), environ) != 0) return -1;
  int status = 0;
  while (waitpid(pid, &status, 0) < 0) {
    // A signal can interrupt the wait while the child still runs; only then is it repeated.
    if (errno != EINTR) break;
  }
  // The spawn itself reports a program that cannot be executed.
  if (pnExit) *pnExit = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  return 0;
}

int ExecProgram(const std::vector<std::string>& argv) {
  if (argv.empty() || argv[0].empty()) return -1;
  std::vector<std::string> argvRun = LocateProgram(argv);
  std::vector<char*> args = ArgPointers(argvRun);
  fflush(nullptr);  // buffered output would be lost with this process
  execvp(args[0], args.data());
  // Reached only when execvp fails, since on success this program's code is gone.
  return -1;
}

#endif
