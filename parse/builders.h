// Builders the parser calls while it reads statements in pass 2: the block
// statements' conditions and FOR loops, and the generic command builders.
// Every builder returns nothing (null) unless the parse is the second pass.
#pragma once

struct ParseNode;

// IF or WHILE over a condition prepared for a jump when it is false.
ParseNode* BuildCondStatement(int nKind, ParseNode* pnCond);
// FOR: start assignment, limit, step (null: 1), nSign '-' for a negative step.
ParseNode* BuildFor(int nTok, ParseNode* pnAssign, ParseNode* pnLimit, ParseNode* pnStep,
                    int nSign);

// A COMMANDX statement over command nCmd; the operands that are present, in
// order, become its operand list.
ParseNode* BuildCommandArgs(int nCmd, ParseNode* const* apArgs, int nArgs);
template <typename... Args>
ParseNode* BuildCommand(int nCmd, Args... args) {
  static_assert(sizeof...(Args) <= 15, "at most 15 operands");
  ParseNode* apArgs[] = {nullptr, static_cast<ParseNode*>(args)...};
  return BuildCommandArgs(nCmd, apArgs + 1, (int)sizeof...(Args));
}

// As BuildCommand, where pnOut (one of the operands) receives the result: a
// plain variable is written directly, an element with a computed index
// through a temporary that an AIN then stores.
ParseNode* BuildCommandOutVarArgs(ParseNode* pnOut, int nLine, int nCmd, ParseNode* const* apArgs,
                                  int nArgs);
template <typename... Args>
ParseNode* BuildCommandOutVar(ParseNode* pnOut, int nLine, int nCmd, Args... args) {
  static_assert(sizeof...(Args) <= 15, "at most 15 operands");
  ParseNode* apArgs[] = {nullptr, static_cast<ParseNode*>(args)...};
  return BuildCommandOutVarArgs(pnOut, nLine, nCmd, apArgs + 1, (int)sizeof...(Args));
}

// Reports "Parameter #%d is not a variable." when pn is present and not a
// variable; true when it is a variable.
bool CheckVarParam(int nLine, int nParam, ParseNode* pn);

// Appends the items of pnElement (one node or a ',' list), first item first.
ParseNode* BuildArgList(ParseNode* pnList, ParseNode* pnElement);
