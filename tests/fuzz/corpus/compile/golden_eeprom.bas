' DATA items of every size, a named table with an origin and a string.
b VAR BYTE
LIMIT CON 5
DATA 10
DATA WORD 1000
tbl DATA @16, "AB"
b = LIMIT
END
