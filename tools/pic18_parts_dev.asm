; Hand-written PIC18 pieces of the device family (runtime/KZLDEV18.LIB),
; in the form of tools/pic18_parts.asm: tools/port_pic18.py puts each block
; in place of the 14-bit one of runtime/KZLDEV14.LIB.
;
; A decoded pin on the PIC18: Reg holds the low byte of the port's address
; (the ports lie at 0xF80 on, the TRIS registers 0x12 above them), Reg + 1
; the bit's mask.  KZDVDEC also points FSR1 (for KZR2, the data pin) or
; FSR2 (for KZR3, the clock pin) at the pin's TRIS register, so the pin
; actions reach it without the 14-bit "bsf FSR, 7"; a nop keeps each
; action's cycles, and the moment of each write, those of the 14-bit core,
; so the timed waits around them (KZDVUS) keep their corrections.

;@ macro KZDVPIN?C
; KZDVPIN?C/T/V: W = pin code (bit << 5 | the port's address - 0xF80) of a
; pin number constant, a port bit, or the pin number in KZR1 (0-7 PORTB,
; 8-15 KZ_PINHI).
KZDVPIN?C macro	Pin
	if ((Pin) & 15) < 8
	movlw	(((Pin) & 7) << 5) | (PORTB & 0x0F)
	else
	movlw	(((Pin) & 7) << 5) | (KZ_PINHI & 0x0F)
	endif
	endm

;@ macro KZDVPIN?T
KZDVPIN?T macro	Preg, Pbit
	if ((Preg) & 0xFF0) != 0xF80
	error	"device commands take pins of a port register (PORTA to PORTJ)"
	endif
	movlw	((Pbit) << 5) | ((Preg) & 0x0F)
	endm

;@ macro KZDVPIN?V
KZDVPIN?V macro
	KZBANK	KZR1
	swapf	KZR1, W
	andlw	0x70
	movwf	KZTMP
	addwf	KZTMP, F
	movlw	PORTB & 0x0F
	btfsc	KZR1, 3
	movlw	KZ_PINHI & 0x0F
	iorwf	KZTMP, W
	endm

;@ macro KZDVDEC
; KZDVDEC code, reg: reg = low byte of the pin's port, reg + 1 = its mask;
; FSR1 (reg KZR2) or FSR2 (reg KZR3) = its TRIS register.
KZDVDEC	macro	Code, Reg
	movf	Code, W
	andlw	0x0F
	iorlw	0x80
	movwf	Reg
	addlw	0x12
	if (Reg) == KZR2
	movwf	FSR1L
	setf	FSR1H
	else
	movwf	FSR2L
	setf	FSR2H
	endif
	movlw	1
	btfsc	Code, 6
	movlw	4
	movwf	Reg + 1
	btfsc	Code, 5
	addwf	Reg + 1, F
	btfsc	Code, 7
	swapf	Reg + 1, F
	endm

;@ macro KZDV_LOW
; Pin actions on a decoded pin: FSR0 at the port (a write there sets the
; output latch), INDF1/INDF2 the TRIS register.  A line driven low has its
; latch cleared each time: other read-modify-writes of the port may have
; set it.
KZDV_LOW macro	Reg
	movf	Reg, W
	movwf	FSR0L
	comf	Reg + 1, W
	andwf	INDF0, F
	nop
	if (Reg) == KZR2
	andwf	INDF1, F
	else
	andwf	INDF2, F
	endif
	endm

;@ macro KZDV_HIGH
KZDV_HIGH macro	Reg
	movf	Reg, W
	movwf	FSR0L
	movf	Reg + 1, W
	iorwf	INDF0, F
	nop
	comf	Reg + 1, W
	if (Reg) == KZR2
	andwf	INDF1, F
	else
	andwf	INDF2, F
	endif
	endm

;@ macro KZDV_REL
KZDV_REL macro	Reg
	movf	Reg, W
	movwf	FSR0L
	nop
	movf	Reg + 1, W
	if (Reg) == KZR2
	iorwf	INDF1, F
	else
	iorwf	INDF2, F
	endif
	endm

;@ macro KZDVENTRY
; Routine entry: any bank; FSR0 in the SFRs' bank for the ports.
KZDVENTRY macro
KZ_BANK	set	-1
	KZSELB	0
	setf	FSR0H
	endm

;@ macro KZLCDTRIS
; The direction (TRIS) registers of the LCD's ports: 0x12 above the port.
KZLCDTRIS macro
	ifdef KZ_USE_LCDPUT
	if ((KZ_LCDD & 0xFF0) != 0xF80) || ((KZ_LCDRS & 0xFF0) != 0xF80) || ((KZ_LCDE & 0xFF0) != 0xF80)
	error	"LCD pins must lie on PORTA to PORTJ"
	endif
	endif
KZ_LCDDT	EQU	KZ_LCDD + 0x12
KZ_LCDRST	EQU	KZ_LCDRS + 0x12
KZ_LCDET	EQU	KZ_LCDE + 0x12
	ifdef KZ_LCDRW
KZ_LCDRWT	EQU	KZ_LCDRW + 0x12
	endif
	endm

;@ macro KZXTAB
; KZXTAB: the body of the routine kzxtab (W = the X-10 pattern of W, 0-15):
; a table read.
KZXTAB	macro
	local	kzxtab1
	andlw	15
	addlw	low (kzxtab1)
	movwf	TBLPTRL
	movlw	high (kzxtab1)
	clrf	TBLPTRH
	addwfc	TBLPTRH, F
	movlw	upper (kzxtab1)
	clrf	TBLPTRU
	addwfc	TBLPTRU, F
	tblrd*
	movf	TABLAT, W
	return
kzxtab1
	db	0x6, 0xE, 0x2, 0xA, 0x1, 0x9, 0x5, 0xD, 0x7, 0xF, 0x3, 0xB, 0x0, 0x8, 0x4, 0xC
	endm
