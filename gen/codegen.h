// The code-generation step: everything between the header and END.
#pragma once

#include "base/compile_job.h"
#include "base/ram_model.h"
#include "lower/data_tables.h"

struct CompileSymbols;
class NodeArena;
class StatementStore;

// 0 on success, non-zero when the program is incomplete (open blocks) or
// empty. The program is its statements in a store, one statement each.
int CodeGen(CompileJob& job, CompileSymbols& symbols, NodeArena& nodes, const DataTables& tables,
            const RamModel& ram, const StatementStore& program);

// Every table and counter of code generation back to its start: the label
// counter, temporaries, argument and control stacks, DATA and DEFINE tables.
// Called at the start of each compile, before the parse passes.

