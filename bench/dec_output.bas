' DEC output of a word: the five digits of 54321 sent with SEROUT2 at the
' fastest rate of a 4 MHz chip (38400 baud, 26 cycles a bit), so the
' formatting shows beside the 1300 cycles the bits take on the line.
' result: res = 54321
v VAR WORD
res VAR WORD
v = 54321
t0:
SEROUT2 PORTB.1, 6, [DEC v]
t1:
res = v
t2:
END
