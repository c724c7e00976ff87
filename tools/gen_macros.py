#!/usr/bin/env python3
"""Writes runtime/KZLPIC14.MAC, the macro file of the KZLPIC14 library.

One module per macro name: a line "NAME macro params", the body, "endm",
optionally a line setting the KZ_USE_xxx symbol that pulls a support routine
out of KZLPIC14.LIB, and the closing ENDMOD line.

Operand letters: B byte, W word, T bit, C constant, L label.  A bit operand
reaches the macro as two arguments (register, bit): the compiler writes bit
variables as #define names that expand to "register, bit".

Most modules load their operands into the work registers KZR0/KZR1 with the
library's KZLD? macros, run a core (inline macro or routine call) and store
the result with a KZST? macro; the helpers live in KZLPIC14.LIB.

Run from the repository root: tools/gen_macros.py [output directory]
"""
import itertools
import os
import sys

import macros_devices
import macros_serial
import macros_timing

VALUES = "BWTC"        # letters of value operands
DESTS = "BWTL"         # letters of a result's destination
VARS = "BWT"           # letters of a variable


def Params(letters, names):
    out = []
    for letter, name in zip(letters, [PARAM + n for n in names]):
        if letter == "T":
            out += [name + "r", name + "b"]
        else:
            out.append(name)
    return out


PARAM = "kp"   # macro parameters are kpA, kpB, ...: they must not capture C, W, ...


def Arg(letter, name):
    name = PARAM + name
    return "%sr, %sb" % (name, name) if letter == "T" else name


def Load(letter, name, reg):
    return "\tKZLD?%s\t%s, %s" % (letter, Arg(letter, name), reg)


def Store(letter, reg, name):
    return "\tKZST?%s\t%s, %s" % (letter, reg, Arg(letter, name))


class MacroFile:
    def __init__(self):
        self.out = []
        self.names = set()

    def Module(self, name, letters, names, body, uses=()):
        assert name not in self.names, name
        self.names.add(name)
        params = Params(letters, names)
        head = "%s\tmacro" % name
        if params:
            head += "\t" + ", ".join(params)
        self.out.append(head)
        self.out += body
        self.out.append("\tendm")
        for u in uses:
            self.out.append("KZ_USE_%s\tset\t1" % u)
        self.out.append("\tENDMOD")
        self.out.append("")

    def Text(self):
        return "\n".join(self.out) + "\n"


# Binary operators: core lines, register holding the result, routines used.
BINARY = {
    "ADD": (["\tKZC_ADD"], "KZR0", ()),
    "SUB": (["\tKZC_SUB"], "KZR0", ()),
    "MUL": (["\tKZCALL\tKZ_MUL"], "KZR0", ("MUL",)),
    "MULHIGH": (["\tKZCALL\tKZ_MUL"], "KZPROD + 2", ("MUL",)),
    "MULMID": (["\tKZCALL\tKZ_MUL"], "KZPROD + 1", ("MUL",)),
    "DIV": (["\tKZCALL\tKZ_DIV"], "KZR0", ("DIV",)),
    "MOD": (["\tKZCALL\tKZ_DIV"], "KZR2", ("DIV",)),
    "AND": (["\tKZC_LOGIC\tandwf"], "KZR0", ()),
    "OR": (["\tKZC_LOGIC\tiorwf"], "KZR0", ()),
    "XOR": (["\tKZC_LOGIC\txorwf"], "KZR0", ()),
    "NAND": (["\tKZC_LOGIC\tandwf", "\tKZC_COMPL\tKZR0"], "KZR0", ()),
    "NOR": (["\tKZC_LOGIC\tiorwf", "\tKZC_COMPL\tKZR0"], "KZR0", ()),
    "NXOR": (["\tKZC_LOGIC\txorwf", "\tKZC_COMPL\tKZR0"], "KZR0", ()),
    "LAND": (["\tKZC_LOGICAL\tandwf, 0"], "KZR0", ()),
    "LOR": (["\tKZC_LOGICAL\tiorwf, 0"], "KZR0", ()),
    "LXOR": (["\tKZC_LOGICAL\txorwf, 0"], "KZR0", ()),
    "LNAND": (["\tKZC_LOGICAL\tandwf, 1"], "KZR0", ()),
    "LNOR": (["\tKZC_LOGICAL\tiorwf, 1"], "KZR0", ()),
    "LNXOR": (["\tKZC_LOGICAL\txorwf, 1"], "KZR0", ()),
    "CMPEQ": (["\tKZC_CMPOP\t0"], "KZR0", ()),
    "CMPNE": (["\tKZC_CMPOP\t1"], "KZR0", ()),
    "CMPGT": (["\tKZC_CMPOP\t2"], "KZR0", ()),
    "CMPLT": (["\tKZC_CMPOP\t3"], "KZR0", ()),
    "CMPLE": (["\tKZC_CMPOP\t4"], "KZR0", ()),
    "CMPGE": (["\tKZC_CMPOP\t5"], "KZR0", ()),
    "SHIFTL": (["\tKZCALL\tKZ_SHL"], "KZR0", ("SHL",)),
    "SHIFTR": (["\tKZCALL\tKZ_SHR"], "KZR0", ("SHR",)),
    "MIN": (["\tKZC_PICK\t3"], "KZR0", ()),
    "MAX": (["\tKZC_PICK\t2"], "KZR0", ()),
    "DIG": (["\tKZCALL\tKZ_DIG"], "KZR0", ("DIG",)),
    "REV": (["\tKZCALL\tKZ_REV"], "KZR0", ("REV",)),
}

