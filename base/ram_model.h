// The chip's RAM model as the chip file describes it: the bank table and
// the EEPROM range, filled by the bank and EEPROM statements.
#pragma once

struct BankRange {
  int nStart = -1;  // first address, -1 when the bank is not defined
  int nEnd = -1;    // last address (inclusive), -1 when not defined
};

// BANK0 to BANK31 (the enhanced mid-range core has 32 banks), then the
// access bank BANKA.
enum { BANK_COUNT = 33, BANKA_INDEX = 32 };

extern BankRange aBanks[BANK_COUNT];
extern int nEepromStart;  // 0 = not given
extern int nEepromEnd;    // 0 = not given

// Every bank undefined and no EEPROM range: the start of each compile.
void ResetRamModel();
