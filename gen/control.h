// Control blocks: IF/ELSE/ENDIF, WHILE/WEND, FOR/NEXT and SELECT CASE, paired
// during code generation on the control stack.
#pragma once

#include "gen/gen_state.h"

int GenIf(GenState& gs, ParseNode* pn);
int GenElse(GenState& gs, ParseNode* pn);
int GenEndif(GenState& gs, ParseNode* pn);
int GenWhile(GenState& gs, ParseNode* pn);
int GenWend(GenState& gs, ParseNode* pn);
int GenFor(GenState& gs, ParseNode* pn);
int GenNext(GenState& gs, ParseNode* pn);
int GenSelect(GenState& gs, ParseNode* pn);
int GenCase(GenState& gs, ParseNode* pn);
int GenCaseElse(GenState& gs, ParseNode* pn);
int GenEndSelect(GenState& gs, ParseNode* pn);
// Jumps to the label when the condition is false.
void JumpIfFalse(GenState& gs, ParseNode* pnCond, int nLabel);
// Reports every block still open and empties the stack: -1 when any was.
int CheckOpenBlocks(GenState& gs);