# Unary operators: the operand is loaded into KZR1.
UNARY = {
    "NOT": (["\tKZC_NOT"], "KZR0", ()),
    "ABS": (["\tKZC_ABS"], "KZR0", ()),
    "UMINUS": (["\tKZC_NEG"], "KZR0", ()),
    "LNOT": (["\tKZC_BOOL\tKZR1", "\tmovlw\t1", "\txorwf\tKZR1, F"], "KZR1", ()),
    "CMPF": (["\tKZC_BOOL\tKZR1", "\tmovlw\t1", "\txorwf\tKZR1, F"], "KZR1", ()),
    "CMPT": (["\tKZC_BOOL\tKZR1"], "KZR1", ()),
    "DCD": (["\tKZLD?C\t1, KZR0", "\tKZCALL\tKZ_SHL"], "KZR0", ("SHL",)),
    "NCD": (["\tKZCALL\tKZ_NCD"], "KZR0", ("NCD",)),
    "SQR": (["\tKZCALL\tKZ_SQR"], "KZR0", ("SQR",)),
    "SIN": (["\tKZCALL\tKZ_SIN", "\tKZC_SIGNFIX"], "KZR0", ("SIN",)),
    "COS": (["\tKZCALL\tKZ_COS", "\tKZC_SIGNFIX"], "KZR0", ("SIN",)),
    "DIV32": (["\tKZCALL\tKZ_DIV32"], "KZR0", ("DIV32",)),
}


def Operators(mf):
    for op, (core, res, uses) in BINARY.items():
        for a, b, d in itertools.product(VALUES, VALUES, DESTS):
            body = [Load(a, "A", "KZR0"), Load(b, "B", "KZR1")] + core + [Store(d, res, "D")]
            mf.Module("%s?%s%s%s" % (op, a, b, d), a + b + d, ["A", "B", "D"], body, uses)
    for op, (core, res, uses) in UNARY.items():
        for a, d in itertools.product(VALUES, DESTS):
            body = [Load(a, "A", "KZR1")] + core + [Store(d, res, "D")]
            mf.Module("%s?%s%s" % (op, a, d), a + d, ["A", "D"], body, uses)


