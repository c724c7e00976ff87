// The per-compile state of code generation, reset in one place.
#include "codegen/codegen.h"
#include "codegen/commands_gen.h"
#include "codegen/control.h"
#include "codegen/data_tables.h"
#include "codegen/macro_use.h"
#include "expr/expr_code.h"

void ResetCodeGen() {
  ResetLabels();
  ResetExprCode();
  ResetControl();
  ResetDataTables();
  ResetCommandNames();
}
