' Bit variables packed into holder bytes, a copy and a loop on a bit.
FA VAR BIT
FB VAR BIT
FLAGS4 VAR BIT[4]
FLAGS12 VAR BIT[12]
FB = FA
WHILE FA
WEND
