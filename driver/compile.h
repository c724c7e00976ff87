// The compile entry.
#pragma once

#include "base/compile_job.h"
#include "kzl.h"  // KZLCompile, the entry shared with other programs
