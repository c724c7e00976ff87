// The variable allocator: RAM model, placement of every variable, and the
// symbol part of the assembly file.
#pragma once

#include <cstdint>
#include <vector>

#include "alloc/ram_model.h"
#include "parser/symbols.h"

class VarAllocator {
 public:
  explicit VarAllocator(SymbolTable* pSymTab);
  virtual ~VarAllocator() = default;
  int SetTempCount(int nCount);
  void SetBanks(const BankRange* pBanks);
  void SetEeprom(int nStart, int nEnd);
  void Allocate();

 protected:
  int nTemps = 0;
  int nRamStart = -1;
  int nRamEnd = -1;
  int nRamBanks = 0;
  int nVars = 0;
  BankRange aBanks[BANK_COUNT];
  int nEepromStart = 0;
  int nEepromEnd = 0;
  std::vector<uint16_t> pwRamMap;
  std::vector<SymbolRecord*> ppVars;
  SymbolTable* pSymTab = nullptr;
};
