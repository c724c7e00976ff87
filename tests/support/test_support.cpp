/*
 * Gives tests their scratch directories, whole-file reads and writes, child processes with
 * captured output, and the usage text to expect. RunProcess sends the child's output to files in
 * its working directory and reads them back with ReadFile after the child has ended, so a long
 * output cannot block on a full pipe.
 */
#include "support/test_support.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

extern char** environ;

TempDir::TempDir() {
  std::string sBase = std::string(KZL_BUILD_DIR) + "/testtmp";
  std::filesystem::create_directories(sBase);
  std::string sTemplate = sBase + "/t.XXXXXX";
  // mkdtemp writes the chosen name over the X's, so it needs a writable, null-terminated copy.
  std::vector<char> buf(sTemplate.begin(), sTemplate.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("mkdtemp failed");
  sPath = buf.data();
}

TempDir::~TempDir() {
  std::error_code ec;
  // With an error code, a directory that can't be removed doesn't throw out of the destructor.
  std::filesystem::remove_all(sPath, ec);
}

// A file that can't be opened reads as empty; SimRun asks FileExists first where the difference
// matters.
std::string ReadFile(const std::string& sPath) {
  std::ifstream in(sPath, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

void WriteFile(const std::string& sPath, const std::string& sText) {
  std::ofstream out(sPath, std::ios::binary);
  out << sText;
}

// sDir should be an absolute path, because the child opens the output files after changing into
// it.
ProcessResult RunProcess(const std::vector<std::string>& argv, const std::string& sDir,
                         const std::vector<std::string>& env) {
  ProcessResult r;
  std::string sOutFile = sDir + "/.stdout.tmp", sErrFile = sDir + "/.stderr.tmp";
  pid_t pid = fork();
  if (pid < 0) return r;
  if (pid == 0) {
    // The child leaves through _exit, so the parent's exit handlers and buffered output don't run
    // a second time in the copy.
    if (chdir(sDir.c_str()) != 0) _exit(127);
    int fdOut = open(sOutFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int fdErr = open(sErrFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(fdOut, 1);
    dup2(fdErr, 2);
    // "NAME=value" sets a variable and a bare "NAME" removes it. This comes before execvp, which
    // therefore searches the new PATH.
    for (const std::string& e : env) {
      size_t eq = e.find('=');
      if (eq == std::string::npos) unsetenv(e.c_str());
      else setenv(e.substr(0, eq).c_str(), e.substr(eq + 1).c_str(), 1);
    }
    std::vector<char*> args;
    for (const std::string& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    execvp(args[0], args.data());
    _exit(127);
  }
  int status = 0;
  waitpid(pid, &status, 0);
  // A child ended by a signal leaves nExit at its initial value.
  if (WIFEXITED(status)) r.nExit = WEXITSTATUS(status);
  r.sOut = ReadFile(sOutFile);
  r.sErr = ReadFile(sErrFile);
  unlink(sOutFile.c_str());
  unlink(sErrFile.c_str());
  return r;
}

std::string StreamText(FILE* fp) {
  // Pending writes must reach the file before reading starts from the beginning; the stream is
  // left at its end.
  fflush(fp);
  rewind(fp);
  std::string s;
  char buf[65536];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, fp)) > 0) s.append(buf, n);
  return s;
}

std::string ExpectedUsage(const std::string& sProgram, bool bDebugLine) {
  return "Usage:\t" + sProgram + " <Options> <Filename>\n"
         "\n"
         "\tOptions:\n"
         "\t-a<assembler>  Use a different assembler.\n"
         "\t-c             Insert source comments into compiled output.\n"
         "\t-e<err file>   Output errors to file.\n"
         "\t-h or -?       Display command line help on the screen.\n"
         "\t-i             Set include paths.\n"
         "\t-l<library>    Use alternate library.\n"
         "\t-o<asm param>  Pass command line parameter to assembler.\n"
         "\t-p<pic>        Generate output for PICxxxxx e.g. -p16F84.\n"
         "\t-s             Supress assembler (compile only).\n"
         "\t-v             Verbose mode.\n" +
         std::string(bDebugLine ? "\t-z             Process COD debugging information.\n" : "") +
         "\n"
         "The slash (/) character may be used instead of the dash.\n"
         "Multiple command-line options may be separated by a space.\n"
         "However, no space should intervene between an option and\n"
         "its argument. Multiple options of the same type may be used.\n";
}
