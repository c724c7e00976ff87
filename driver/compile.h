// The compile entry.
#pragma once

#include "base/compile_job.h"
#include "kzl.h"  // KZLCompile, the entry shared with other programs

class MacroFileCache;
struct CompileSummary;

// One compile with the arguments of KZLCompile (module path, source, .ASM,
// .MAC, error file, assembler, processor, library, macro library, include
// paths, banner); the macro files come from the caller's cache.
int RunCompile(const char* const apszArgs[11], int nFlags, KZLNotifyFn pfnNotify,
               MacroFileCache& macroFiles, CompileSummary& summary);
