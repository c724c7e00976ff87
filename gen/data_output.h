// The DEFINE and EEPROM sections of the assembly file.
#pragma once

#include "base/compile_job.h"

void WriteDefines(const CompileJob& job);
void WriteEepromData(const CompileJob& job);
