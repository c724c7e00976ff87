' 16-bit multiply loop: 100 products of word variables.
i VAR BYTE
a VAR WORD
b VAR WORD
p VAR WORD
a = 1234
b = 3
t0:
FOR i = 1 TO 100
  p = a * b
  b = b + 7
NEXT
t1:
END