def ElementPointer(arr, idx):
    """Lines that leave FSR (and IRP) at element KZR1 of a byte or word
    array; for a bit array FSR/KZTMP give the byte and the mask."""
    if arr == "B":
        return ["\tKZBANK\tKZR1", "\tmovf\tKZR1, W", "\taddlw\tlow (kpR)", "\tmovwf\tFSR",
                "\tKZIRP\tkpR"]
    if arr == "W":
        return ["\tKZBANK\tKZR1", "\tbcf\tSTATUS, C", "\trlf\tKZR1, W", "\taddlw\tlow (kpR)",
                "\tmovwf\tFSR", "\tKZIRP\tkpR"]
    return ["\tKZBANK\tKZR1", "\tmovlw\tkpRb", "\taddwf\tKZR1, F", "\tbtfsc\tSTATUS, C",
            "\tincf\tKZR1 + 1, F", "\tmovlw\tlow (kpRr)", "\tmovwf\tFSR",
            "\tKZCALL\tKZ_BITPTR", "\tKZIRP\tkpRr"]


def Arrays(mf):
    # AOUT?ria: read element i of array r into destination a.
    for r, i, d in itertools.product(VARS, VALUES, DESTS):
        body = [Load(i, "I", "KZR1")] + ElementPointer(r, i)
        if r == "B":
            body += ["\tmovf\tINDF, W", "\tKZBANK\tKZR0", "\tmovwf\tKZR0", "\tclrf\tKZR0 + 1"]
        elif r == "W":
            body += ["\tmovf\tINDF, W", "\tmovwf\tKZR0", "\tincf\tFSR, F", "\tmovf\tINDF, W",
                     "\tmovwf\tKZR0 + 1"]
        else:
            body += ["\tmovf\tINDF, W", "\tandwf\tKZTMP, W", "\tmovlw\t0",
                     "\tbtfss\tSTATUS, Z", "\tmovlw\t1", "\tmovwf\tKZR0", "\tclrf\tKZR0 + 1"]
        body.append(Store(d, "KZR0", "D"))
        uses = ("BITPTR",) if r == "T" else ()
        mf.Module("AOUT?%s%s%s" % (r, i, d), r + i + d, ["R", "I", "D"], body, uses)
    # AIN?vri: store value v into element i of array r.
    for v, r, i in itertools.product(VALUES, VARS, VALUES):
        body = [Load(v, "V", "KZR0"), Load(i, "I", "KZR1")] + ElementPointer(r, i)
        if r == "B":
            body += ["\tmovf\tKZR0, W", "\tmovwf\tINDF"]
        elif r == "W":
            body += ["\tmovf\tKZR0, W", "\tmovwf\tINDF", "\tincf\tFSR, F",
                     "\tmovf\tKZR0 + 1, W", "\tmovwf\tINDF"]
        else:
            body += ["\tcomf\tKZTMP, W", "\tandwf\tINDF, F", "\tmovf\tKZTMP, W",
                     "\tbtfsc\tKZR0, 0", "\tiorwf\tINDF, F"]
        uses = ("BITPTR",) if r == "T" else ()
        mf.Module("AIN?%s%s%s" % (v, r, i), v + r + i, ["V", "R", "I"], body, uses)


def Loops(mf):
    # NEXT adds the step and jumps back to the loop's test unless the counter
    # wrapped past the top of its type; NEXTM subtracts and stops below 0.
    for name, up in (("NEXT", True), ("NEXTM", False)):
        for c, s in itertools.product(VARS, VALUES):
            body = [Load(c, "C", "KZR0"), Load(s, "S", "KZR1")]
            if up:
                body += ["\tKZC_ADD", "\tclrf\tKZTMP", "\tbtfsc\tSTATUS, C", "\tbsf\tKZTMP, 0"]
                if c == "B":
                    body += ["\tmovf\tKZR0 + 1, W", "\tbtfss\tSTATUS, Z", "\tbsf\tKZTMP, 0"]
                if c == "T":
                    body += ["\tmovlw\t0xFE", "\tandwf\tKZR0, W", "\tiorwf\tKZR0 + 1, W",
                             "\tbtfss\tSTATUS, Z", "\tbsf\tKZTMP, 0"]
            else:
                body += ["\tKZC_SUB", "\tclrf\tKZTMP", "\tbtfss\tSTATUS, C", "\tbsf\tKZTMP, 0"]
            body += [Store(c, "KZR0", "C"), "\tKZBANK\tKZTMP", "\tKZPSEL\tkpL",
                     "\tbtfss\tKZTMP, 0", "\tgoto\tkpL"]
            mf.Module("%s?%s%sL" % (name, c, s), c + s + "L", ["C", "S", "L"], body)


