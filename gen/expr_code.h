// Expression code: the temporaries, the code of expression nodes and the
// argument stack that commands and DATA lists collect their operands on.
#pragma once

#include "gen/gen_state.h"

struct ParseNode;

// Temporaries T1..Tn: gs.nCurTemp is the last one handed out, gs.nMaxTemp the
// largest so far (the count the variable allocator declares).
int NewTemp(GenState& gs);

// Decides for every node of the tree whether its value needs a temporary of
// its own and which one; sets nTemp and nType. 0 when the node's value needs
// none, else the largest temporary number used below it.
// bLeaf: the parent's destination takes a plain operator's result.
int AllocTemps(GenState& gs, ParseNode* pn, bool bLeaf);
// AllocTemps of one statement of a sequence: each statement starts from
// temporary nStart, the one in effect at the start of the sequence (0 for
// the program's statements), or above the value of an open SELECT.
int AllocStatementTemps(GenState& gs, ParseNode* pn, int nStart);

// Writes the code of a node and its subtree (statements and expressions).
void GenNode(GenState& gs, ParseNode* pn);

// Puts a node's operand on gs.args.
int PushArg(GenState& gs, ParseNode* pn);
// The slot PushArg would make for a node, without the stack limit.
ArgSlot MakeArgSlot(const CompileJob& job, ParseNode* pn);
