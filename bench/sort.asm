; Bubble sort of 16 bytes in descending start order (see sort.bas).
	include	"hand.inc"
	cblock
	n:16, i, j, t
	endc
	org	0
	movlw	n			; n[k] = 200 - k
	movwf	FSR
	movlw	200
	movwf	t
setup	movf	t, W
	movwf	INDF
	incf	FSR, F
	decf	t, F
	movlw	184
	xorwf	t, W
	btfss	STATUS, Z
	goto	setup
t0	movlw	15			; 15 passes, each one compare shorter
	movwf	i
pass	movlw	n
	movwf	FSR
	movf	i, W
	movwf	j
cmp	movf	INDF, W			; W = n[k]
	incf	FSR, F
	subwf	INDF, W			; n[k+1] - n[k]: carry when in order
	btfsc	STATUS, C
	goto	next
	movf	INDF, W			; swap n[k] and n[k+1]
	movwf	t
	decf	FSR, F
	movf	INDF, W
	incf	FSR, F
	movwf	INDF
	decf	FSR, F
	movf	t, W
	movwf	INDF
	incf	FSR, F
next	decfsz	j, F
	goto	cmp
	decfsz	i, F
	goto	pass
t1
	movf	n + 15, W
	movwf	result
	movf	n, W
	movwf	result + 1
t2
	goto	$
s0
s1
	end
