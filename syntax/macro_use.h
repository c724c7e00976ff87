// Shared by the builders and the code generator: generated label numbers
// and the record of macro names written into the output.
#pragma once

#include <string>

struct ParseNode;
struct SymbolRecord;

// Next label number from the one counter; the first is 1 ("L00001").
int NewLabel();
// The counter starts again at 0 (start of each compile).
void ResetLabels();
// The last number handed out (0 before the first).
int LastLabel();
// Records a macro name written into the output (kind MACRONAME, use count).
void MarkMacroUsed(const char* pszName);

// "L%05d" of a generated label number.
std::string LabelName(int nLabel);
// The symbol of a generated label (entered as LABELNAME when absent) and a
// LABELNAME operand node for it.
SymbolRecord* GeneratedLabel(int nLabel);
ParseNode* LabelNode(int nLabel);
