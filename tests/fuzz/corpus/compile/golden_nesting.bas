' Closers that do not match their blocks.
x VAR BYTE
i VAR BYTE
j VAR BYTE
WHILE x
ENDIF
FOR i = 1 TO 3
NEXT j
WEND
ELSE
