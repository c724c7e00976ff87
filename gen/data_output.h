// The DEFINE and EEPROM sections of the assembly file.
#pragma once

#include "base/compile_job.h"
#include "lower/data_tables.h"

void WriteDefines(const CompileJob& job, const DataTables& tables);
void WriteEepromData(const CompileJob& job, const DataTables& tables);
