// The per-compile state of code generation, reset in one place.
#include "gen/codegen.h"
#include "gen/commands_gen.h"
#include "gen/control.h"
#include "gen/expr_code.h"
#include "lower/data_tables.h"
#include "syntax/macro_use.h"

void ResetCodeGen() {
  ResetLabels();
  ResetExprCode();
  ResetControl();
  ResetDataTables();
  ResetCommandNames();
}
