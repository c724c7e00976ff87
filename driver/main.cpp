// The console program: banner, options, the compile, the assembler, and
// with -z the rewrite of the assembler's debugging file. The exit status is
// the negated first failing result: 1 errors in the program (or the
// assembler could not be started), 2 the assembler failed, 3 out of memory,
// 4 a file is missing. Built twice: kzlw, and the reduced kzl,
// which has no debug pass and becomes the assembler when it starts it.
#include <cstdio>
#include <vector>

#include "driver/console.h"
#ifndef KZL_REDUCED
#include "cod/cod_pass.h"
#endif
#include "base/platform.h"
#include "link/libpass.h"

int main(int argc, char** argv) {
  // From here on the program's own full path stands in for argv[0].
  std::string sModulePath = ModulePath();
  if (sModulePath.empty()) sModulePath = FullPath(argv[0]);
  std::vector<char*> args(argv, argv + argc);
  args[0] = sModulePath.data();

  CompilerSettings settings;
  int r = ShowBanner(settings, sModulePath);
  if (r != 0) return -r;
  if (argc < 2) {
    ShowUsage();
    return 0;
  }
  r = BuildIncludePaths(settings, sModulePath);
  if (r != 0) return -r;
  r = ParseCommandLine(settings, argc, args.data());
  if (r == PCL_USAGE_SHOWN) return 0;
  if (r != 0) return -r;

  MacroFileCache macroFiles;
  CompileSummary summary;
  r = CompileFromSettings(settings, macroFiles, summary);
  if (r != 0) {
    // The assembler will not run: its outputs of an earlier build go.
    RemoveAssemblerOutputs(settings);
    // The console output ends with a line end.
    if (summary.bConsoleLineOpen) fputc('\n', stdout);
    fflush(stdout);
    return -r;
  }

  r = RunAssembler(settings, summary.nWarnings);
  ShowAssemblerErrors(settings);
#ifndef KZL_REDUCED
  if (r == 0 && settings.bCodPass) {
    r = CodPass(settings);
    if (r != 0) printf("Error processing COD file %s\n", settings.szCodFile.c_str());
  }
#endif
  fflush(stdout);
  return -r;
}
