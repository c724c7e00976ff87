// The per-compile state that code generation reads besides its GenState:
// the generated-label count, reset in one place.
#include "gen/codegen.h"
#include "syntax/macro_use.h"

void ResetCodeGen() {
  ResetLabels();
}
