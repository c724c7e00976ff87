// Macro-call emission: type letters, operand texts and the line forms that
// code generation writes.
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "syntax/macro_use.h"

struct CompileJob;
struct GenState;
struct Reporter;
struct ParseNode;
struct SymbolRecord;

// B byte, W word, T bit, C constant, L label.
char CGTypeLetter(const ParseNode* pn);
// Bytes of one element of a type word: 1 for a bit or byte, 2 for a word.
int CGTypeSize(int nType);
// The operand text of a node ("_count", "T1", "00Ah", "_buf + 00004h").
std::string OperandText(const CompileJob& job, const ParseNode* pn);
// The same text appended to sOut.
void AppendOperandText(std::string& sOut, const CompileJob& job, const ParseNode* pn);

// A macro call: new line, tab, the name, a tab and the operands joined by
// ", ". The name is recorded as used unless bRecord is false.
void WriteMacroCall(GenState& gs, const std::string& sName, const std::string& sOperands, bool bRecord = true);
// The macro call of an operation on its operands: the name is sOp, "?" and
// the operands' type letters; the operands are their texts.
void WriteTypedMacroCall(GenState& gs, std::string_view sOp, std::initializer_list<const ParseNode*> operands,
                         bool bRecord = true);

// A control block's label definition and jump.
void DefineLabel(GenState& gs, int nLabel);
void JumpTo(GenState& gs, int nLabel);

// The statement kinds written directly.
void GenLabelDef(GenState& gs, const ParseNode* pn);
void GenAsm(GenState& gs, const ParseNode* pn);
void GenSrcLine(GenState& gs, ParseNode* pn);
