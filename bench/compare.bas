' Compare-heavy loop over words: three 16-bit comparisons per step.
' result: res = 392
w VAR WORD
m VAR WORD
a VAR WORD
b VAR WORD
c VAR WORD
res VAR WORD
m = 1500
a = 0
b = 0
c = 0
t0:
FOR w = 0 TO 3000 STEP 13
  IF w > m THEN a = a + 1
  IF w <= 600 THEN b = b + 1
  IF w <> 1300 THEN c = c + 1
NEXT
t1:
res = a + b + c
t2:
END
