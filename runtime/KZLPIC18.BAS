' Work registers of the KZLPIC18 run-time library (PIC18 core).  The chip
' file includes this file; the compiler places them in the access bank, so
' the library reaches them from any BSR.  They are SYSTEM names: the assembly
' code uses them without the "_" prefix.
KZR0	VAR	WORD BANKA SYSTEM	' left operand, result
KZR1	VAR	WORD BANKA SYSTEM	' right operand, index, count
KZR2	VAR	WORD BANKA SYSTEM	' remainder, scratch
KZR3	VAR	WORD BANKA SYSTEM	' scratch
KZPROD	VAR	BYTE[4] BANKA SYSTEM	' 32-bit product of the last multiplication
KZKEY	VAR	WORD BANKA SYSTEM	' key of LOOKUP, LOOKDOWN and BRANCH
KZCNT	VAR	BYTE BANKA SYSTEM	' loop counter
KZTMP	VAR	BYTE BANKA SYSTEM	' bit mask, delay counter
KZTMP2	VAR	BYTE BANKA SYSTEM	' delay counter
KZFLAGS	VAR	BYTE BANKA SYSTEM	' bit 0: interrupt pending; 1-5: serial statement (KZLSER18.LIB); 6-7: LCD (KZLDEV18.LIB)
KZDEV	VAR	BYTE BANKA SYSTEM	' device commands: I2C control byte, SHIFT mode, LCD character (KZLDEV18.LIB)
' Serial I/O (KZLSER18.LIB): the settings of a serial statement.
KZSPIN	VAR	BYTE BANKA SYSTEM	' data pin: port address * 8 + bit
KZSFPIN	VAR	BYTE BANKA SYSTEM	' flow pin, 0: none
KZSDLY	VAR	WORD BANKA SYSTEM	' bit time as wait loop counts
KZSMODE	VAR	BYTE BANKA SYSTEM	' polarity, open drain, parity, pace
KZSCNT	VAR	BYTE BANKA SYSTEM	' digit or character count of the next item
KZSTIME	VAR	WORD BANKA SYSTEM	' timeout in ms

' Named constants of the device commands.
INCLUDE "KZLDEV14.BAS"
