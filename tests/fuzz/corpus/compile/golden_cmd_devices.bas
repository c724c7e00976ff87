' Device commands with builders of their own.
p VAR BYTE
d VAR BYTE
c VAR BYTE
x VAR BYTE
w VAR WORD
i VAR BYTE
arr VAR BYTE[4]
v VAR BYTE
BUTTON 0, 0, 255, 10, v, 1, go
FREQOUT p, 1000, 440
FREQOUT p, 10, 440, w
SOUND p, [60, 10, 70]
SHIFTOUT d, c, 0, [x]
SHIFTOUT d, c, 1, [w\16, "A"]
SHIFTIN d, c, 2, [x, arr[i]\4]
DTMFOUT p, [1, 2]
DTMFOUT p, 100, 20, [x]
BRANCH i, [go, go2]
BRANCHL i, [go]
go:
LOOKUP i, [10, 20, "AB"], v
LOOKDOWN x, [1, 2], i
LOOKUP2 i, [w, x + 1], w
LOOKDOWN2 x, < [10, 20], i
LOOKDOWN2 x, [10], i
go2:
LCDIN [v, arr[i]]
LCDIN $40, [x]
POKECODE 1, $3FFF
USBINIT
USBIN 1, arr, v, go
USBOUT 1, arr, 8, go
XOUT d, c, [1, x\2, 3\4\5]
XIN d, c, 100, go, [v, arr[i]]
XIN d, c, [w]
END
