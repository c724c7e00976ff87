// The allocator object and its RAM model: which banks the chip has, the
// overall RAM limits derived from them, and the lines that tell them to the
// assembler. Allocate runs every step of the symbol part in order.
#include "alloc/var_allocator.h"

#include <new>

#include "base/asm_names.h"
#include "base/compile_job.h"
#include "base/reporter.h"

VarAllocator::VarAllocator(SymbolTable* pTab, const CompileJob& job) : pSymTab(pTab), job(job) {
  // The copy of the bank table is all zero until SetBanks fills it.
  for (BankRange& b : aBanks) b.nStart = b.nEnd = 0;
}

int VarAllocator::SetTempCount(int nCount) {
  int nOld = nTemps;
  nTemps = nCount;
  return nOld;
}

void VarAllocator::SetBanks(const BankRange* pBanks) {
  for (int k = 0; k < BANK_COUNT; k++) aBanks[k] = pBanks[k];
}

void VarAllocator::SetEeprom(int nStart, int nEnd) {
  nEepromStart = nStart;
  nEepromEnd = nEnd;
}

void VarAllocator::Allocate() {
  DeriveRamModel();
  if (CheckRamModel() < 0) return;
  try {
    WriteRamModel();
    MakeTemps();
    PackBits();
    CountVars();
    ppVars.clear();
    ppVars.reserve(nVars);
    CollectVars();
    SortVars();
    BuildRamMap();
    PlaceVars();
    WriteVarEquates();
    WriteAliases();
    WriteConstants();
  } catch (const std::bad_alloc&) {
    job.report.OutOfMemory();
  }
}

/* ---- RAM model ---- */

void VarAllocator::DeriveRamModel() {
  // The numbered banks decide the bank count (gaps count too); the access bank takes
  // part in the RAM limits only.
  nRamBanks = 0;
  for (int k = 0; k < BANKA_INDEX; k++)
    if (aBanks[k].nStart >= 0) nRamBanks = k + 1;
  nRamStart = -1;
  nRamEnd = 0;
  for (const BankRange& b : aBanks) {
    if (b.nStart >= 0 && (nRamStart < 0 || b.nStart < nRamStart)) nRamStart = b.nStart;
    if (b.nEnd > nRamEnd) nRamEnd = b.nEnd;
  }
}

int VarAllocator::CheckRamModel() {
  int nResult = 0;
  if (nRamEnd <= 0) nResult = job.report.Error("RAM END must be defined.");
  if (nRamBanks == 0) nResult = job.report.Error("RAM BANKS must be defined.");
  return nResult;
}

static void WriteRamLine(Reporter& report, const char* pszName, int nValue) {
  report.Write("\n%-16s\t\tEQU\t%s", pszName, AsmHexWord((unsigned)nValue).c_str());
}

void VarAllocator::WriteRamModel() {
  WriteRamLine(job.report, "RAM_START", nRamStart);
  WriteRamLine(job.report, "RAM_END", nRamEnd);
  WriteRamLine(job.report, "RAM_BANKS", nRamBanks);
  char szName[32];
  for (int k = 0; k < BANK_COUNT; k++) {
    const char* pszBank = k == BANKA_INDEX ? "A" : nullptr;
    if (aBanks[k].nStart >= 0) {
      if (pszBank) snprintf(szName, sizeof szName, "BANK%s_START", pszBank);
      else snprintf(szName, sizeof szName, "BANK%d_START", k);
      WriteRamLine(job.report, szName, aBanks[k].nStart);
    }
    if (aBanks[k].nEnd > 0) {
      if (pszBank) snprintf(szName, sizeof szName, "BANK%s_END", pszBank);
      else snprintf(szName, sizeof szName, "BANK%d_END", k);
      WriteRamLine(job.report, szName, aBanks[k].nEnd);
    }
  }
  if (nEepromStart != 0) WriteRamLine(job.report, "EEPROM_START", nEepromStart);
  if (nEepromEnd != 0) WriteRamLine(job.report, "EEPROM_END", nEepromEnd);
  job.report.NewLines(1);
}
