// Which of the two builds of the driver is being compiled. The full build
// (kzlw and the shared library) has the debug-information pass and creates
// the macro-selection file before the passes; the reduced build (kzl) has
// neither, replaces itself by the assembler, and keeps the short path limits
// of its fixed buffers.
#pragma once

#ifdef KZL_REDUCED
constexpr bool bReducedBuild = true;
#else
constexpr bool bReducedBuild = false;
#endif

// Limits of the reduced build: the full paths of the source and of the
// current directory, and the include search list, in characters.
enum { REDUCED_MAX_PATH = 80, REDUCED_MAX_INCLUDE_LIST = 255 };
