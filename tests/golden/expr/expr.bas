' The worked example of the expression code, a sum straight into its
' destination and a folded constant.
a VAR BYTE
b VAR BYTE
c VAR BYTE
x VAR WORD
x = (a + b) * c
x = a + b
x = (300 * 300) / 10
