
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

_wa              		EQU	RAM_START + 000h
_arr             		EQU	RAM_START + 008h
_i               		EQU	RAM_START + 00Ch
KZ01            		EQU	RAM_START + 00Dh
_p               		EQU	RAM_START + 00Eh
_x               		EQU	RAM_START + 00Fh
#define _b               	 KZ01, 000h
	INCLUDE	"cmd_checks.MAC"
	INCLUDE	"CMDLIB.LIB"

	XDPIN?B	_p
	XZPIN?B	_p
	XIN?BL	_x, _nowhere

	LABEL?L	_go	
	END?	

	END
