' 16-bit multiply loop: 100 products of word variables.
' result: res = 6896
i VAR BYTE
a VAR WORD
b VAR WORD
res VAR WORD
a = 1234
b = 3
t0:
FOR i = 1 TO 100
  res = a * b
  b = b + 7
NEXT
t1:
t2:
END
