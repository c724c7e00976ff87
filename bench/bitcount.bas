' Bit count over 0..255, one bit at a time with AND and a shift.
' result: res = 1024
i VAR BYTE
x VAR BYTE
k VAR BYTE
res VAR WORD
res = 0
t0:
FOR i = 0 TO 255
  x = i
  FOR k = 1 TO 8
    res = res + (x & 1)
    x = x >> 1
  NEXT
NEXT
t1:
t2:
END
