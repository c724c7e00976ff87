// The console program's operations: banner, usage, include search list,
// command line, and the hand-over to the compile entry and the assembler.
#pragma once

#include "base/settings.h"

class MacroFileCache;

// Result of ParseCommandLine after -h or -?: the usage text was shown and
// the program ends with status 0.
enum { PCL_USAGE_SHOWN = 1 };

int ShowBanner(CompilerSettings& settings, const std::string& sModulePath);
int ShowUsage();
int BuildIncludePaths(CompilerSettings& settings, const std::string& sModulePath);
// 0, PCL_USAGE_SHOWN, or -4 when no file name was given. The reduced build
// also refuses a path longer than its limit (-4) and an include list that
// outgrows its buffer (-3, like BuildIncludePaths). argv[0] is the program's
// own path.
int ParseCommandLine(CompilerSettings& settings, int argc, char** argv);
// What the console needs to know of a compile after it: its warning count
// and whether its last report left a console line open.
struct CompileSummary {
  int nWarnings = 0;
  bool bConsoleLineOpen = false;
};
// The compile of the settings' program; the macro files come from the caller's cache.
int CompileFromSettings(const CompilerSettings& settings, MacroFileCache& macroFiles, CompileSummary& summary);

// 0; KZL_ASMFAILED when the assembler ran and exited with a non-zero
// status (its .HEX is removed); KZL_ERROR when it could not be started.
// The compile's warnings left the console line of the last one open.
int RunAssembler(CompilerSettings& settings, int nCompileWarnings);
// Copies the error file of an assembler named by -a to standard error
// (kzasm shows its own messages).
int ShowAssemblerErrors(const CompilerSettings& settings);
// The name of an assembler output beside the assembly file (".HEX" ...).
std::string AssemblerOutput(const CompilerSettings& settings, const char* pszExt);
// Removes the .HEX, .COD, .LST and .ERR of an earlier build.
void RemoveAssemblerOutputs(const CompilerSettings& settings);