def Jumps(mf):
    mf.Module("GOTO?L", "L", ["L"], ["\tKZGOTO\tkpL"])
    mf.Module("LABEL?L", "L", ["L"], ["kpL", "KZ_BANK\tset\t-1"])
    for name in ("GOSUB", "CALL", "ICALL", "DCALL"):
        mf.Module(name + "?L", "L", ["L"], ["\tKZPSEL\tkpL", "\tcall\tkpL", "KZ_BANK\tset\t-1"])
    mf.Module("RETURN?", "", [], ["\treturn"])
    mf.Module("END?", "", [], ["\tlocal\tkzend", "kzend", "\tsleep", "\tKZGOTO\tkzend"])
    mf.Module("STOP?", "", [], ["\tlocal\tkzstop", "kzstop", "\tKZGOTO\tkzstop"])
    mf.Module("ASM?", "", [], ["KZ_BANK\tset\t-1", "\tKZSELB\t0", "\tKZPSEL\t$"])
    mf.Module("ENDASM?", "", [], ["KZ_BANK\tset\t-1"])
    mf.Module("CLEAR?", "", [], ["\tKZCALL\tKZ_CLEAR"], ("CLEAR",))
    mf.Module("CLEARWDT?", "", [], ["\tclrwdt"])
    # ON INTERRUPT: the check routine L2 runs before each statement (ICALL);
    # when the interrupt entry noted an interrupt it goes on to the handler
    # with its return address still on the stack, so RESUME returns there.
    mf.Module("ONINT?LL", "LL", ["H", "K"],
              ["\tlocal\tkzskip", "\tKZGOTO\tkzskip", "kpK", "KZ_BANK\tset\t-1",
               "\tKZBANK\tKZFLAGS", "\tbtfss\tKZFLAGS, 0", "\treturn", "\tbcf\tKZFLAGS, 0",
               "\tKZGOTO\tkpH", "kzskip", "KZ_BANK\tset\t-1"], ("ISR",))
    # RESUME returns and sets GIE; in a program without ON INTERRUPT (a debug
    # handler ending with RESUME) it only returns, leaving GIE as it was.
    mf.Module("RESUME?", "", [], ["\tifdef\tKZ_USE_ISR", "\tretfie", "\telse", "\treturn", "\tendif"])
    mf.Module("RESUME?L", "L", ["L"], ["\tbsf\tINTCON, GIE", "\tKZGOTO\tkpL"])
    for name in ("ENABLE", "DISABLE", "IENABLE", "IDISABLE", "DENABLE", "DDISABLE"):
        mf.Module(name + "?", "", [], ["; the compiler places or leaves out the checks"])
    mf.Module("ONDEBUG?L", "L", ["L"], ["; the compiler places the debug calls"])


