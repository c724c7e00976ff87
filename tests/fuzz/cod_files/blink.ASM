
; KZL BASIC Compiler 0.1.0, Copyright (c) 2026 KZL developers 
KZASM_USED			EQU	1

	INCLUDE	"KZLPROC.INC"

RAM_START       		EQU	00020h
RAM_END         		EQU	001EFh
RAM_BANKS       		EQU	00004h
BANK0_START     		EQU	00020h
BANK0_END       		EQU	0007Fh
BANK1_START     		EQU	000A0h
BANK1_END       		EQU	000EFh
BANK2_START     		EQU	00110h
BANK2_END       		EQU	0016Fh
BANK3_START     		EQU	00190h
BANK3_END       		EQU	001EFh
EEPROM_START    		EQU	02100h
EEPROM_END      		EQU	021FFh

; /work/wt/robust/build/KZLPIC14.BAS	00008	KZPROD	VAR	BYTE[4] BANK0 SYSTEM	' 32-bit product of the last multiplication
KZPROD          		EQU	RAM_START + 000h
; /work/wt/robust/build/KZLPIC14.BAS	00009	KZKEY	VAR	WORD BANK0 SYSTEM	' key of LOOKUP, LOOKDOWN and BRANCH
KZKEY           		EQU	RAM_START + 004h
; /work/wt/robust/build/KZLPIC14.BAS	00004	KZR0	VAR	WORD BANK0 SYSTEM	' left operand, result
KZR0            		EQU	RAM_START + 006h
; /work/wt/robust/build/KZLPIC14.BAS	00005	KZR1	VAR	WORD BANK0 SYSTEM	' right operand, index, count
KZR1            		EQU	RAM_START + 008h
; /work/wt/robust/build/KZLPIC14.BAS	00006	KZR2	VAR	WORD BANK0 SYSTEM	' remainder, scratch
KZR2            		EQU	RAM_START + 00Ah
; /work/wt/robust/build/KZLPIC14.BAS	00007	KZR3	VAR	WORD BANK0 SYSTEM	' scratch
KZR3            		EQU	RAM_START + 00Ch
; /work/wt/robust/build/KZLPIC14.BAS	00019	KZSDLY	VAR	WORD BANK0 SYSTEM	' bit time as wait loop counts
KZSDLY          		EQU	RAM_START + 00Eh
; /work/wt/robust/build/KZLPIC14.BAS	00022	KZSTIME	VAR	WORD BANK0 SYSTEM	' timeout in ms
KZSTIME         		EQU	RAM_START + 010h
; /work/wt/robust/build/KZLPIC14.BAS	00010	KZCNT	VAR	BYTE BANK0 SYSTEM	' loop counter
KZCNT           		EQU	RAM_START + 012h
; /work/wt/robust/build/KZLPIC14.BAS	00014	KZDEV	VAR	BYTE BANK0 SYSTEM	' device commands: I2C control byte, SHIFT mode, LCD byte
KZDEV           		EQU	RAM_START + 013h
; /work/wt/robust/build/KZLPIC14.BAS	00013	KZFLAGS	VAR	BYTE BANK0 SYSTEM	' bit 0: interrupt pending; bits 1-5: serial (KZLSER14.LIB); 6-7: LCD (KZLDEV14.LIB)
KZFLAGS         		EQU	RAM_START + 014h
; /work/wt/robust/build/KZLPIC14.BAS	00021	KZSCNT	VAR	BYTE BANK0 SYSTEM	' digit or character count of the next item
KZSCNT          		EQU	RAM_START + 015h
; /work/wt/robust/build/KZLPIC14.BAS	00018	KZSFPIN	VAR	BYTE BANK0 SYSTEM	' flow pin, 0: none
KZSFPIN         		EQU	RAM_START + 016h
; /work/wt/robust/build/KZLPIC14.BAS	00020	KZSMODE	VAR	BYTE BANK0 SYSTEM	' polarity, open drain, parity, pace
KZSMODE         		EQU	RAM_START + 017h
; /work/wt/robust/build/KZLPIC14.BAS	00017	KZSPIN	VAR	BYTE BANK0 SYSTEM	' data pin: port address * 8 + bit
KZSPIN          		EQU	RAM_START + 018h
; /work/wt/robust/build/KZLPIC14.BAS	00015	KZSSTAT	VAR	BYTE BANK0 SYSTEM	' STATUS saved by the interrupt entry
KZSSTAT         		EQU	RAM_START + 019h
; /work/wt/robust/build/KZLPIC14.BAS	00011	KZTMP	VAR	BYTE BANK0 SYSTEM	' bit mask, delay counter
KZTMP           		EQU	RAM_START + 01Ah
; /work/wt/robust/build/KZLPIC14.BAS	00012	KZTMP2	VAR	BYTE BANK0 SYSTEM	' delay counter
KZTMP2          		EQU	RAM_START + 01Bh
; /work/wt/robust/build/16F877A.BAS	00013	KZWSAVE	VAR	BYTE $7F SYSTEM
KZWSAVE         		EQU	RAM_START + 05Fh
	INCLUDE	"blink.MAC"
	INCLUDE	"KZLPIC14.LIB"


; /src/blink.bas    	00001	' blink.bas - the first program: an LED on pin 0 (PORTB.0) blinks once a second.

; /work/wt/robust/build/KZLPROC.BAS	00002	INCLUDE "16F877A.BAS"
; /work/wt/robust/build/16F877A.BAS	00004	BANK0	$020, $07F	' general purpose RAM
; /work/wt/robust/build/16F877A.BAS	00005	BANK1	$0A0, $0EF	' general purpose RAM
; /work/wt/robust/build/16F877A.BAS	00006	BANK2	$110, $16F	' general purpose RAM
; /work/wt/robust/build/16F877A.BAS	00007	BANK3	$190, $1EF	' general purpose RAM
; /work/wt/robust/build/16F877A.BAS	00008	EEPROM	$2100, $21FF	' data EEPROM image address
; /work/wt/robust/build/16F877A.BAS	00009	LIBRARY "KZLPIC14"

; /work/wt/robust/build/16F877A.BAS	00010	INCLUDE "KZLPIC14.BAS"

; /src/blink.bas    	00004	loop:

	LABEL?L	_loop	

; /src/blink.bas    	00005	    HIGH 0          ' PORTB.0 becomes an output and goes high
	HIGH?C	000h

; /src/blink.bas    	00006	    PAUSE 500       ' wait half a second
	PAUSE?C	001F4h

; /src/blink.bas    	00007	    LOW 0
	LOW?C	000h

; /src/blink.bas    	00008	    PAUSE 500
	PAUSE?C	001F4h

; /src/blink.bas    	00009	    GOTO loop
	GOTO?L	_loop

	END
