// The state of one code generation: the control stack, the temporaries,
// the argument stack of the command being written and the command names
// found so far. CodeGen makes one and hands it to every step; nothing of it
// outlives the compile.
#pragma once

#include <string>
#include <vector>

#include "base/compile_job.h"
#include "base/reporter.h"
#include "syntax/parse_node.h"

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
  explicit GenState(CompileJob& job) : job(job), report(job.report) {}
  CompileJob& job;                 // its options and label counter
  Reporter& report;                // the assembly text and the messages
  std::vector<BlockEntry> blocks;  // the control stack, innermost last
  int nCurTemp = 0;                // the temporary handed out last
  int nMaxTemp = 0;                // the most temporaries in use at once
  // nCurTemp at each open SELECT: the CASE items start above the temporary
  // that holds the selected value. It grows with the nesting.
  std::vector<int> selectTemps;
  std::vector<ArgSlot> args;       // operands of the command being written, last first
  // The names found so far, by command number. Locate searches the whole
  // table from its newest symbol, and every label and macro name of the
  // program is newer than the keywords: without this a large program spends
  // most of its time looking names up.
  const char* apszCommandNames[NODEKIND_LIMIT] = {};
};
