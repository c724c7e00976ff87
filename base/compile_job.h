// The compile job: the one record of a compilation that every stage reads.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

#include "base/define_names.h"
#include "base/reporter.h"

// Compile flags (low 16 bits of the flag argument of KZLCompile).
enum : uint16_t {
  CF_SOURCECOMMENTS = 0x0001,  // BASIC lines as comments in the output (-c, -z; LIST ON/OFF)
  CF_FOLDCONSTANTS = 0x0002,   // fold constant expressions while parsing
  CF_VERBOSE = 0x0004,         // pass names on the console, echo lines after pass-2 errors
  CF_ALTASSEMBLER = 0x0008,    // another assembler was named: .INC and library get our directory
};

// Result codes of the compiler's operations.
enum : int {
  KZL_OK = 0,
  KZL_ERROR = -1,      // an error was reported
  KZL_ASMFAILED = -2,  // the assembler ran and reported a failure: no .HEX
  KZL_NOMEMORY = -3,   // memory (or a fixed table) exhausted
  KZL_NOFILE = -4,     // a file could not be found or opened
};

typedef int (*KZLNotifyFn)(void);

struct CompileJob {
  CompileJob() = default;
  // The reporter knows its job by address: a job is never copied, and
  // assigning a fresh job keeps the reporter's.
  CompileJob(const CompileJob&) = delete;
  CompileJob& operator=(const CompileJob&) = default;
  // Every message and every line of assembly text of the compile; a stage
  // that only reads the job still reports and writes through it.
  mutable Reporter report{this};
  int nStatus = 0;
  // 0 in parse pass 1, 1 from pass 2 on. Set by the pass sequence; read by
  // the parser's actions (Parser::Pass2), the start of each parse pass and
  // each scanner when it is made. What they decide is handed on: the
  // builders, INCLUDE and the reporter do not ask.
  int nPass = 0;
  FILE* fpSource = nullptr;      // the file being parsed (swapped by INCLUDE)
  FILE* fpOutput = nullptr;      // the .ASM file
  FILE* fpError = nullptr;       // the error file, or stdout
  std::string pszModulePath;     // argument 1 (the platform decides the case)
  std::string pszSourceName;     // the file being parsed; messages name it
  std::string pszAsmFile;
  std::string pszMacFile;
  std::string pszErrorFile;
  std::string pszAssembler;      // as given
  std::string pszProcessor;      // as given
  std::string szLibrary;         // rewritten by LIBRARY and the code generator
  std::string szMacroLibrary;
  std::string pszIncludePaths;   // directories separated by ";"
  std::string pszBanner;         // newlines replaced by blanks
  std::string szAutoInclude;     // the chip-file INCLUDE line fed ahead of the source
  bool bFeedAutoInclude = false;
  std::vector<std::string> ppszIncludeDirs;  // each ends in the directory separator
  int nIncludeDirs = 0;
  uint16_t wFlags = 0;
  KZLNotifyFn pfnNotify = nullptr;
  // Parser state that survives the end of an included file.
  int nNextFormatId = 1024;
  int nIntState = -1;
  const char* pszIntLabel = nullptr;
  int nDebugState = -1;
  const char* pszDebugLabel = nullptr;
  bool bAccessBank = false;
  // Set by a line-continuation mark, cleared by the next line end; survives
  // from one file's scanner to the next.
  bool bLineContinued = false;
  // The DEFINE names of the library, read when the first DEFINE is met.
  DefineNameList defineNames;
  // The generated labels handed out so far, by the command builders while
  // pass 2 parses and by the code generation after it: one sequence, so
  // that L00001, L00002 ... follow the program's order.
  int nLastLabel = 0;
  int NewLabel() { return ++nLastLabel; }
};
