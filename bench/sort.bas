' Bubble sort of 16 bytes, filled in descending order (the worst case).
' result: res = 47560
n VAR BYTE[16]
i VAR BYTE
j VAR BYTE
t VAR BYTE
res VAR WORD
FOR i = 0 TO 15
  n[i] = 200 - i
NEXT
t0:
FOR i = 0 TO 14
  FOR j = 0 TO 14 - i
    IF n[j] > n[j + 1] THEN
      t = n[j]
      n[j] = n[j + 1]
      n[j + 1] = t
    ENDIF
  NEXT
NEXT
t1:
res = n[0] * 256 + n[15]
t2:
END