def Commands(mf):
    # Commands with one value operand, handed to a routine in KZR1.
    for name, routine, use in (("PAUSE", "KZ_PAUSE", "PAUSE"), ("PAUSEUS", "KZ_PAUSEUS", "PAUSEUS")):
        for a in VALUES:
            mf.Module("%s?%s" % (name, a), a, ["A"], [Load(a, "A", "KZR1"), "\tKZCALL\t" + routine], (use,))
    for a in VALUES:
        # NAP n waits about 18 ms * 2^n (n 0-7), as long as the watchdog would.
        mf.Module("NAP?" + a, a, ["A"],
                  [Load(a, "A", "KZR1"), "\tmovlw\t7", "\tandwf\tKZR1, F", "\tclrf\tKZR1 + 1",
                   "\tKZLD?C\t18, KZR0", "\tKZCALL\tKZ_SHL", "\tmovf\tKZR0, W", "\tmovwf\tKZR1",
                   "\tmovf\tKZR0 + 1, W", "\tmovwf\tKZR1 + 1", "\tKZCALL\tKZ_PAUSE"], ("NAP",))
        # SLEEP n waits n seconds.
        mf.Module("SLEEP?" + a, a, ["A"],
                  ["\tlocal\tkzs1, kzs2", Load(a, "A", "KZR2"), "kzs1", "KZ_BANK\tset\t-1",
                   "\tKZBANK\tKZR2", "\tmovf\tKZR2, W", "\tiorwf\tKZR2 + 1, W", "\tKZPSEL\tkzs2",
                   "\tbtfsc\tSTATUS, Z", "\tgoto\tkzs2", "\tKZLD?C\t1000, KZR1", "\tKZCALL\tKZ_PAUSE",
                   "\tmovlw\t1", "\tsubwf\tKZR2, F", "\tbtfss\tSTATUS, C", "\tdecf\tKZR2 + 1, F",
                   "\tKZGOTO\tkzs1", "kzs2", "KZ_BANK\tset\t-1"], ("SLEEP",))
    # Pins.
    for name in ("HIGH", "LOW", "TOGGLE", "INPUT", "OUTPUT", "REVERSE"):
        for a in VALUES:
            if a == "T":
                body, uses = ["\tKZP_%s\tkpAr, kpAb" % name], ()
            elif a == "C":
                body, uses = ["\tKZPC\tKZP_%s, kpA" % name], ()
            else:
                body = [Load(a, "A", "KZR1"), "\tKZCALL\tKZ_PINPTR", "\tKZPV_%s" % name]
                uses = ("PINPTR",)
            mf.Module("%s?%s" % (name, a), a, ["A"], body, uses)
    # Data EEPROM and data memory.
    for a, v in itertools.product(VALUES, VARS):
        mf.Module("READ?%s%s" % (a, v), a + v, ["A", "V"],
                  [Load(a, "A", "KZR1"), "\tKZCALL\tKZ_EEREAD", Store(v, "KZR0", "V")], ("EEREAD",))
        mf.Module("PEEK?%s%s" % (a, v), a + v, ["A", "V"],
                  [Load(a, "A", "KZR1"), "\tmovf\tKZR1, W", "\tmovwf\tFSR"]
                  + (["\tif KZ_IRP", "\tbcf\tSTATUS, IRP", "\tbtfsc\tKZR1 + 1, 0",
                      "\tbsf\tSTATUS, IRP", "\tendif"])
                  + ["\tmovf\tINDF, W", "\tmovwf\tKZR0", "\tclrf\tKZR0 + 1", Store(v, "KZR0", "V")])
    for a, v in itertools.product(VALUES, VALUES):
        mf.Module("WRITE?%s%s" % (a, v), a + v, ["A", "V"],
                  [Load(v, "V", "KZR0"), Load(a, "A", "KZR1"), "\tKZCALL\tKZ_EEWRITE"], ("EEWRITE",))
        mf.Module("POKE?%s%s" % (a, v), a + v, ["A", "V"],
                  [Load(v, "V", "KZR0"), Load(a, "A", "KZR1"), "\tmovf\tKZR1, W", "\tmovwf\tFSR",
                   "\tif KZ_IRP", "\tbcf\tSTATUS, IRP", "\tbtfsc\tKZR1 + 1, 0", "\tbsf\tSTATUS, IRP",
                   "\tendif", "\tmovf\tKZR0, W", "\tmovwf\tINDF"])
    for a, b in itertools.product(VARS, VARS):
        mf.Module("SWAP?%s%s" % (a, b), a + b, ["A", "B"],
                  [Load(a, "A", "KZR0"), Load(b, "B", "KZR1"), Store(a, "KZR1", "A"),
                   Store(b, "KZR0", "B")])
    for a in VARS:
        mf.Module("RANDOM?" + a, a, ["A"], [Load(a, "A", "KZR0"), "\tKZC_RANDOM", Store(a, "KZR0", "A")])


