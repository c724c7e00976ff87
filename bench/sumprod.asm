; Sum of products of two byte arrays of 8 items (see sumprod.bas).
	include	"hand.inc"
	cblock
	va:8, vb:8, i, m1, m2, pl, ph, cnt
	endc
	org	0
	clrf	i			; a[i] = 3i + 20, b[i] = 200 - 5i
setup	movf	i, W
	addlw	va
	movwf	FSR
	movf	i, W
	addwf	i, W
	addwf	i, W
	addlw	20
	movwf	INDF
	movlw	8
	addwf	FSR, F
	movf	i, W
	addwf	i, W
	addwf	i, W
	addwf	i, W
	addwf	i, W
	sublw	200
	movwf	INDF
	incf	i, F
	btfss	i, 3
	goto	setup
t0	clrf	result
	clrf	result + 1
	movlw	va
	movwf	FSR
	movlw	8
	movwf	i
loop	movf	INDF, W
	movwf	m1
	movlw	8
	addwf	FSR, F
	movf	INDF, W
	movwf	m2
	movlw	-7
	addwf	FSR, F
	call	mul8
	movf	pl, W
	addwf	result, F
	btfsc	STATUS, C
	incf	result + 1, F
	movf	ph, W
	addwf	result + 1, F
	decfsz	i, F
	goto	loop
t1
t2
	goto	$

s0
; ph:pl = m1 * m2 (8 x 8 bits), m2 destroyed.
mul8	clrf	ph
	clrf	pl
	movlw	8
	movwf	cnt
	movf	m1, W
m8	rrf	m2, F
	btfsc	STATUS, C
	addwf	ph, F
	rrf	ph, F
	rrf	pl, F
	decfsz	cnt, F
	goto	m8
	return
s1
	end
