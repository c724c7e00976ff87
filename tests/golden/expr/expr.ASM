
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

T1              		EQU	RAM_START + 000h
_x               		EQU	RAM_START + 002h
_a               		EQU	RAM_START + 004h
_b               		EQU	RAM_START + 005h
_c               		EQU	RAM_START + 006h

; Constants.
_K               		EQU	02328h
	INCLUDE	"expr.MAC"
	INCLUDE	"TESTLIB.LIB"

	ADD?BBW	_a, _b, T1
	MUL?WBW	T1, _c, _x
	ADD?BBW	_a, _b, _x
	MOVE?CW	0FFFFh, _x
	MOVE?CW	_K, _x

	END
