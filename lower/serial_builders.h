// Formatted I/O builders: the serial, debug, LCD and one-wire commands,
// whose items may carry format modifiers. Each kind of item goes through a
// routine whose name is composed from the command, the modifier and the
// option letters, and numbered from 1025 so it can be written as a command.
#pragma once

#include "base/compile_job.h"

struct CompileSymbols;
class NodeArena;
struct ParseNode;

// Number of the routine for command nCmd with the modifier node pnMod
// (a FORMATMOD leaf, or null for a plain item) and the options flow pin
// (F) and parity (P). *pnDigits receives the digit count of the modifier's
// name (DEC4 gives 4), 0 without one.
int SerialFormatId(CompileJob& job, CompileSymbols& symbols, int nCmd, const ParseNode* pnMod, int bFlowPin, int bParity, int* pnDigits);

// SERIN2, SEROUT2, HSERIN, HSEROUT, HSERIN2, HSEROUT2, DEBUG, DEBUGIN,
// LCDOUT, OWIN, OWOUT. pnPin carries the flow pin in its pTarget; pnThird
// is the pace (SEROUT2), the parity label (SERIN2, HSERIN, HSERIN2, DEBUGIN)
// or the closing label (OWIN, OWOUT); pnTimeout is ','(timeout, label).
ParseNode* BuildSerial2(NodeArena& nodes, CompileJob& job, CompileSymbols& symbols, int nCmd, ParseNode* pnPin, ParseNode* pnMode, ParseNode* pnThird,
                        ParseNode* pnTimeout, ParseNode* pnItems);
// SERIN and SEROUT with timeout, label, SERIN qualifiers and items.
ParseNode* BuildSerial(NodeArena& nodes, CompileJob& job, CompileSymbols& symbols, int nCmd, ParseNode* pnPin, ParseNode* pnMode, ParseNode* pnTimeout,
                       ParseNode* pnLabel, ParseNode* pnQualifiers, ParseNode* pnItems);
