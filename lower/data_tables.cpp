// The EEPROM/DATA and DEFINE tables: the parser records the statements in
// pass 2 (the code generator writes them out, gen/data_output).
#include "lower/data_tables.h"

#include <cstdio>
#include <vector>

#include "base/reporter.h"
#include "syntax/parse_node.h"

// Collects EEPROM/DATA items and DEFINEs as parse nodes in two tables, each limited to 256
// entries. A node gets its source line and file before it is appended, so later messages can name
// its place. The tables hold pointers only, so the nodes must live as long as the tables are read.
enum { MAX_EEPROM_ENTRIES = 256, MAX_DEFINES = 256 };

void DataTables::AddEepromEntry(Reporter& report, ParseNode* pn, int nLine, FILE* pSrcFile, const char* pszFile) {
  // The limit counts table entries, not bytes: the 256th is accepted and the 257th reported.
  if (eepromTable.size() >= MAX_EEPROM_ENTRIES)
    report.FatalFileLine(nLine, pszFile, "Maximum number of %d EEPROM locations exceeded.",
                  static_cast<int>(eepromTable.size()));
  pn->nLine = nLine;
  pn->pSrcFile = pSrcFile;
  pn->pszFile = pszFile;
  eepromTable.push_back(pn);
}

void DataTables::AddEepromItem(Reporter& report, ParseNode* pnStart, ParseNode* pnList, ParseNode* pnLabel, int nLine,
                               FILE* pSrcFile, const char* pszFile) {
  // Start address, label, items: this order puts the new address ahead of the name and the data.
  if (pnStart) {
    pnStart->nOp = EEORG;
    AddEepromEntry(report, pnStart, nLine, pSrcFile, pszFile);
  }
  if (pnLabel) {
    pnLabel->nOp = EELABEL;
    AddEepromEntry(report, pnLabel, nLine, pSrcFile, pszFile);
  }
  if (pnList) AddEepromEntry(report, pnList, nLine, pSrcFile, pszFile);
}

void DataTables::AddDefine(Reporter& report, ParseNode* pnDefine, int nLine, FILE* pSrcFile, const char* pszFile) {
  if (defineTable.size() >= MAX_DEFINES)
    report.FatalFileLine(nLine, pszFile, "Maximum number of %d DEFINE's exceeded.",
                  static_cast<int>(defineTable.size()));
  pnDefine->nLine = nLine;
  pnDefine->pSrcFile = pSrcFile;
  pnDefine->pszFile = pszFile;
  defineTable.push_back(pnDefine);
}
