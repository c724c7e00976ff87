' Test chip of the golden programs: two RAM banks and an EEPROM range.
BANK0	$20, $7F
BANK1	$A0, $BF
EEPROM	$2100, $217F
