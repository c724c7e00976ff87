
; @BANNER@
KZASM_USED			EQU	1

	INCLUDE	"TESTCHIP.INC"

RAM_START       		EQU	00020h
RAM_END         		EQU	000BFh
RAM_BANKS       		EQU	00002h
BANK0_START     		EQU	00020h
BANK0_END       		EQU	0007Fh
BANK1_START     		EQU	000A0h
BANK1_END       		EQU	000BFh
EEPROM_START    		EQU	02100h
EEPROM_END      		EQU	0217Fh

_ArrayOfWordsWithALongName_31chr		EQU	RAM_START + 000h
_WordVariableWithALongName_31chr		EQU	RAM_START + 008h
_x               		EQU	RAM_START + 00Ah
_WordVariableWithALongName_31chr_HIGHBYTE		EQU	_WordVariableWithALongName_31chr + 001h
#define _WordVariableWithALongName_31chr_HIGHBYTE_HIGHBIT	_WordVariableWithALongName_31chr + 001h, 007h
	INCLUDE	"long.MAC"
	INCLUDE	"TESTLIB.LIB"

	MOVE?BB	_WordVariableWithALongName_31chr_HIGHBYTE, _x
	HIGH?T	_WordVariableWithALongName_31chr_HIGHBYTE_HIGHBIT
	PAUSE?W	_ArrayOfWordsWithALongName_31chr + 00006h

	END
