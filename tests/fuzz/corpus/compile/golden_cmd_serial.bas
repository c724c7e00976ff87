' SERIN and SEROUT: qualifiers, items, timeouts and '#'.
p VAR BYTE
b VAR BYTE
c VAR BYTE
arr VAR BYTE[4]
i VAR BYTE
SERIN p, 84, [66], b
SERIN p, 84, b, c
SERIN p, 84, 100, late, #b, arr[i]
SERIN p, 84, ["OK", #c]
SERIN p, 84, 100, late, [66]
SERIN p, 84, 100, late, [66], b
SEROUT p, 84, [#b, "A", 10]
SEROUT p, 84, 100, late, [b]
late:
END
