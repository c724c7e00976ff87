// The writer of command nodes: one macro call per COMMANDX.
#pragma once

#include "gen/gen_state.h"

// pnCmd: the command node (nOp = command number, pLeft = operand list,
// pRight = one more operand).
void GenCommand(GenState& gs, ParseNode* pnCmd);
