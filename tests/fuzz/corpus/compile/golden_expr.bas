' The worked example of the expression code, a sum straight into its
' destination, folded constants.
a VAR BYTE
b VAR BYTE
c VAR BYTE
x VAR WORD
K CON 300 * 300 / 10
x = (a + b) * c
x = a + b
x = 1 - 2
x = K
