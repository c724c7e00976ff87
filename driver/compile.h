// The compile entry and the pieces of the pass sequence other stages call.
#pragma once

#include "driver/compile_job.h"
#include "kzl.h"  // KZLCompile, the entry shared with other programs

// One parse of Job.fpSource with a fresh scanner and parser (also the nested
// parse of an INCLUDE). 0 = input accepted, 1 = parse abandoned.
int ParseFile(CompileJob* pJob);
