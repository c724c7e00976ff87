// The bank table and EEPROM range shared by the parser and the allocator.
#include "base/ram_model.h"

BankRange aBanks[BANK_COUNT];
int nEepromStart = 0;
int nEepromEnd = 0;

void ResetRamModel() {
  for (BankRange& b : aBanks) b = BankRange();
  nEepromStart = nEepromEnd = 0;
}
