' LOOKUP table walk: 10 digits through a 10-entry segment table, summed.
' result: res = 820
d VAR BYTE
s VAR BYTE
res VAR WORD
res = 0
t0:
FOR d = 0 TO 9
  LOOKUP d, [$3F, $06, $5B, $4F, $66, $6D, $7D, $07, $7F, $6F], s
  res = res + s
NEXT
t1:
t2:
END
