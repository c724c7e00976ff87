' A block IF that is never closed.
x VAR BYTE
IF x THEN
x = 1
