; 100 products of two words (see mul.bas).
	include	"hand.inc"
	cblock
	i, a:2, b:2, m:2, cnt
	endc
	org	0
	movlw	low 1234
	movwf	a
	movlw	high 1234
	movwf	a + 1
	movlw	3
	movwf	b
	clrf	b + 1
t0	movlw	100
	movwf	i
loop	call	mul16
	movlw	7
	addwf	b, F
	btfsc	STATUS, C
	incf	b + 1, F
	decfsz	i, F
	goto	loop
t1
t2
	goto	$
s0
; result = a * b (low 16 bits).
mul16	clrf	result
	clrf	result + 1
	movf	b, W
	movwf	m
	movf	b + 1, W
	movwf	m + 1
	movlw	16
	movwf	cnt
ml1	bcf	STATUS, C
	rlf	result, F
	rlf	result + 1, F
	rlf	m, F
	rlf	m + 1, F
	btfss	STATUS, C
	goto	ml2
	movf	a, W
	addwf	result, F
	btfsc	STATUS, C
	incf	result + 1, F
	movf	a + 1, W
	addwf	result + 1, F
ml2	decfsz	cnt, F
	goto	ml1
	return
s1
	end
