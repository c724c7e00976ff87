// How the assembly file spells the program's names, generated labels and
// numbers. Every stage that writes a name or a number into the assembly
// file takes its spelling from here.
#pragma once

#include <string>

// The program's own names get "_" ahead of them, so they never meet the
// library's or the chip file's names; SYSTEM names (the library's work
// registers) and generated labels stand as they are written.
const char* AsmPrefix(bool bStandsAsWritten);
// A modifier alias (W.LOWBYTE) is spelt with "_" for its ".".
std::string AsmDots(std::string sName);
// A variable as an operand: the prefix, then the name with its dots as "_".
std::string AsmName(const char* pszName, bool bSystem);
// The same spelling appended to a text (the writers of macro calls).
void AppendAsmName(std::string& sOut, const char* pszName, bool bSystem);
// A generated label: "L" and at least five digits.
std::string AsmLabel(int nLabel);
// A constant: the leading 0 keeps it from starting with a letter; two hex
// digits for a byte, four above. Only the low 16 bits count.
std::string AsmHex(unsigned nValue);
// A constant with at least four hex digits (EQU values, offsets); the
// value is written whole.
std::string AsmHexWord(unsigned nValue);
