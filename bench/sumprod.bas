' Sum of products: two byte arrays of 8 items, products summed into a word.
' result: res = 43900
a VAR BYTE[8]
b VAR BYTE[8]
i VAR BYTE
res VAR WORD
FOR i = 0 TO 7
  a[i] = i * 3 + 20
  b[i] = 200 - i * 5
NEXT
res = 0
t0:
FOR i = 0 TO 7
  res = res + a[i] * b[i]
NEXT
t1:
t2:
END
