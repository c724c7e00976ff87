' count.bas - show a counter in binary on the eight PORTB pins.
DEFINE OSC 4

n VAR BYTE

TRISB = 0               ' all of PORTB drives LEDs
FOR n = 0 TO 255
    PORTB = n
    PAUSE 100
NEXT
END
