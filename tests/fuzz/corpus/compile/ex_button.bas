' button.bas - a button on PORTA.0 (pressed = low) turns the LED on PORTB.0 on.
led  VAR PORTB.0
btn  VAR PORTA.0

OUTPUT 0
loop:
    IF btn = 0 THEN
        led = 1
    ELSE
        led = 0
    ENDIF
    PAUSE 10
    GOTO loop
