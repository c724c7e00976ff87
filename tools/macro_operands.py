"""Operand spelling shared by the macro generators of KZLPIC14.

Operand letters: B byte, W word, T bit, C constant, L label.  A bit operand
reaches a macro as two arguments (register, bit), so its parameter is split
in two: kpAr, kpAb.
"""

PARAM = "kp"   # macro parameters are kpA, kpB, ...: they must not capture C, W, ...
VALUES = "BWTC"        # letters of value operands
VARS = "BWT"           # letters of a variable


def Params(letters, names):
    """The parameter list of a module with operands of these letters."""
    out = []
    for letter, name in zip(letters, [PARAM + n for n in names]):
        if letter == "T":
            out += [name + "r", name + "b"]
        else:
            out.append(name)
    return out


def Arg(letter, name):
    name = PARAM + name
    return "%sr, %sb" % (name, name) if letter == "T" else name


def Load(letter, name, reg):
    return "\tKZLD?%s\t%s, %s" % (letter, Arg(letter, name), reg)


def Store(letter, reg, name):
    return "\tKZST?%s\t%s, %s" % (letter, reg, Arg(letter, name))
