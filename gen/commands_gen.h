// The writer of command nodes: one macro call per COMMANDX.
#pragma once

struct ParseNode;

// pnCmd: the command node (nOp = command number, pLeft = operand list,
// pRight = one more operand).
void GenCommand(ParseNode* pnCmd);
// Forgets the command names found so far (the symbol tables were refilled).
void ResetCommandNames();
