// Expression code: the temporaries, the code of expression nodes and the
// argument stack that commands and DATA lists collect their operands on.
#pragma once

#include <string>
#include <vector>

struct ParseNode;

// Temporaries T1..Tn: nCurTemp is the last one handed out, nMaxTemp the
// largest so far (the count the variable allocator declares).
extern int nCurTemp;
extern int nMaxTemp;
int NewTemp();
// Both counters 0 and no open SELECT.
void ResetTemps();

// Decides for every node of the tree whether its value needs a temporary of
// its own and which one; sets nTemp and nType. 0 when the node's value needs
// none, else the largest temporary number used below it.
int AllocTemps(ParseNode* pn, int bLeaf);

// Writes the code of a node and its subtree (statements and expressions).
void GenNode(ParseNode* pn);

// One operand collected for a macro call: its text as OperandText spells it,
// its type letter (0 marks a finished text line of DATA output) and the low
// byte of its nModifier (the DATA item size).
struct ArgSlot {
  std::string sText;
  char cType = 0;
  char cExtra = 0;
};

enum { ARG_STACK_SLOTS = 128 };  // a command takes at most 127 operands

extern std::vector<ArgSlot> ArgStack;  // nArgs is ArgStack.size()
int PushArg(ParseNode* pn);
// The slot PushArg would make for a node, without the stack limit.
ArgSlot MakeArgSlot(ParseNode* pn);

// Counters and stacks back to the start of a compile.
void ResetExprCode();
