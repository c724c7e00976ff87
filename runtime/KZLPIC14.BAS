' Work registers of the KZLPIC14 run-time library.  The chip file includes
' this file, so the compiler places them in bank 0 like any variable.  They
' are SYSTEM names: the assembly code uses them without the "_" prefix.
KZR0	VAR	WORD BANK0 SYSTEM	' left operand, result
KZR1	VAR	WORD BANK0 SYSTEM	' right operand, index, count
KZR2	VAR	WORD BANK0 SYSTEM	' remainder, scratch
KZR3	VAR	WORD BANK0 SYSTEM	' scratch
KZPROD	VAR	BYTE[4] BANK0 SYSTEM	' 32-bit product of the last multiplication
KZKEY	VAR	WORD BANK0 SYSTEM	' key of LOOKUP, LOOKDOWN and BRANCH
KZCNT	VAR	BYTE BANK0 SYSTEM	' loop counter
KZTMP	VAR	BYTE BANK0 SYSTEM	' bit mask, delay counter
KZTMP2	VAR	BYTE BANK0 SYSTEM	' delay counter
KZFLAGS	VAR	BYTE BANK0 SYSTEM	' bit 0: interrupt pending; 1-5: serial statement (KZLSER14.LIB); 6-7: LCD (KZLDEV14.LIB)
KZDEV	VAR	BYTE BANK0 SYSTEM	' device commands: I2C control byte, SHIFT mode, LCD character (KZLDEV14.LIB)
KZSSTAT	VAR	BYTE BANK0 SYSTEM	' STATUS saved by the interrupt entry
' Serial I/O (KZLSER14.LIB): the settings of a serial statement.
KZSPIN	VAR	BYTE BANK0 SYSTEM	' data pin: port address * 8 + bit
KZSFPIN	VAR	BYTE BANK0 SYSTEM	' flow pin, 0: none
KZSDLY	VAR	WORD BANK0 SYSTEM	' bit time as wait loop counts
KZSMODE	VAR	BYTE BANK0 SYSTEM	' polarity, open drain, parity, pace
KZSCNT	VAR	BYTE BANK0 SYSTEM	' digit or character count of the next item
KZSTIME	VAR	WORD BANK0 SYSTEM	' timeout in ms

' Named constants of the device commands.
INCLUDE "KZLDEV14.BAS"
