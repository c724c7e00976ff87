// The code-generation step: everything of the assembly file between the
// header and END, in a fixed order.
#include "gen/codegen.h"
#include "gen/commands_gen.h"

#include <string>

#include "alloc/var_allocator.h"
#include "base/compile_job.h"
#include "base/platform.h"
#include "base/ram_model.h"
#include "base/reporter.h"
#include "gen/control.h"
#include "gen/data_output.h"
#include "gen/emit.h"
#include "gen/expr_code.h"
#include "lower/data_tables.h"
#include "syntax/parse_node.h"

// Name and extension of a path, without drive or directory.
static std::string FileNameOnly(const std::string& sPath) {
  SplitName parts = SplitPath(sPath);
  return parts.sBase + parts.sExt;
}

// The library file as the assembly includes it: with the compiler's own
// directory in front when another assembler was named.
static std::string LibraryIncludeName(const CompileJob& job) {
  SplitName lib = SplitPath(job.szLibrary);
  SplitName path;
  if (job.wFlags & CF_ALTASSEMBLER) {
    SplitName module = SplitPath(job.pszModulePath);
    path.sDrive = module.sDrive;
    path.sDir = module.sDir;
  }
  path.sBase = lib.sBase;
  path.sExt = lib.sExt;
  return ShortPath(PlatformFileCase(JoinPath(path)));
}

int CodeGen(CompileJob& job, const DataTables& tables, const RamModel& ram, ParseNode* pnProgram) {
  if (!pnProgram) return -1;
  GenState gs;
  AllocTemps(gs, pnProgram, 0);

  WriteDefines(job, tables);

  {
    VarAllocator allocator(&MainSymbols, job);
    allocator.SetTempCount(gs.nMaxTemp);
    allocator.SetBanks(ram.aBanks);
    allocator.SetEeprom(ram.nEepromStart, ram.nEepromEnd);
    allocator.Allocate();
  }

  WriteEepromData(job, tables);

  if (job.szLibrary.empty()) {
    Error("No LIBRARY statement or LIBRARY parameter.");
    job.szLibrary = "KZLLIB.INC";
  }
  if (job.szMacroLibrary.empty()) {
    Error("No LIBRARY statement or MACRO parameter.");
    job.szMacroLibrary = "KZLMAC.INC";
  }
  WriteIndented("INCLUDE\t\"%s\"", FileNameOnly(job.pszMacFile).c_str());
  WriteIndented("INCLUDE\t\"%s\"", LibraryIncludeName(job).c_str());
  Write("\n");

  GenNode(gs, pnProgram);
  return CheckOpenBlocks(gs);
}
