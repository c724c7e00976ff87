// The start of the assembly file and the library (macro selection) pass.
#pragma once

#include <cstdio>

struct CompileJob;

int WriteAsmHeader(CompileJob* pJob);
int LibraryPass(CompileJob* pJob);
int CopyMacroModules(FILE* fpIn, FILE* fpOut, const char* pszInPath);
