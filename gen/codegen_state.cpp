// The per-compile tables that code generation reads, reset in one place
// (its own state lives in the GenState of each CodeGen call).
#include "gen/codegen.h"
#include "lower/data_tables.h"
#include "syntax/macro_use.h"

void ResetCodeGen() {
  ResetLabels();
  ResetDataTables();
}
