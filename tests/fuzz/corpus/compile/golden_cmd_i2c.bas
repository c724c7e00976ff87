' I2C reads and writes: control byte, address lists, STR items and a label.
pd VAR BYTE
pc VAR BYTE
addr VAR BYTE
b1 VAR BYTE
b2 VAR BYTE
buf VAR BYTE[4]
I2CREAD pd, pc, $A0, addr, [b1, b2]
I2CWRITE pd, pc, $A0, addr, [STR buf\4], fail
I2CREAD pd, pc, $A1, [STR buf\2, b1]
I2CWRITE pd, pc, $A0, 1, 2
I2CWRITE pd, pc, $A0, [7, "AB"]
I2CREAD pd, pc, $A0
I2CREAD pd, pc, $A0, addr, 1
I2CWRITE pd, pc, $A0
I2CWRITE pd, pc, $A0, addr, [b1]
I2CWRITE pd, pc, $A0, [b1], fail
I2CWRITE pd, pc, $A0, addr, fail
I2CWRITE pd, pc, $A0, fail
I2CREAD pd, pc, $A0, addr, [b1], fail
I2CREAD pd, pc, $A0, [b1], fail
I2CREAD pd, pc, $A0, addr, fail
I2CREAD pd, pc, $A0, fail
fail:
END
