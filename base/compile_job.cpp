// The one compile job of the process.
#include "base/compile_job.h"

CompileJob Job;
