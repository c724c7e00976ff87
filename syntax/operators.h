// Operators: one record for every operator node kind, holding each fact
// the compiler needs about it. The parser asks it which tests can be turned
// round, the folder how to combine two constants, the code generator the
// macro name and how many operands the macro takes.
#pragma once

#include <cstdint>
#include <optional>
#include <span>

// How a fold combines the two operands (32 bits each). No value: the
// combination has none (a division by zero).
using FoldFunction = std::optional<uint32_t> (*)(uint32_t nLeft, uint32_t nRight);

struct OperatorInfo {
  int nKind = 0;                 // node kind: the token number or character
  const char* pszMacro = "";     // macro name part: "ADD" of ADD?BBW
  // One operand, kept in pRight (NewUnary); the macro takes the operand
  // and the destination. Otherwise two operands and the destination.
  bool bUnary = false;
  // The value is 0 or 1, and with a label as its target the node is a
  // conditional jump.
  bool bBoolean = false;
  // Written between its two operands: the grammar's binary operators. Over
  // two plain operands its macro writes straight into the parent's
  // destination, needing no temporary (IsSimpleBinary).
  bool bInfix = false;
  int nNegation = 0;             // the test with the opposite outcome; 0 = none
  FoldFunction fold = nullptr;   // constant folding; nullptr = never folded
  // The test number the LOOKDOWN2 routine takes for this comparison;
  // -1 = not a test LOOKDOWN2 knows.
  int nLookdownTest = -1;
};

// The record of an operator kind; nullptr for every other kind.
const OperatorInfo* FindOperator(int nKind);

// Every record, for the checks that walk them all.
std::span<const OperatorInfo> AllOperators();
