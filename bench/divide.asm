; Quotient and remainder of 54321 by 11 word divisors, summed (see divide.bas).
	include	"hand.inc"
	cblock
	d:2, q:2, r:2, cnt
	endc
	org	0
	clrf	result
	clrf	result + 1
t0
	movlw	7
	movwf	d
	clrf	d + 1
loop	movlw	low 54321
	movwf	q
	movlw	high 54321
	movwf	q + 1
	call	div16
	movf	q, W			; result += q + r
	addwf	result, F
	btfsc	STATUS, C
	incf	result + 1, F
	movf	q + 1, W
	addwf	result + 1, F
	movf	r, W
	addwf	result, F
	btfsc	STATUS, C
	incf	result + 1, F
	movf	r + 1, W
	addwf	result + 1, F
	movlw	99			; d += 99 while d <= 1000
	addwf	d, F
	btfsc	STATUS, C
	incf	d + 1, F
	movlw	high 1001
	subwf	d + 1, W
	btfss	STATUS, Z
	goto	cmpd
	movlw	low 1001
	subwf	d, W
cmpd	btfss	STATUS, C
	goto	loop
t1
t2
	goto	$
s0
; q = q / d, r = q mod d (16 bits, restoring).
div16	clrf	r
	clrf	r + 1
	movlw	16
	movwf	cnt
dv1	rlf	q, F			; bit 0 gets the previous quotient bit
	rlf	q + 1, F
	rlf	r, F
	rlf	r + 1, F
	movf	d, W
	subwf	r, F
	movf	d + 1, W
	btfss	STATUS, C
	incfsz	d + 1, W
	subwf	r + 1, F
	btfsc	STATUS, C
	goto	dv2
	movf	d, W			; too large: add back
	addwf	r, F
	btfsc	STATUS, C
	incf	r + 1, F
	movf	d + 1, W
	addwf	r + 1, F
	bcf	STATUS, C
dv2	decfsz	cnt, F
	goto	dv1
	rlf	q, F
	rlf	q + 1, F
	return
s1
	end
