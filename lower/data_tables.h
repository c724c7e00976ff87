// The EEPROM/DATA and DEFINE tables: filled by the parser in pass 2, read
// by the code generator.
#pragma once

#include <cstdio>
#include <vector>

struct ParseNode;
struct Reporter;

// The EEPROM/DATA and DEFINE statements of the program being built.
class DataTables {
 public:
  // pnStart: the start address (an EEORG item over a NUMBER, or a NUMBER
  // node), pnList: the item list, pnLabel: a node whose pSym is the DATA name.
  void AddEepromItem(Reporter& report, ParseNode* pnStart, ParseNode* pnList, ParseNode* pnLabel, int nLine,
                     FILE* pSrcFile, const char* pszFile);
  // pnDefine: a node whose pSym is the DEFINE's name and pszText its raw text.
  void AddDefine(Reporter& report, ParseNode* pnDefine, int nLine, FILE* pSrcFile, const char* pszFile);
  // The entries in source order.
  const std::vector<ParseNode*>& EepromItems() const { return eepromTable; }
  const std::vector<ParseNode*>& DefineItems() const { return defineTable; }
  // Items of both tables: a statement whose nodes a table keeps adds one.
  size_t ItemCount() const { return eepromTable.size() + defineTable.size(); }

 private:
  void AddEepromEntry(Reporter& report, ParseNode* pn, int nLine, FILE* pSrcFile, const char* pszFile);
  std::vector<ParseNode*> eepromTable;
  std::vector<ParseNode*> defineTable;
};
