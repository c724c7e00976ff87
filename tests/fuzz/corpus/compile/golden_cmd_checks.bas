' Parameter checks of the command actions: each statement is refused.
x VAR BYTE
b VAR BIT
arr VAR BYTE[4]
wa VAR WORD[4]
i VAR BYTE
p VAR BYTE
BUTTON 0, 0, 255, 10, b, 1, go
BUTTON 0, 0, 255, 10, 3, 1, go
BUTTON 0, 0, 255, 10, arr[i], 1, go
SWAP arr[i], x
SWAP x, 5
SWAP 4, 5
RANDOM 7
RANDOM arr[i]
DEBUGIN go, [x]
DEBUGIN go, 100, go, [x]
SEROUT2 p, 84, 100, go, [x]
LOOKUP i, [1], arr[i]
READ 1, 5
POKECODE
USBIN 1, wa, 5, go
USBOUT 1, x + 1, 5, go
XIN p, p, 100, nowhere, [x]
RESUME nowhere
go:
END
