// The variable allocator: RAM model, placement of every variable, and the
// symbol part of the assembly file.
#pragma once

#include <cstdint>
#include <vector>

#include "base/compile_job.h"
#include "base/ram_model.h"
#include "syntax/symbols.h"

class VarAllocator {
 public:
  // The job gives the access-bank flag and the source-comment setting.
  VarAllocator(SymbolTable* pSymTab, const CompileJob& job);
  virtual ~VarAllocator() = default;
  int SetTempCount(int nCount);
  void SetBanks(const BankRange* pBanks);
  void SetEeprom(int nStart, int nEnd);
  void Allocate();

  // Order of two variables for placement: <0 when A goes first, >0 when B
  // does, 0 only for the same record.
  static int CompareVars(const SymbolRecord* pA, const SymbolRecord* pB);
  static int CompareVarsAccess(const SymbolRecord* pA, const SymbolRecord* pB);

 protected:
  // RAM model (ram_model steps of Allocate).
  void DeriveRamModel();
  int CheckRamModel();
  void WriteRamModel();
  // Placement.
  void MakeTemps();
  void PackBits();
  void CountVars();
  void CollectVars();
  void SortVars();
  void BuildRamMap();
  void PlaceVars();
  void WriteVarEquates();
  // Symbols without storage.
  void WriteAliases();
  void WriteConstants();

  int IsFreeRun(int nAddr, int nSize) const;
  int SearchFree(int nFrom, int nLast, int nSize) const;
  int NeedsRealign(const SymbolRecord* pVar, int nAddr, int nSize, int* pnRestart) const;
  int CrossesBank(int nAddr, int nSize, int* pnRestart) const;
  void NoteFreeRam(int nSize) const;

  int nTemps = 0;
  int nRamStart = -1;
  int nRamEnd = -1;
  int nRamBanks = 0;
  int nVars = 0;
  BankRange aBanks[BANK_COUNT];
  int nEepromStart = 0;
  int nEepromEnd = 0;
  // One cell per address 0..nRamEnd: RAM_NOBANK, 0 (free) or the 1-based
  // position in ppVars of the occupant. Cells are 32 bits wide so that any
  // number of variables keeps its own mark.
  std::vector<uint32_t> pwRamMap;
  std::vector<SymbolRecord*> ppVars;
  SymbolTable* pSymTab = nullptr;
  const CompileJob& job;
};

enum : uint32_t { RAM_NOBANK = 0xFFFFFFFFu };
