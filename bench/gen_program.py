#!/usr/bin/env python3
"""Writes a large, valid BASIC program for the compile benchmark.

The program declares a fixed set of variables and constants (they fit the
benchmark chip's RAM) and then repeats a unit of statements that mixes
expressions, IF/ELSE, FOR, SELECT CASE, WHILE, labels, GOSUB and GOTO; every
unit has labels of its own, so a large program has tens of thousands of
labels. Usage: gen_program.py LINES OUTPUT.bas
"""
import sys

HEADER = """' Benchmark program (generated).
b0 VAR BYTE
b1 VAR BYTE
b2 VAR BYTE
b3 VAR BYTE
b4 VAR BYTE
b5 VAR BYTE
b6 VAR BYTE
b7 VAR BYTE
w0 VAR WORD
w1 VAR WORD
w2 VAR WORD
w3 VAR WORD
w4 VAR WORD
w5 VAR WORD
w6 VAR WORD
w7 VAR WORD
arr VAR BYTE[16]
f0 VAR BIT
f1 VAR BIT
f2 VAR BIT
f3 VAR BIT
LIMIT CON 100
SCALE CON 3 * 4 + 1
"""

UNIT = """U{k}:
w{a} = (b{b} + b{c}) * w{d}
b{a} = b{b} - {n} + LIMIT
IF b{a} > {n} THEN
  w{b} = w{c} / SCALE
ELSE
  w{b} = w{c} * 2 + b{d}
ENDIF
FOR b{e} = 1 TO 10
  arr[b{e}] = b{a} + b{e}
NEXT b{e}
SELECT CASE b{c}
  CASE 1, 2
    f{x} = 1
  CASE IS > 10
    GOSUB S{k}
  CASE ELSE
    b{d} = arr[3]
END SELECT
WHILE f{y}
  f{y} = 0
WEND
GOTO M{k}
S{k}:
RETURN
M{k}:
"""

UNIT_LINES = UNIT.count("\n")


def main():
    nLines = int(sys.argv[1])
    with open(sys.argv[2], "w") as out:
        out.write(HEADER)
        nWritten = HEADER.count("\n")
        k = 0
        while nWritten + UNIT_LINES <= nLines or k == 0:
            out.write(UNIT.format(k=k, a=k % 8, b=(k + 1) % 8, c=(k + 3) % 8, d=(k + 5) % 8,
                                  e=(k + 7) % 8, n=k % 200, x=k % 4, y=(k + 1) % 4))
            nWritten += UNIT_LINES
            k += 1
        out.write("END\n")


if __name__ == "__main__":
    main()
