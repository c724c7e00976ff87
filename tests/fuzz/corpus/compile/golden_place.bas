' Placement: a bank request, one temporary, then the largest first.
W VAR WORD
B1 VAR BYTE
ARR VAR BYTE[10]
X VAR BYTE BANK1
W = B1 + X * 2
