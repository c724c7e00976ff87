' Interrupt and debug hooks, and the statements that switch them.
x VAR BYTE
ON INTERRUPT GOTO handler
x = 1
DISABLE
x = 2
ENABLE
ON DEBUG GOTO monitor
x = 3
DISABLE INTERRUPT
DISABLE DEBUG
x = 4
ENABLE INTERRUPT
ENABLE DEBUG
RESUME
handler:
RESUME
monitor:
RETURN
