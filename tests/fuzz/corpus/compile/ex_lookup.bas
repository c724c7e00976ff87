' lookup.bas - a seven-segment digit counter: LOOKUP turns 0-9 into segment patterns.
digit VAR BYTE
segs  VAR BYTE

TRISB = 0
loop:
    FOR digit = 0 TO 9
        LOOKUP digit, [$3F, $06, $5B, $4F, $66, $6D, $7D, $07, $7F, $6F], segs
        PORTB = segs
        PAUSE 1000
    NEXT
    GOTO loop
