' Division and remainder of a word by a word divisor, summed over 11 divisors.
' result: res = 12552
d VAR WORD
q VAR WORD
r VAR WORD
res VAR WORD
res = 0
t0:
FOR d = 7 TO 1000 STEP 99
  q = 54321 / d
  r = 54321 // d
  res = res + q + r
NEXT
t1:
t2:
END
