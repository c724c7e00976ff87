' Decimal conversion of a word: five digits, ones first.
' result: res = 1281
v VAR WORD
dg VAR BYTE[5]
i VAR BYTE
res VAR WORD
v = 54321
t0:
FOR i = 0 TO 4
  dg[i] = v // 10
  v = v / 10
NEXT
t1:
res = dg[4] * 256 + dg[0]
t2:
END
