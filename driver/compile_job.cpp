// The one compile job of the process.
#include "driver/compile_job.h"

CompileJob Job;
