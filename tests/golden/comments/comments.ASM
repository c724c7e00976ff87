
; @BANNER@
KZASM_USED			EQU	1

	INCLUDE	"TESTCHIP.INC"


; Define statements.
; @DIR@/comments.bas	00002	DEFINE OSC 4
#define		OSC		 4

RAM_START       		EQU	00020h
RAM_END         		EQU	000BFh
RAM_BANKS       		EQU	00002h
BANK0_START     		EQU	00020h
BANK0_END       		EQU	0007Fh
BANK1_START     		EQU	000A0h
BANK1_END       		EQU	000BFh
EEPROM_START    		EQU	02100h
EEPROM_END      		EQU	0217Fh

; @DIR@/comments.bas	00001	x VAR BYTE
_x               		EQU	RAM_START + 000h

; EEPROM data.
	ORG EEPROM_START

; @DIR@/comments.bas	00003	DATA 1
	DE	001h

	INCLUDE	"comments.MAC"
	INCLUDE	"TESTLIB.LIB"


; @DIR@/comments.bas	00001	x VAR BYTE
; @GOLDEN@/TESTCHIP.BAS	00002	BANK0	$20, $7F
; @GOLDEN@/TESTCHIP.BAS	00003	BANK1	$A0, $BF
; @GOLDEN@/TESTCHIP.BAS	00004	EEPROM	$2100, $217F
; @DIR@/comments.bas	00002	DEFINE OSC 4
; @DIR@/comments.bas	00003	DATA 1

; @DIR@/comments.bas	00004	loop:

	LABEL?L	_loop	

; @DIR@/comments.bas	00005	x = x + 1
	ADD?BCB	_x, 001h, _x

; @DIR@/comments.bas	00006	GOTO loop
	GOTO?L	_loop

	END
