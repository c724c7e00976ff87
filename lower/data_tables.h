// The EEPROM/DATA and DEFINE tables: filled by the parser in pass 2, read
// by the code generator.
#pragma once

#include <cstdio>
#include <vector>

struct ParseNode;

// pnStart: the start address (an EEORG item over a NUMBER, or a NUMBER
// node), pnList: the item list, pnLabel: a node whose pSym is the DATA name.
void AddEepromItem(ParseNode* pnStart, ParseNode* pnList, ParseNode* pnLabel, int nLine,
                   FILE* pSrcFile, const char* pszFile);
// pnDefine: a node whose pSym is the DEFINE's name and pszText its raw text.
void AddDefine(ParseNode* pnDefine, int nLine, FILE* pSrcFile, const char* pszFile);
// The entries in source order.
const std::vector<ParseNode*>& EepromItems();
const std::vector<ParseNode*>& DefineItems();
// Both tables empty (start of each compile).
void ResetDataTables();
