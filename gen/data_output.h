// The DEFINE and EEPROM sections of the assembly file.
#pragma once

void WriteDefines();
void WriteEepromData();
