// The assembler launch: the assembler gets its options first, then the
// assembly file; its error file beside the assembly file is shown after.
// Outputs of a step that fails or does not run are removed, so that no
// .HEX of an older build is left to be programmed.
#include <cstdio>
#include <vector>

#include "base/compile_job.h"
#include "base/platform.h"
#include "driver/build_variant.h"
#include "driver/console.h"

int RunAssembler(CompilerSettings& settings, int nCompileWarnings) {
  // The short form has no blanks, so the name goes as one argument.
  std::string sShort;
  if (!MakeShortPath(settings.szAsmFile, &sShort)) {
    printf("\nERROR: Unable to create short name for %s.\n", settings.szAsmFile.c_str());
    fflush(stdout);
    return KZL_ERROR;
  }
  settings.szAsmFile = sShort;

  std::vector<std::string> argv;
  argv.push_back(settings.szAssembler);
  for (const std::string& sParam : settings.apszAsmParams) argv.push_back(sParam);
  argv.push_back(settings.szAsmFile);

  // An error file seen afterwards must come from this run.
  remove(settings.szAsmErrorFile.c_str());
  // The last warning line was started, not ended.
  if (nCompileWarnings > 0) fputs("\n", stdout);
  if (!settings.bRunAssembler) return 0;

  // The reduced build hands its process over to the assembler, whose exit
  // status becomes the run's; it comes back here only when that failed.
  int nExit = 0;
  int nStarted = bReducedBuild ? ExecProgram(argv) : RunProgram(argv, &nExit);
  if (nStarted != 0) {
    RemoveAssemblerOutputs(settings);
    printf("\nERROR: Unable to execute %s.\n", settings.szAssembler.c_str());
    fflush(stdout);
    return KZL_ERROR;
  }
  if (nExit != 0) {
    // Whatever .HEX a failed assembly left is not the whole program.
    remove(AssemblerOutput(settings, ".HEX").c_str());
    return KZL_ASMFAILED;
  }
  return 0;
}

std::string AssemblerOutput(const CompilerSettings& settings, const char* pszExt) {
  SplitName name = SplitPath(settings.szAsmErrorFile);
  name.sExt = pszExt;
  return JoinPath(name);
}

void RemoveAssemblerOutputs(const CompilerSettings& settings) {
  for (const char* pszExt : {".HEX", ".COD", ".LST", ".ERR"}) remove(AssemblerOutput(settings, pszExt).c_str());
}

int ShowAssemblerErrors(const CompilerSettings& settings) {
  // kzasm echoes its messages itself; the error file of another assembler
  // is the only place its messages are seen.
  if (!(settings.wFlags & CF_ALTASSEMBLER)) return 0;
  FILE* fp = fopen(settings.szAsmErrorFile.c_str(), "r");
  if (!fp) return 0;
  fflush(stdout);
  char buf[259];
  size_t n;
  while ((n = fread(buf, 1, sizeof buf, fp)) > 0) fwrite(buf, 1, n, stderr);
  fclose(fp);
  fflush(stderr);
  return 0;
}
