' Operands whose texts do not fit short buffers: names at the 31-character
' limit, the longest modifier, an element offset.
WordVariableWithALongName_31chr VAR WORD
ArrayOfWordsWithALongName_31chr VAR WORD[4]
x VAR BYTE
x = WordVariableWithALongName_31chr.HIGHBYTE
HIGH WordVariableWithALongName_31chr.HIGHBYTE.HIGHBIT
PAUSE ArrayOfWordsWithALongName_31chr[3]
