// The console program's record of options and derived file names.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

enum { MAX_ASM_PARAMS = 32 };

struct CompilerSettings {
  bool bVerbose = false;
  bool bRunAssembler = true;
  bool bCodPass = false;
  bool bComments = false;
  uint16_t wFlags = 0;
  std::string szSourceFile;     // full path of the source file
  std::string szAsmFile;        // in the current directory
  std::string szMacFile;
  std::string szModulePath;     // the program's own full path
  std::string szErrorFile;      // empty = standard output
  std::string szAsmErrorFile;   // the assembler's ".ERR"
  std::string szAssembler;      // default "kzasm"
  std::string szProcessor;      // default "KZLPROC"
  std::string szLibrary;
  std::string szMacroLibrary;
  std::string szIncludePaths;   // directories separated by ";"
  std::string szBanner;         // ends in a newline
  std::string szCodFile;
  std::vector<std::string> apszAsmParams;  // "/" + text, at most MAX_ASM_PARAMS
};
