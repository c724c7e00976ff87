; Five decimal digits of a word, ones first (see decimal.bas).
	include	"hand.inc"
	cblock
	v:2, dg:5, r, cnt
	endc
	org	0
	movlw	low 54321
	movwf	v
	movlw	high 54321
	movwf	v + 1
t0	movlw	dg
	movwf	FSR
digit	call	div10
	movf	r, W
	movwf	INDF
	incf	FSR, F
	movlw	dg + 5
	xorwf	FSR, W
	btfss	STATUS, Z
	goto	digit
t1
	movf	dg, W
	movwf	result
	movf	dg + 4, W
	movwf	result + 1
t2
	goto	$
s0
; v = v / 10, r = v mod 10.
div10	clrf	r
	movlw	16
	movwf	cnt
dt1	rlf	v, F
	rlf	v + 1, F
	rlf	r, F
	movlw	10
	subwf	r, W
	btfsc	STATUS, C
	movwf	r
	decfsz	cnt, F
	goto	dt1
	rlf	v, F
	rlf	v + 1, F
	return
s1
	end
