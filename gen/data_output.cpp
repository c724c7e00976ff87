// The DEFINE section before the variables and the EEPROM section after
// them, written from the tables the parser filled.
#include "gen/data_output.h"

#include <cstdio>
#include <string>
#include <vector>

#include "base/asm_names.h"
#include "base/compile_job.h"
#include "base/file_search.h"
#include "base/reporter.h"
#include "gen/emit.h"
#include "gen/expr_code.h"
#include "lower/data_tables.h"
#include "syntax/parse_node.h"

void WriteDefines(const CompileJob& job, const DataTables& tables) {
  if (tables.DefineItems().empty()) return;
  job.report.Write("\n");
  job.report.WriteComment("Define statements.");
  for (const ParseNode* pn : tables.DefineItems()) {
    if (job.wFlags & CF_SOURCECOMMENTS) job.report.ListSourceLine(pn->pSrcFile, pn->nLine, pn->pszFile);
    // The library tests its names in upper case; the language ignores case.
    std::string sName = UpperAscii(pn->pSym ? pn->pSym->pszName : "");
    job.report.Write("\n#define\t\t%s\t\t%s", sName.c_str(), pn->pszText ? pn->pszText : "");
  }
  job.report.Write("\n");
}

// The value of a NUMBER child of a DATA item (its address, count or value).
static unsigned ItemValue(const ParseNode* pn) {
  return pn ? static_cast<unsigned>(pn->nValue) & 0xFFFF : 0;
}

// The address of a start entry: an EEORG item over a NUMBER, or a NUMBER
// node that was retagged as the start address.
static unsigned StartAddress(const ParseNode* pn) {
  return pn->pLeft ? ItemValue(pn->pLeft) : static_cast<unsigned>(pn->nValue) & 0xFFFF;
}

static std::string Hex4(const char* pszPrefix, unsigned wValue) { return pszPrefix + AsmHexWord(wValue); }

// The slots of one list item, in source order. A list is written whole, so
// it takes as many items as it has (no stack limit here).
static void CollectItem(const CompileJob& job, ParseNode* pn, std::vector<ArgSlot>& aSlots) {
  ArgSlot slot;
  switch (pn->nOp) {
    case EEORG:
      slot.sText = Hex4("\tORG EEPROM_START + ", StartAddress(pn));
      aSlots.push_back(slot);
      break;
    case EEREPEAT: {
      slot.sText = Hex4("", ItemValue(pn->pLeft));
      slot.cType = 'C';
      slot.cExtra = static_cast<char>(pn->nModifier & 0xFF);
      for (int n = static_cast<int>(ItemValue(pn->pRight)); n > 0; n--) aSlots.push_back(slot);
      break;
    }
    case EESKIP:
      slot.sText = Hex4("\tORG $ + ", ItemValue(pn->pLeft) * CGTypeSize(pn->nModifier));
      aSlots.push_back(slot);
      break;
    default:
      aSlots.push_back(MakeArgSlot(job, pn));
      break;
  }
}

static void WriteDataList(const CompileJob& job, ParseNode* pnList) {
  std::vector<ParseNode*> apItems;  // last item first
  ParseNode* p = pnList;
  for (; p && p->nOp == ','; p = p->pLeft)
    if (p->pRight) apItems.push_back(p->pRight);
  if (p) apItems.push_back(p);
  std::vector<ArgSlot> aSlots;
  for (auto it = apItems.rbegin(); it != apItems.rend(); ++it) CollectItem(job, *it, aSlots);
  for (const ArgSlot& slot : aSlots) {
    if (slot.cType == 0) {
      job.report.Write("\n%s", slot.sText.c_str());
    } else if (slot.cExtra == 4) {
      job.report.WriteIndented("DE LOW\t%s", slot.sText.c_str());
      job.report.WriteIndented("DE HIGH\t%s", slot.sText.c_str());
    } else {
      job.report.WriteIndented("DE\t%s", slot.sText.c_str());
    }
  }
}

void WriteEepromData(const CompileJob& job, const DataTables& tables) {
  if (tables.EepromItems().empty()) return;
  job.report.Write("\n");
  job.report.WriteComment("EEPROM data.");
  job.report.WriteIndented("ORG EEPROM_START");
  job.report.Write("\n");
  for (ParseNode* pn : tables.EepromItems()) {
    if (pn->nOp == EEORG) {
      job.report.WriteIndented("ORG EEPROM_START + ");
      job.report.WriteHexValue(StartAddress(pn));
      continue;
    }
    if (pn->nOp == EELABEL) {
      job.report.Write("\n_%s\tEQU\t$", pn->pSym ? pn->pSym->pszName : "");
      continue;
    }
    if (job.wFlags & CF_SOURCECOMMENTS) job.report.ListSourceLine(pn->pSrcFile, pn->nLine, pn->pszFile);
    if (pn->nOp == EEREPEAT) {
      for (int n = static_cast<int>(ItemValue(pn->pRight)); n > 0; n--) {
        job.report.WriteIndented("DE\t");
        job.report.WriteHexValue(ItemValue(pn->pLeft));
      }
    } else if (pn->nOp == EESKIP) {
      job.report.WriteIndented("ORG $ + ");
      job.report.WriteHexValue(ItemValue(pn->pLeft) * CGTypeSize(pn->nModifier));
    } else {
      WriteDataList(job, pn);
    }
  }
  job.report.Write("\n");
}
