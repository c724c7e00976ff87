' blink.bas - the first program: an LED on pin 0 (PORTB.0) blinks once a second.
' Build: kzlw blink.bas   (16F877A by default; -p16F84A, -p16F628A, -p16F88 for others)

loop:
    HIGH 0          ' PORTB.0 becomes an output and goes high
    PAUSE 500       ' wait half a second
    LOW 0
    PAUSE 500
    GOTO loop
