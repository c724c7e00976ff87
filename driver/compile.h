// The compile entry and the pieces of the pass sequence other stages call.
#pragma once

#include "driver/compile_job.h"

extern "C" int KZLCompile(const char* pszModulePath, const char* pszSourceFile,
                          const char* pszAsmFile, const char* pszMacFile,
                          const char* pszErrorFile, const char* pszAssembler,
                          const char* pszProcessor, const char* pszLibrary,
                          const char* pszMacroLibrary, const char* pszIncludePaths,
                          const char* pszBanner, int nFlags, KZLNotifyFn pfnNotify);

// One parse of Job.fpSource with a fresh scanner and parser (also the nested
// parse of an INCLUDE). 0 = input accepted, 1 = parse abandoned.
int ParseFile(CompileJob* pJob);
