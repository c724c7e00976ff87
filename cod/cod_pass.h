// The debug-information pass: rewrites the assembler's .COD file so that a
// debugger steps the BASIC source.
#pragma once

struct CompilerSettings;

// 0, -1, -3 or -4.
int CodPass(const CompilerSettings& settings);
