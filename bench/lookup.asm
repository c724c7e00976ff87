; LOOKUP of 10 digits through a segment table, summed (see lookup.bas).
	include	"hand.inc"
	cblock
	d
	endc
	org	0
	goto	start
s0
seg	addwf	PCL, F
	dt	0x3F, 0x06, 0x5B, 0x4F, 0x66, 0x6D, 0x7D, 0x07, 0x7F, 0x6F
s1
start
t0	clrf	result
	clrf	result + 1
	clrf	d
loop	movf	d, W
	call	seg
	addwf	result, F
	btfsc	STATUS, C
	incf	result + 1, F
	incf	d, F
	movlw	10
	subwf	d, W
	btfss	STATUS, C
	goto	loop
t1
t2
	goto	$
	end
