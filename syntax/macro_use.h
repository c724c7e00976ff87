// Shared by the builders and the code generator: generated label names
// and the record of macro names written into the output.
#pragma once

#include <string>

class NodeArena;
struct ParseNode;
struct SymbolRecord;
class SymbolTable;

// Records a macro name written into the output (kind MACRONAME, use count).
void MarkMacroUsed(SymbolTable& names, const char* pszName);

// "L%05d" of a generated label number.
std::string LabelName(int nLabel);
// The symbol of a generated label (entered as LABELNAME when absent) and a
// LABELNAME operand node for it.
SymbolRecord* GeneratedLabel(SymbolTable& names, int nLabel);
ParseNode* LabelNode(NodeArena& nodes, SymbolTable& names, int nLabel);
