' Checksum of a 32-byte array: byte sum and byte XOR.
' result: res = 61440
buf VAR BYTE[32]
i VAR BYTE
s VAR BYTE
x VAR BYTE
res VAR WORD
FOR i = 0 TO 31
  buf[i] = i * 7 + 3
NEXT
s = 0
x = 0
t0:
FOR i = 0 TO 31
  s = s + buf[i]
  x = x ^ buf[i]
NEXT
t1:
res = s * 256 + x
t2:
END
