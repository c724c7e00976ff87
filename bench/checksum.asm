; Byte sum and XOR of a 32-byte array (see checksum.bas).
	include	"hand.inc"
	cblock
	buf:32, i, s, x
	endc
	org	0
	movlw	buf			; buf[k] = 7k + 3
	movwf	FSR
	movlw	32
	movwf	i
	movlw	3
setup	movwf	INDF
	addlw	7
	incf	FSR, F
	decfsz	i, F
	goto	setup
t0	clrf	s
	clrf	x
	movlw	buf
	movwf	FSR
	movlw	32
	movwf	i
loop	movf	INDF, W
	addwf	s, F
	xorwf	x, F
	incf	FSR, F
	decfsz	i, F
	goto	loop
t1
	movf	x, W
	movwf	result
	movf	s, W
	movwf	result + 1
t2
	goto	$
s0
s1
	end
