// Control blocks: IF/ELSE/ENDIF, WHILE/WEND, FOR/NEXT and SELECT CASE, paired
// during code generation on the control stack.
#pragma once

struct ParseNode;

int GenIf(ParseNode* pn);
int GenElse(ParseNode* pn);
int GenEndif(ParseNode* pn);
int GenWhile(ParseNode* pn);
int GenWend(ParseNode* pn);
int GenFor(ParseNode* pn);
int GenNext(ParseNode* pn);
int GenSelect(ParseNode* pn);
int GenCase(ParseNode* pn);
int GenCaseElse(ParseNode* pn);
int GenEndSelect(ParseNode* pn);
// Jumps to the label when the condition is false.
void JumpIfFalse(ParseNode* pnCond, int nLabel);
// Reports every block still open and empties the stack: -1 when any was.
int CheckOpenBlocks();
// Empty control stack (start of each compile).
void ResetControl();
