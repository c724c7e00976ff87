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

// Every bank undefined and no EEPROM range until the statements give them.
struct RamModel {
  BankRange aBanks[BANK_COUNT];
  int nEepromStart = 0;  // 0 = not given
  int nEepromEnd = 0;    // 0 = not given
};
