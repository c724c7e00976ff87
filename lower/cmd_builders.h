// The special command builders: each expands one BASIC command into a
// sequence of primitive COMMANDX statements. The parser's actions call them
// in the second parse pass only (the first pass builds no statements).
#pragma once

#include <cstdio>
#include <initializer_list>
#include <vector>

#include "base/compile_job.h"

struct CompileSymbols;
class NodeArena;
struct ParseNode;
class SymbolTable;

// I2CREAD / I2CWRITE: data pin, clock pin, control byte, address list or
// null, data item list or null, label or null.
ParseNode* BuildI2C(NodeArena& nodes, CompileJob& job, int nCmd, ParseNode* pnData, ParseNode* pnClock, ParseNode* pnControl,
                    ParseNode* pnAddress, ParseNode* pnItems, ParseNode* pnLabel);
ParseNode* BuildButton(NodeArena& nodes, int nCmd, ParseNode* pnPin, ParseNode* pnDown, ParseNode* pnDelay,
                       ParseNode* pnRate, ParseNode* pnVar, ParseNode* pnState,
                       ParseNode* pnLabel);
ParseNode* BuildFreqout(NodeArena& nodes, int nCmd, ParseNode* pnPin, ParseNode* pnTime, ParseNode* pnFreq1,
                        ParseNode* pnFreq2);
// SHIFTIN / SHIFTOUT: an item's bit count, when written, is in its pTarget.
ParseNode* BuildShift(NodeArena& nodes, int nCmd, ParseNode* pnData, ParseNode* pnClock, ParseNode* pnMode,
                      ParseNode* pnItems);
ParseNode* BuildDtmfout(NodeArena& nodes, int nCmd, ParseNode* pnPin, ParseNode* pnOnTime, ParseNode* pnOffTime,
                        ParseNode* pnTones);
ParseNode* BuildSound(NodeArena& nodes, int nCmd, ParseNode* pnPin, ParseNode* pnItems);
// BRANCH / BRANCHL.
ParseNode* BuildBranch(NodeArena& nodes, CompileJob& job, CompileSymbols& symbols, int nCmd, ParseNode* pnIndex, ParseNode* pnLabels);
// LOOKUP, LOOKDOWN, LOOKUP2, LOOKDOWN2; nCompare is the LOOKDOWN2 comparison
// code (0 '=', 1 '<>', 2 '>', 3 '<', 4 '<=', 5 '>=').
ParseNode* BuildLookup(NodeArena& nodes, CompileJob& job, CompileSymbols& symbols, int nCmd, ParseNode* pnIndex, ParseNode* pnList, ParseNode* pnVar,
                       int nCompare, int nLine);
// LCDIN: address or null, variable list.
ParseNode* BuildCommandList(NodeArena& nodes, int nCmd, ParseNode* pnAddress, ParseNode* pnVars);
ParseNode* BuildPokecode(NodeArena& nodes, CompileJob& job, int nCmd, ParseNode* pnList, int nLine);
// USBIN / USBOUT; fpSource is the open source file for the verbose echo.
ParseNode* BuildUsb(NodeArena& nodes, CompileJob& job, int nCmd, ParseNode* pnOp1, ParseNode* pnBuffer, ParseNode* pnCount,
                    ParseNode* pnLabel, FILE* fpSource, int nLine);
// XOUT: an item is house\key\repeat, the key in the house's pTarget and
// the repeat in the key's pTarget.
ParseNode* BuildXout(NodeArena& nodes, int nCmd, ParseNode* pnData, ParseNode* pnZero, ParseNode* pnItems);
// XIN: pnTimeout is ','(timeout, label), a label alone, or null.
ParseNode* BuildXin(NodeArena& nodes, int nCmd, ParseNode* pnData, ParseNode* pnZero, ParseNode* pnTimeout,
                    ParseNode* pnVars);

// Helpers shared with the formatted I/O builders.

// Items of a left-nested ',' list, first item first; a single node is a
// one-item list, null an empty one.
std::vector<ParseNode*> ListItems(ParseNode* pnList);
// One primitive call: a COMMANDX statement over a command node nCmd whose
// operand list holds the operands that are not null, in the given order.
ParseNode* PrimCommand(NodeArena& nodes, int nCmd, std::initializer_list<ParseNode*> apnOperands);
// The definition statement of the generated label L%05d (its references
// are LabelNode of the code generator).
ParseNode* GeneratedLabelDef(NodeArena& nodes, SymbolTable& names, int nLabel);

// A statement sequence under construction: a left-nested ',' chain.
struct CommandSeq {
  NodeArena& nodes;  // where the statements are made
  ParseNode* pnList = nullptr;
  const ParseNode* pnWhere = nullptr;  // source line given to the new statements
  void Add(ParseNode* pn);
  // PrimCommand into the sequence; returns the command node (COMMANDX's pLeft).
  ParseNode* Call(int nCmd, std::initializer_list<ParseNode*> apnOperands);
  // A call whose operand at iOut is written by the command. An array
  // element with a computed index is read into a temporary of type
  // nTempType, which an AIN then stores into the element.
  ParseNode* CallRead(int nCmd, std::vector<ParseNode*> apnOperands, size_t iOut,
                      int nTempType);
};

// An element index that is a leaf, or one operation over two leaves: it
// needs one temporary at most, so an AIN without a value still finds the
// read temporary just before its own.
bool IndexNeedsOneTemp(const ParseNode* pn);

// The EMPTY statement that builders return after an error.
ParseNode* EmptyStatement(NodeArena& nodes);
