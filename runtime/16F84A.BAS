' PIC16F84A definitions for the KZL compiler (14-bit core, KZLPIC14 library).
' Read ahead of every program compiled for this chip.

BANK0	$00C, $04F	' general purpose RAM
EEPROM	$2100, $213F	' data EEPROM image address
LIBRARY "KZLPIC14"
INCLUDE "KZLPIC14.BAS"

' The interrupt entry saves W here; the address is seen from every bank.
KZWSAVE	VAR	BYTE $4F SYSTEM

' Special function registers (addresses come from the assembler's header).
INDF	VAR	BYTE EXT
TMR0	VAR	BYTE EXT
PCL	VAR	BYTE EXT
STATUS	VAR	BYTE EXT
FSR	VAR	BYTE EXT
PORTA	VAR	BYTE EXT
PORTB	VAR	BYTE EXT
PCLATH	VAR	BYTE EXT
INTCON	VAR	BYTE EXT
OPTION_REG	VAR	BYTE EXT
TRISA	VAR	BYTE EXT
TRISB	VAR	BYTE EXT
EEDATA	VAR	BYTE EXT
EEADR	VAR	BYTE EXT
EECON1	VAR	BYTE EXT
EECON2	VAR	BYTE EXT
