// The code-generation step: everything of the assembly file between the
// header and END, in a fixed order.
#include "gen/codegen.h"
#include "gen/commands_gen.h"

#include <string>
#include <utility>
#include <vector>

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
#include "syntax/statement_store.h"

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

/* ---- the program's statements ---- */

// What AllocTemps changed in each statement's nodes (the temporary and the
// type), kept between the two unpackings of the statement: the temporaries
// are decided for the whole program before the variable list, which names
// them, and the code comes after that list. Per statement: the count of
// changed nodes, then for each its number (from the previous one), nTemp
// and nType.
struct TempDecisions {
  std::vector<uint8_t> bytes;
  std::vector<size_t> starts;
};

static TempDecisions AllocProgramTemps(GenState& gs, const StatementStore& program) {
  TempDecisions decisions;
  std::vector<ParseNode*> nodes;
  std::vector<std::pair<int, int>> before;
  std::vector<uint8_t> changes;
  NodeArenaMark start = gs.nodes.Mark();
  for (size_t i = 0; i < program.Count(); i++) {
    ParseNode* pn = program.Unpack(gs.nodes, i, &nodes);
    before.clear();
    for (const ParseNode* p : nodes) before.emplace_back(p->nTemp, p->nType);
    AllocStatementTemps(gs, pn, 0);
    changes.clear();
    uint32_t nChanged = 0, nLast = 0;
    for (uint32_t j = 0; j < nodes.size(); j++) {
      if (nodes[j]->nTemp == before[j].first && nodes[j]->nType == before[j].second) continue;
      PackNumber(changes, j - nLast);
      PackNumber(changes, static_cast<uint32_t>(nodes[j]->nTemp));
      PackNumber(changes, static_cast<uint32_t>(nodes[j]->nType));
      nLast = j;
      nChanged++;
    }
    decisions.starts.push_back(decisions.bytes.size());
    PackNumber(decisions.bytes, nChanged);
    decisions.bytes.insert(decisions.bytes.end(), changes.begin(), changes.end());
    gs.nodes.Release(start);
  }
  return decisions;
}

static void ApplyTempDecisions(const TempDecisions& decisions, size_t i, const std::vector<ParseNode*>& nodes) {
  const uint8_t* p = decisions.bytes.data() + decisions.starts[i];
  uint32_t nChanged = UnpackNumber(p);
  uint32_t j = 0;
  while (nChanged--) {
    j += UnpackNumber(p);
    nodes[j]->nTemp = static_cast<int>(UnpackNumber(p));
    nodes[j]->nType = static_cast<int>(UnpackNumber(p));
  }
}

// The values open FOR and SELECT blocks hold (gs.blocks' pExtra) live in
// the nodes of the statement that opened them: those nodes stay until the
// block closes. kept mirrors the open blocks that hold one, each with the
// arena mark after its statement; every other statement's nodes go back
// once its code is written.
struct KeptStatement {
  const ParseNode* pnHeld;
  NodeArenaMark after;
};

struct StatementNodes {
  NodeArenaMark base;  // the arena where the program's statements began
  std::vector<KeptStatement> kept;
  std::vector<const ParseNode*> held;  // scratch: the values the open blocks hold

  // After a statement's code: its nodes go back unless an open block holds
  // one of them.
  void Release(const GenState& gs) {
    held.clear();
    for (const BlockEntry& e : gs.blocks)
      if (e.pExtra) held.push_back(e.pExtra);
    size_t nSame = 0;
    while (nSame < kept.size() && nSame < held.size() && kept[nSame].pnHeld == held[nSame]) nSame++;
    kept.resize(nSame);
    if (held.size() > nSame) {
      // The blocks this statement opened hold its nodes.
      NodeArenaMark after = gs.nodes.Mark();
      for (size_t k = nSame; k < held.size(); k++) kept.push_back({held[k], after});
      return;
    }
    gs.nodes.Release(kept.empty() ? base : kept.back().after);
  }
};

static void GenProgram(GenState& gs, const StatementStore& program, const TempDecisions& decisions) {
  std::vector<ParseNode*> nodes;
  StatementNodes lifetime{gs.nodes.Mark(), {}, {}};
  for (size_t i = 0; i < program.Count(); i++) {
    ParseNode* pn = program.Unpack(gs.nodes, i, &nodes);
    ApplyTempDecisions(decisions, i, nodes);
    GenNode(gs, pn);
    lifetime.Release(gs);
  }
}

int CodeGen(CompileJob& job, CompileSymbols& symbols, NodeArena& nodes, const DataTables& tables, const RamModel& ram,
            const StatementStore& program) {
  if (!program.Count()) return -1;
  GenState gs(job, symbols, nodes);
  TempDecisions decisions = AllocProgramTemps(gs, program);

  WriteDefines(job, tables);

  {
    VarAllocator allocator(&symbols.names, job);
    allocator.SetTempCount(gs.nMaxTemp);
    allocator.SetBanks(ram.aBanks);
    allocator.SetEeprom(ram.nEepromStart, ram.nEepromEnd);
    allocator.Allocate();
  }

  WriteEepromData(job, tables);

  if (job.szLibrary.empty()) {
    job.report.Error("No LIBRARY statement or LIBRARY parameter.");
    job.szLibrary = "KZLLIB.INC";
  }
  if (job.szMacroLibrary.empty()) {
    job.report.Error("No LIBRARY statement or MACRO parameter.");
    job.szMacroLibrary = "KZLMAC.INC";
  }
  job.report.WriteIndented("INCLUDE\t\"%s\"", FileNameOnly(job.pszMacFile).c_str());
  job.report.WriteIndented("INCLUDE\t\"%s\"", LibraryIncludeName(job).c_str());
  job.report.Write("\n");

  GenProgram(gs, program, decisions);
  return CheckOpenBlocks(gs);
}
