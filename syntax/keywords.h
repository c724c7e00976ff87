// The token set's tables: the keyword, function, command and I/O words, the
// variable and format modifiers, and the generated names, in load order.
#pragma once

#include <string>
#include <vector>

struct KeywordEntry {
  const char* pszName;
  int nKind;
};

// A variable modifier: the part of a variable it selects.
struct ModifierEntry {
  std::string sName;
  int nType;       // VF_BIT or VF_BYTE
  int nByte;       // byte index 0 or 1
  int nBit;        // bit index 0 to 15
  int nMask;       // type codes of the variables it applies to
};

// The word tables of the main symbol table, in load order.
extern const KeywordEntry aStatementWords[];
extern const int nStatementWords;
extern const KeywordEntry aFunctionWords[];
extern const int nFunctionWords;
extern const KeywordEntry aCommandWords[];
extern const int nCommandWords;
extern const KeywordEntry aIOWords[];
extern const int nIOWords;
extern const KeywordEntry aFurtherIOWords[];
extern const int nFurtherIOWords;
// The generated-names table (internal commands, then formatted I/O pieces).
extern const KeywordEntry aGeneratedNames[];
extern const int nGeneratedNames;

// The word that spells command (or token) number nCmd: the keyword or
// modifier of that kind loaded last, else the generated name of it; null
// for a number no word has (the formatted I/O routines, numbered from 1025
// per compile, are found in the compile's generated-name table).
const char* CommandWord(int nCmd);

// The 108 variable modifiers and the 116 format modifiers, in load order.
const std::vector<ModifierEntry>& VariableModifiers();
const std::vector<std::string>& FormatModifiers();
