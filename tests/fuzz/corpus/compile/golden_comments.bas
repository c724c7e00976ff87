x VAR BYTE
DEFINE OSC 4
DATA 1
loop:
x = x + 1
GOTO loop
