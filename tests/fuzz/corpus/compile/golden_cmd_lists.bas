' Messages of parameter lists, modifiers and the builders that go on.
x VAR BYTE
b VAR BIT
arr VAR BYTE[4]
i VAR BYTE
p VAR BYTE
OWOUT p, 1, [HEX2 x]
HSERIN [STR arr]
HSERIN [x, STR arr(i)\4]
HSERIN [WAITSTR arr(i)]
HSERIN [foo x]
I2CREAD p, p, $A0, [STR arr]
I2CREAD p, p, $A0, [STR b\2]
I2CREAD p, p, $A0, [STR arr(i)\2]
I2CWRITE p, p, $A0, [1, STR arr(i)\2]
I2CREAD p
LOOKUP i, [,1], x
BRANCH i, [go,,go]
SEROUT2 p\p, 84, 100, , [x]
I2CWRITE p
SERIN p, 84, 100, nowhere, x
SERIN p, 84, 100, nowhere, [66]
SERIN p, 84, 100, nowhere, [66], x
SEROUT p, 84, 100, nowhere, [x]
go:
END
