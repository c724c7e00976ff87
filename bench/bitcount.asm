; Bit count over 0..255 with AND and a shift (see bitcount.bas).
	include	"hand.inc"
	cblock
	i, x, k
	endc
	org	0
	clrf	result
	clrf	result + 1
t0
	clrf	i
outer	movf	i, W
	movwf	x
	movlw	8
	movwf	k
inner	movf	x, W
	andlw	1
	addwf	result, F
	btfsc	STATUS, C
	incf	result + 1, F
	bcf	STATUS, C
	rrf	x, F
	decfsz	k, F
	goto	inner
	incfsz	i, F
	goto	outer
t1
t2
	goto	$
s0
s1
	end
