; Three 16-bit comparisons per step of a word loop (see compare.bas).
	include	"hand.inc"
	cblock
	w:2, m:2, ca:2, cb:2, cc:2
	endc
	org	0
	movlw	low 1500
	movwf	m
	movlw	high 1500
	movwf	m + 1
t0	clrf	ca
	clrf	ca + 1
	clrf	cb
	clrf	cb + 1
	clrf	cc
	clrf	cc + 1
	clrf	w
	clrf	w + 1
loop	movf	w + 1, W		; w > m: m - w borrows
	subwf	m + 1, W
	btfss	STATUS, Z
	goto	c1
	movf	w, W
	subwf	m, W
c1	btfsc	STATUS, C
	goto	n1
	incf	ca, F
	btfsc	STATUS, Z
	incf	ca + 1, F
n1	movf	w + 1, W		; w <= 600: 600 - w does not borrow
	sublw	high 600
	btfss	STATUS, Z
	goto	c2
	movf	w, W
	sublw	low 600
c2	btfss	STATUS, C
	goto	n2
	incf	cb, F
	btfsc	STATUS, Z
	incf	cb + 1, F
n2	movf	w, W			; w <> 1300
	xorlw	low 1300
	btfss	STATUS, Z
	goto	c3
	movf	w + 1, W
	xorlw	high 1300
	btfsc	STATUS, Z
	goto	n3
c3	incf	cc, F
	btfsc	STATUS, Z
	incf	cc + 1, F
n3	movlw	13			; w += 13 while w <= 3000
	addwf	w, F
	btfsc	STATUS, C
	incf	w + 1, F
	movf	w + 1, W
	sublw	high 3000
	btfss	STATUS, Z
	goto	c4
	movf	w, W
	sublw	low 3000
c4	btfsc	STATUS, C
	goto	loop
t1
	movf	ca, W
	movwf	result
	movf	ca + 1, W
	movwf	result + 1
	movf	cb, W
	addwf	result, F
	btfsc	STATUS, C
	incf	result + 1, F
	movf	cb + 1, W
	addwf	result + 1, F
	movf	cc, W
	addwf	result, F
	btfsc	STATUS, C
	incf	result + 1, F
	movf	cc + 1, W
	addwf	result + 1, F
t2
	goto	$
s0
s1
	end
