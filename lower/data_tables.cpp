// The EEPROM/DATA and DEFINE tables: the parser records the statements in
// pass 2 (the code generator writes them out, gen/data_output).
#include "lower/data_tables.h"

#include <cstdio>
#include <vector>

#include "base/reporter.h"
#include "syntax/parse_node.h"

enum { MAX_EEPROM_ENTRIES = 256, MAX_DEFINES = 256 };

static std::vector<ParseNode*> EepromTable;
static std::vector<ParseNode*> DefineTable;

void ResetDataTables() {
  EepromTable.clear();
  DefineTable.clear();
}

static void AddEepromEntry(ParseNode* pn, int nLine, FILE* pSrcFile, const char* pszFile) {
  if (EepromTable.size() >= MAX_EEPROM_ENTRIES)
    FatalFileLine(nLine, pszFile, "Maximum number of %d EEPROM locations exceeded.",
                  static_cast<int>(EepromTable.size()));
  pn->nLine = nLine;
  pn->pSrcFile = pSrcFile;
  pn->pszFile = pszFile;
  EepromTable.push_back(pn);
}

void AddEepromItem(ParseNode* pnStart, ParseNode* pnList, ParseNode* pnLabel, int nLine,
                   FILE* pSrcFile, const char* pszFile) {
  if (pnStart) {
    pnStart->nOp = EEORG;
    AddEepromEntry(pnStart, nLine, pSrcFile, pszFile);
  }
  if (pnLabel) {
    pnLabel->nOp = EELABEL;
    AddEepromEntry(pnLabel, nLine, pSrcFile, pszFile);
  }
  if (pnList) AddEepromEntry(pnList, nLine, pSrcFile, pszFile);
}

void AddDefine(ParseNode* pnDefine, int nLine, FILE* pSrcFile, const char* pszFile) {
  if (DefineTable.size() >= MAX_DEFINES)
    FatalFileLine(nLine, pszFile, "Maximum number of %d DEFINE's exceeded.",
                  static_cast<int>(DefineTable.size()));
  pnDefine->nLine = nLine;
  pnDefine->pSrcFile = pSrcFile;
  pnDefine->pszFile = pszFile;
  DefineTable.push_back(pnDefine);
}

const std::vector<ParseNode*>& EepromItems() { return EepromTable; }

const std::vector<ParseNode*>& DefineItems() { return DefineTable; }
