' Named constants of the device commands (KZLDEV14.LIB).  KZLPIC14.BAS
' includes this file, so every program may use them; they take no RAM.

' SHIFTOUT modes
LSBFIRST	CON	0	' least significant bit first
MSBFIRST	CON	1	' most significant bit first
' SHIFTIN modes: bit order, and sampling before or after the clock pulse
MSBPRE		CON	0
LSBPRE		CON	1
MSBPOST		CON	2
LSBPOST		CON	3

' 1-Wire modes (OWOUT, OWIN): add them up
OWRESETBEFORE	CON	1	' reset pulse before the items
OWRESETAFTER	CON	2	' reset pulse after the items
OWBITS		CON	4	' items are single bits

' X-10 key codes (XOUT key, XIN): units 1-16 are 0-15, functions are 16 and
' the function's code; house codes A-P are 0-15.
UNITON		CON	%10010
UNITOFF		CON	%10011
UNITSOFF	CON	%10000
LIGHTSON	CON	%10001
LIGHTSOFF	CON	%10110
BRIGHT		CON	%10101
DIM		CON	%10100
