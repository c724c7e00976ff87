' IF/ELSE/ENDIF, FOR with a negative step, SELECT CASE with a list, a label.
x VAR BYTE
i VAR BYTE
led VAR BIT
IF x = 5 THEN
  HIGH led
ELSE
  LOW led
ENDIF
FOR i = 10 TO 1 STEP -1
  TOGGLE led
NEXT i
SELECT CASE x
  CASE 1, 2, 3
    x = 0
  CASE ELSE
    x = 1
END SELECT
loop:
GOTO loop
