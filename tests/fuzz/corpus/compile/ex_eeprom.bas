' eeprom.bas - count the resets in data EEPROM byte 0 and show the count on PORTB.
EEPROM 0, [0]           ' the count starts at 0 when the chip is programmed

boots VAR BYTE

READ 0, boots
boots = boots + 1
WRITE 0, boots
TRISB = 0
PORTB = boots
END
