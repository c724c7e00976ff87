// The state of one code generation: the control stack, the temporaries,
// the argument stack of the command being written, and the compile's symbol
// tables. CodeGen makes one and hands it to every step; nothing of it
// outlives the compile.
#pragma once

#include <string>
#include <vector>

#include "base/compile_job.h"
#include "base/reporter.h"
#include "syntax/parse_node.h"
#include "syntax/symbols.h"

// An open control block.
struct BlockEntry {
  int nBlockKind;       // IF, ELSE, WHILE, FOR, SELECT or CASE
  int nLabelA;          // IF: ELSE part; loops: top; CASE: next CASE test
  int nLabelB;          // the end of the block (a CASE: its SELECT's end)
  int nLine;
  const char* pszFile;
  ParseNode* pExtra;    // FOR: step assignment; SELECT: the selected value
};

// One operand collected for a macro call: its text as OperandText spells it,
// its type letter (0 marks a finished text line of DATA output) and the low
// byte of its nModifier (the DATA item size).
struct ArgSlot {
  std::string sText;
  char cType = 0;
  char cExtra = 0;
};

enum { ARG_STACK_SLOTS = 128 };  // a command takes at most 127 operands

struct GenState {
  GenState(CompileJob& job, CompileSymbols& symbols, NodeArena& nodes)
      : job(job), report(job.report), symbols(symbols), nodes(nodes) {}
  CompileJob& job;                 // its options and label counter
  Reporter& report;                // the assembly text and the messages
  CompileSymbols& symbols;         // the program's names, the macro names written
  NodeArena& nodes;                // the compile's nodes: statements unpacked, nodes made
  std::vector<BlockEntry> blocks;  // the control stack, innermost last
  int nCurTemp = 0;                // the temporary handed out last
  int nMaxTemp = 0;                // the most temporaries in use at once
  // nCurTemp at each open SELECT: the CASE items start above the temporary
  // that holds the selected value. It grows with the nesting.
  std::vector<int> selectTemps;
  std::vector<ArgSlot> args;       // operands of the command being written, last first
};