def Tables(mf):
    # LOOKUP/LOOKDOWN: the first line keeps the key in KZKEY and jumps over a
    # store stub to the entries; each entry tests the key and, on a match,
    # loads its result into KZR0 and goes to the stub (kzlf<n>), which stores
    # it and leaves for the end label.  No entry matching falls through to
    # the end label, leaving the variable as it was.
    for name in ("LOOKUP", "LOOKDOWN", "LOOKUP2", "LOOKDOWN2"):
        withop = name == "LOOKDOWN2"
        for k, v in itertools.product(VALUES, VARS):
            letters = k + "CL" + ("C" if withop else "") + v
            names = ["K", "N", "L"] + (["OP"] if withop else []) + ["V"]
            body = ["KZ_LUID\tset\tKZ_LUID + 1", "KZ_LUN\tset\t0",
                    "KZ_LDOP\tset\t%s" % ("kpOP" if withop else "0"),
                    Load(k, "K", "KZKEY"), "\tKZGOTO\tkzlu#v(KZ_LUID)", "kzlf#v(KZ_LUID)",
                    "KZ_BANK\tset\t-1", Store(v, "KZR0", "V"), "\tKZGOTO\tkpL", "kzlu#v(KZ_LUID)",
                    "KZ_BANK\tset\t-1"]
            mf.Module("%s?%s" % (name, letters), letters, names, body)
    for name, down in (("LURET", False), ("LU2RET", False), ("LDRET", True), ("LD2RET", True)):
        for a in VALUES:
            body = ["\tlocal\tkznext"]
            if down:
                body += [Load(a, "A", "KZR1"), "\tKZLD?W\tKZKEY, KZR0",
                         "\tKZC_CMP", "\tKZC_REL\tKZ_LDOP", "\tiorlw\t0", "\tKZPSEL\tkznext",
                         "\tbtfsc\tSTATUS, Z",
                         "\tgoto\tkznext", "KZ_SB\tset\tKZ_BANK", "\tKZLD?C\tKZ_LUN, KZR0"]
            else:
                body += ["\tKZBANK\tKZKEY", "\tmovf\tKZKEY, W", "\txorlw\tKZ_LUN",
                         "\tiorwf\tKZKEY + 1, W", "\tKZPSEL\tkznext", "\tbtfss\tSTATUS, Z",
                         "\tgoto\tkznext", "KZ_SB\tset\tKZ_BANK", Load(a, "A", "KZR0")]
            body += ["\tKZGOTO\tkzlf#v(KZ_LUID)", "kznext", "KZ_BANK\tset\tKZ_SB",
                     "KZ_LUN\tset\tKZ_LUN + 1"]
            mf.Module("%s?%s" % (name, a), a, ["A"], body)
    # BRANCH: each BRGOTO entry jumps when the key equals its position.
    for name in ("BRANCH", "BRANCHL"):
        for k in VALUES:
            mf.Module("%s?%sCL" % (name, k), k + "CL", ["K", "N", "L"],
                      [Load(k, "K", "KZKEY"), "KZ_BRN\tset\t0"])
    for name in ("BRGOTO", "BRLGOTO"):
        mf.Module(name + "?L", "L", ["L"],
                  ["\tKZBANK\tKZKEY", "\tmovf\tKZKEY, W", "\txorlw\tKZ_BRN", "\tiorwf\tKZKEY + 1, W",
                   "\tKZPSEL\tkpL", "\tbtfsc\tSTATUS, Z", "\tgoto\tkpL", "KZ_BRN\tset\tKZ_BRN + 1"])


def main():
    mf = MacroFile()
    mf.out += ["; KZLPIC14.MAC - macro modules of the KZL run-time library for",
               "; 14-bit-core PICs.  Generated by tools/gen_macros.py: edit that script.",
               "; The compiler's library pass copies the modules a program uses.", ""]
    Operators(mf)
    Arrays(mf)
    Loops(mf)
    Jumps(mf)
    Commands(mf)
    Tables(mf)
    macros_serial.Modules(mf)
    macros_devices.Modules(mf)
    macros_timing.Modules(mf)
    root = sys.argv[1] if len(sys.argv) > 1 else \
        os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "runtime")
    with open(os.path.join(root, "KZLPIC14.MAC"), "w") as f:
        f.write(mf.Text())


if __name__ == "__main__":
    main()
