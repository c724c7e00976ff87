' Formatted I/O: modifiers, routines, setup lines, labels and timeouts.
x VAR BYTE
w VAR WORD
p VAR BYTE
f VAR BYTE
buf VAR BYTE[8]
arr VAR BYTE[4]
i VAR BYTE
DEBUG DEC4 x, "A"
DEBUG #x, SDEC w, REP "*"\3, STR buf\2, STR buf
LCDOUT $FE, 1, HEX2 x, IHEX w
HSEROUT [BIN8 x, 13]
HSEROUT2 [ISHEX w]
HSERIN perr, [DEC x, x]
HSERIN [WAIT("OK"), DEC x]
HSERIN 100, late, [SKIP 2, STR buf\4, STR buf\4\13, WAITSTR buf, WAITSTR buf\2]
HSERIN2 perr, 100, late, [arr[i], HEX arr[i]]
DEBUGIN 100, late, [#x, w]
DEBUGIN [x]
SERIN2 p\f, 84, [x]
SERIN2 p, 84, perr, 100, late, [DEC x]
SEROUT2 p, 84, [x]
SEROUT2 p, 84, 10, [#x]
SEROUT2 p\f, 84, 100, late, [x]
OWIN p, 0, [x], late
OWOUT p, 1, [$CC, STR buf\2]
OWOUT p, 1, late
OWIN p, 0
OWIN p, 0, [x]
OWOUT p, 1
OWOUT p, 1, [x], late
OWIN p, 0, late
SEROUT2 p\f, 84, 10, 100, late, [x]
SERIN2 p, 84, 100, late, [x]
SERIN2 p, 84, perr, [x]
perr:
late:
END
