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
import re
import sys

import macros_devices
import macros_serial
import macros_timing
from macro_operands import PARAM, VALUES, VARS, Params, Load, Store

DESTS = "BWTL"         # letters of a result's destination


LIBRARY = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "runtime", "KZLPIC14.LIB")


class Helpers:
    """The library's helper macros (operand loads and stores, bank and page
    selection, inline cores), read from KZLPIC14.LIB and expanded here into
    the modules' text.  gpasm 1.4 spends time on every macro call in
    proportion to the number of calls before it, so most helpers are
    expanded (the same text substitution gpasm makes).  gpasm also reads
    every line of a module on every call, the lines of the assembly-time
    branches it skips included, so the long bank and page selections stay
    calls behind their guard (GUARDED)."""

    def __init__(self, path):
        self.macros = {}   # name -> (parameters, body lines)
        self.guards = {}   # name -> the condition of a GUARDED helper's body
        lines = open(path).read().split("\n")
        k = 0
        while k < len(lines):
            m = re.match(r"^([^;\s]\S*)\s+macro\b\s*(.*)$", lines[k])
            k += 1
            if not m:
                continue
            params = [p.strip() for p in m.group(2).split(";")[0].split(",") if p.strip()]
            body = []
            while lines[k].strip().lower() != "endm":
                if not lines[k].lstrip().startswith(";"):
                    body.append(lines[k])
                k += 1
            self.macros[m.group(1)] = (params, body)
            guard = Guard(body)
            if m.group(1) in GUARDED and guard:
                self.guards[m.group(1)] = guard
        self.serial = 0

    def Expand(self, body):
        """body with every call of a helper replaced by its lines; returns
        the lines and the local labels the expansion introduced."""
        out, local = [], []
        for line in body:
            m = re.match(r"^\t(\S+)(?:\s+(.*))?$", line)
            if not m or m.group(1) not in self.macros or m.group(1) in UNEXPANDED:
                out.append(line)
                continue
            params, text = self.macros[m.group(1)]
            args = SplitArgs(m.group(2) or "")
            subst = dict(zip(params, args))
            if m.group(1) in self.guards:
                # The call stays, behind the first line of the helper's body.
                out += ["\tnolist", Substitute("\tif\t" + self.guards[m.group(1)], subst), line,
                        "\tendif", "\tlist"]
                continue
            lines = []
            for t in text:
                lm = re.match(r"^\s+local\s+(.*)$", t, re.I)
                if lm:
                    # Local labels of a helper become locals of the module.
                    for name in [n.strip() for n in lm.group(1).split(",")]:
                        self.serial += 1
                        subst[name] = "%s%d" % (name, self.serial)
                        local.append(subst[name])
                    continue
                lines.append(Substitute(t, subst))
            inner, more = self.Expand(lines)
            if m.group(1) in QUIET and inner:
                inner = ["\tnolist"] + inner + ["\tlist"]
            out += inner
            local += more
        return out, local


def Guard(body):
    """The condition of a body that is one if block, else None."""
    m = re.match(r"^\tif\s+(.*?)\s*$", body[0]) if body else None
    if not m:
        return None
    depth = 0
    for k, line in enumerate(body):
        word = line.split(";")[0].split()
        if word and word[0].lower() in ("if", "ifdef", "ifndef", "while"):
            depth += 1
        elif word and word[0].lower() in ("endif", "endw"):
            depth -= 1
            if depth == 0:
                return m.group(1) if k == len(body) - 1 else None
    return None


def IrpFromHigh(reg):
    """Lines that point FSR's upper address bits at the high byte in reg:
    STATUS.IRP from its bit 0, on the enhanced core FSR0H (KZIRPR)."""
    return ["\tifdef\tKZ_ENHANCED", "\tKZIRPR\t" + reg, "\telse", "\tif KZ_IRP",
            "\tbcf\tSTATUS, IRP", "\tbtfsc\t%s, 0" % reg, "\tbsf\tSTATUS, IRP",
            "KZ_IRPS\tset\t-1", "\tendif", "\tendif"]


# Helpers whose expansion is mostly assembly-time tests: their lines stay out
# of the listing.  gpasm's time grows faster than linearly with the listing
# lines of macro expansions, and these tests were most of them.
QUIET = ("KZBANK", "KZSELB", "KZPSEL", "KZIRP", "KZSEL0")

# Helpers whose body is one "if" block: a module calls them behind that
# condition instead of holding their text.  gpasm reads each line of a
# module on every call, skipped branches included (about 1 us per token):
# a bank selection expanded in place cost some 17 lines at every operand,
# the guard reads one line when the bank is already selected.
GUARDED = QUIET

# Helpers that stay macro calls: routine bodies assembled at most once.
UNEXPANDED = ("KZMULCODE", "KZMUL8CODE", "KZMUL16CODE", "KZDIVCODE", "KZDIVBCODE")


def QuietBranches(body):
    """The module's own assembly-time branches with only the assembled one
    listed: gpasm lists the lines of a branch it skips (whose nolist
    directives it skips too) unless the listing is off when it gets there,
    and listed lines are most of its time."""
    out = []
    for line in body:
        if re.match(r"^\t(if|ifdef|ifndef|else|endif)\b", line, re.I):
            out += ["\tnolist", line, "\tlist"]
        else:
            out.append(line)
    return out


def JoinUnlisted(lines):
    """lines without each "list" that a "nolist" follows at once: two
    unlisted stretches in a row become one (gpasm reads every directive
    line on every call, and the pair only put a line "list" in the
    listing)."""
    out = []
    for line in lines:
        if line == "\tnolist" and out and out[-1] == "\tlist":
            out.pop()
        else:
            out.append(line)
    return out


def SplitArgs(text):
    """Macro arguments separated by commas outside parentheses."""
    text = text.split(";")[0]
    args, depth, cur = [], 0, ""
    for ch in text:
        if ch == "," and depth == 0:
            args.append(cur.strip())
            cur = ""
            continue
        depth += (ch == "(") - (ch == ")")
        cur += ch
    if cur.strip():
        args.append(cur.strip())
    return args


def Substitute(line, subst):
    if not subst:
        return line
    pattern = r"(?<![\w?#])(" + "|".join(re.escape(k) for k in subst) + r")(?![\w?])"
    return re.sub(pattern, lambda m: subst[m.group(1)], line)


class MacroFile:
    def __init__(self, helpers=None):
        self.out = []
        self.names = set()
        self.helpers = helpers or Helpers(LIBRARY)

    def Module(self, name, letters, names, body, uses=(), multipage_uses=(), plain=()):
        """multipage_uses: routines the module needs among the library's
        only in a build with page selection (see MulConst); plain: label
        parameters that are no program labels (see EnterLabels)."""
        assert name not in self.names, name
        self.names.add(name)
        params = Params(letters, names)
        labels = {PARAM + n for letter, n in zip(letters, names) if letter == "L"} - set(plain)
        body = EnterLabels(body, labels, name)
        body = [("\tKZCALLK\t" + line[8:]) if line[:8] == "\tKZCALL\t" and line[8:] in KEEPS_IRP else line
                for line in body]
        head = "%s\tmacro" % name
        if params:
            head += "\t" + ", ".join(params)
        self.out.append(head)
        flat, local = self.helpers.Expand(QuietBranches(body))
        flat = JoinUnlisted(flat)
        if local:
            self.out.append("\tlocal\t" + ", ".join(local))
        self.out += flat
        self.out.append("\tendm")
        for u in uses:
            self.out.append("KZ_USE_%s\tset\t1" % u)
        if multipage_uses:
            self.out.append("\tifndef\tKZ_ONEPAGE")
            self.out += ["KZ_USE_%s\tset\t1" % u for u in multipage_uses]
            self.out.append("\tendif")
        self.out.append("\tENDMOD")
        self.out.append("")

    def Text(self):
        return "\n".join(self.out) + "\n"


# Support routines that never write IRP (nor FSR): a call of one keeps the
# IRP noted before it (KZCALLK).
KEEPS_IRP = ("KZ_MUL", "KZ_MUL8", "KZ_MUL16", "KZ_DIV", "KZ_DIVB", "KZ_SHL", "KZ_SHR", "KZ_PAUSE",
             "KZ_PAUSEUS", "KZ_DIG", "KZ_REV", "KZ_NCD", "KZ_SQR", "KZ_DIV32")


# The skips that may stand between a bank 0 selection and a jump to a
# program label: a test of STATUS or of a library register (bank 0).
SKIP = re.compile(r"^\t(btfss|btfsc|incfsz|decfsz)\t(\w+)")


def EnterLabels(body, labels, name):
    """body with KZSEL0 (bank 0, IRP clear) before every jump or call to a
    program label (the parameters in labels): before its page selection, or
    before the skip that guards it.  bcf/bsf keep the flags, so the skip's
    test still sees the compare above; a skip testing an operand of the
    program could be in another bank: such a module selects bank 0 itself
    (a KZSEL0 line just above the page selection or the skip).  A line
    with a comment after it (a jump table's entry) is left as it is."""
    out = []
    for k, line in enumerate(body):
        m = re.match(r"^\t(KZPSEL|KZGOTO|goto|call)\t(\w+)$", line)
        if not m or m.group(2) not in labels:
            out.append(line)
            continue
        kind, target = m.groups()
        # The skips right above the jump (or, for a page selection, below it).
        at = len(out)
        if kind in ("goto", "call"):
            while at > 0 and SKIP.match(out[at - 1]):
                at -= 1
            if out[at - 1:at] == ["\tKZPSEL\t" + target]:
                out.append(line)      # KZSEL0 went in at the page selection
                continue
            skips = out[at:]
        else:
            skips = []
            while kind == "KZPSEL" and k + 1 + len(skips) < len(body) and SKIP.match(body[k + 1 + len(skips)]):
                skips.append(body[k + 1 + len(skips)])
        if out[at - 1:at] != ["\tKZSEL0"]:
            for skip in skips:
                CheckSkip(skip, name)
            out.insert(at, "\tKZSEL0")
        out.append(line)
    return out


def CheckSkip(skip, name):
    reg = SKIP.match(skip).group(2)
    if reg != "STATUS" and not reg.startswith("KZ"):
        raise ValueError("%s: the skip before a jump to a label tests %s, maybe outside bank 0: "
                         "select bank 0 in the module" % (name, reg))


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


# ------------------------------------------------ type-specialised bodies
# An operand byte is a file register ("f", address) or a literal ("l",
# expression): byte k (0 low, 1 high) of operand letter/name.  Bit operands
# have no byte form; their modules keep the general shape.


def Part(letter, name, k):
    p = PARAM + name
    if letter == "C":
        return ("l", "low (%s)" % p if k == 0 else "high (%s)" % p)
    if letter == "B":
        return ("f", p) if k == 0 else ("l", "0")
    return ("f", p if k == 0 else "%s + 1" % p)


def LoadW(part):
    """W = the operand byte; no code when the module just above ended by
    storing W into that register (KZ_WAT/KZ_WIS, see StoreW)."""
    kind, x = part
    if kind == "l":
        return ["\tmovlw\t" + x]
    return ["\tif ($ != KZ_WAT) || ((%s) != KZ_WIS)" % x, "\tKZBANK\t" + x, "\tmovf\t%s, W" % x,
            "\tendif"]


# Instructions W = W op x for a file register and a literal; for SUB the
# operand is the minuend (W = x - W).
ALU = {"ADD": ("addwf", "addlw"), "SUB": ("subwf", "sublw"), "AND": ("andwf", "andlw"),
       "OR": ("iorwf", "iorlw"), "XOR": ("xorwf", "xorlw")}


def OpW(op, part):
    kind, x = part
    if kind == "f":
        return ["\tKZBANK\t" + x, "\t%s\t%s, W" % (ALU[op][0], x)]
    return ["\t%s\t%s" % (ALU[op][1], x)]


def StoreW(x):
    """x = W; notes that W holds x here, for a load that follows at once."""
    return ["\tKZBANK\t" + x, "\tmovwf\t" + x] + HoldsW(x)


def HoldsW(x):
    """W equals register x at this address: a module starting here may skip
    loading it.  A label resets the note, as it may be reached with any W."""
    return ["KZ_WAT\tset\t$", "KZ_WIS\tset\t" + x]


def Goto(label, skip):
    """Page bits, then the skip instruction, then the jump."""
    return ["\tKZPSEL\t" + label] + ([skip] if skip else []) + ["\tgoto\t" + label]


def ByteResult(op, a, b):
    """W = low byte of a op b."""
    if op == "SUB":
        return LoadW(Part(b, "B", 0)) + OpW("SUB", Part(a, "A", 0))
    return LoadW(Part(a, "A", 0)) + OpW(op, Part(b, "B", 0))


def InPlace(op, a, b):
    """a op= b for a byte variable a that is also the destination, b a
    byte or constant: incf/decf for 1, nothing for 0 (assembly-time test)."""
    src = Part(b, "B", 0)
    body = ["\tif (kpA) == (kpD)", "\tKZBANK\tkpD"]
    if b == "C":
        step = {"ADD": ("incf", "decf"), "SUB": ("decf", "incf")}.get(op)
        if step:
            body += ["\tif low (kpB) == 1", "\t%s\tkpD, F" % step[0],
                     "\telse", "\tif low (kpB) == 0xFF", "\t%s\tkpD, F" % step[1],
                     "\telse", "\tif low (kpB) != 0", "\tmovlw\tlow (kpB)", "\t%s\tkpD, F" % ALU[op][0],
                     "\tendif", "\tendif", "\tendif"]
        else:
            body += ["\tmovlw\tlow (kpB)", "\t%s\tkpD, F" % ALU[op][0]]
    else:
        # W keeps b for a load that follows, unless b is the destination.
        body = (["\tif (kpA) == (kpD)"] + LoadW(src) + ["\tKZBANK\tkpD", "\t%s\tkpD, F" % ALU[op][0],
                "\tif (kpB) != (kpD)"] + HoldsW("kpB") + ["\tendif"])
    return body


def Arith(op, a, b, d):
    """ADD/SUB/AND/OR/XOR of bytes, words and constants into a byte or a
    word; None for the shapes that keep the general body."""
    if "T" in a + b or d not in "BW" or (a == "C" and b == "C"):
        return None
    if op != "SUB" and a == "C":
        return None     # the compiler puts a constant on the right of + & | ^
    general = ByteResult(op, a, b) + StoreW("kpD")
    note = IndexNote(d == "W") if op == "ADD" and a + b == "BC" else []
    if d == "B":
        first, last = KeepsPointer()
        if a == "B" and b in "BC":
            return first + InPlace(op, a, b) + ["\telse"] + general + ["\tendif"] + last + note
        return first + general + last + note
    if note:
        first, last = KeepsPointer(True)
        return first + WordArith(op, a, b, general) + last + note
    hi_a, hi_b = Part(a, "A", 1), Part(b, "B", 1)
    if op in ("ADD", "SUB") and a == "W" and b in "BWC":
        # In place when the word operand is the destination.
        return ["\tif (kpA) == (kpD)"] + WordInPlace(op, b) + ["\telse"] + WordArith(op, a, b, general) + ["\tendif"]
    return WordArith(op, a, b, general)


def WordInPlace(op, b):
    """kpD op= b for a word kpD: the low byte, then the carry (borrow) and
    b's high byte into the high byte."""
    f = ALU[op][0]
    step, skip = ("incf", "btfsc") if op == "ADD" else ("decf", "btfss")
    if b == "C":
        # 1 is incf/decf, which set Z, not C: up wraps at 0, down at 0xFF.
        one = ["\t%s\tkpD, F" % step] + (["\tbtfsc\tSTATUS, Z", "\tincf\tkpD + 1, F"] if op == "ADD" else
                                          ["\tincf\tkpD, W", "\tbtfsc\tSTATUS, Z", "\tdecf\tkpD + 1, F"])
        other = ["\tmovlw\tlow (kpB)", "\t%s\tkpD, F" % f, "\tif high (kpB) == 0", "\t%s\tSTATUS, C" % skip,
                 "\t%s\tkpD + 1, F" % step, "\telse", "\tmovlw\thigh (kpB)", "\t%s\tSTATUS, C" % skip,
                 "\tmovlw\tlow (high (kpB) + 1)", "\t%s\tkpD + 1, F" % f, "\tendif"]
        return (["\tif (kpB) != 0", "\tKZBANK\tkpD", "\tif (kpB) == 1"] + one + ["\telse"] + other
                + ["\tendif", "\tendif"])
    low = LoadW(Part(b, "B", 0)) + ["\tKZBANK\tkpD", "\t%s\tkpD, F" % f]
    carry = ["\t%s\tSTATUS, C" % skip, "\t%s\tkpD + 1, F" % step]
    if b == "B":
        return low + carry
    # A word whose high byte the module just above cleared adds like a byte.
    return ["\tif " + ZERO_HIGH] + low + carry + ["\telse"] + low + WordHighSum(op, "kpB + 1") + ["\tendif"]


# W holds word kpB's low byte and its high byte is 0 (see HoldsZeroHigh).
ZERO_HIGH = "($ == KZ_WAT) && ($ == KZ_ZAT) && ((kpB) == KZ_WIS)"


def HoldsZeroHigh():
    """After StoreW of a word's low byte whose high byte the module cleared:
    a module starting here may take the word as a byte (KZ_ZAT)."""
    return ["KZ_ZAT\tset\t$"]


def WordHighSum(op, y):
    """kpD + 1 op= y + carry (ADD) or - y - borrow (SUB), C from the low
    byte's operation.  When y + 1 wraps to 0 the high byte stays as it is
    (256 added or taken away): incfsz skips the add, or, with y in another
    bank (no bank selection may stand after a skip), Z does."""
    skip = "btfsc" if op == "ADD" else "btfss"
    f = ALU[op][0]
    return ["\tKZBANK\t" + y, "\tmovf\t%s, W" % y, "\t%s\tSTATUS, C" % skip,
            "\tif " + SameBank(y, "kpD"), "\tincfsz\t%s, W" % y, "\t%s\tkpD + 1, F" % f, "\telse",
            "\tincf\t%s, W" % y, "\tKZBANK\tkpD", "\tbtfss\tSTATUS, Z", "\t%s\tkpD + 1, F" % f,
            "\tendif"]


def SameBank(x, y):
    """Assembly-time test: registers x and y lie in the same RAM bank."""
    return "((((%s) ^ (%s)) & 0x180) == 0)" % (x, y)


def WordArith(op, a, b, general):
    """ADD/SUB/AND/OR/XOR into a word destination: the low byte (general),
    then the high bytes."""
    hi_a, hi_b = Part(a, "A", 1), Part(b, "B", 1)
    if op in ("AND", "OR", "XOR"):
        if op == "AND" and "l" in (hi_a[0], hi_b[0]) and "B" in a + b:
            high = ["\tKZBANK\tkpD + 1", "\tclrf\tkpD + 1"]
            # The high byte cleared first leaves the low byte in W, unless
            # an operand's low byte is the destination's high byte.
            files = ["(%s) != (kpD) + 1" % n for l, n in ((a, "kpA"), (b, "kpB")) if l in "BW"]
            return (["\tif " + " && ".join(files)] + high + general + HoldsZeroHigh() + ["\telse"] + general + high
                    + ["\tendif"])
        else:
            high = LoadW(hi_a) + OpW(op, hi_b) + StoreW("kpD + 1")
        return general + high
    # ADD / SUB: the carry (borrow) of the low bytes goes into the high byte.
    skip = "btfsc" if op == "ADD" else "btfss"
    if op == "ADD":
        first, second = hi_b, hi_a      # W = first (+ carry), then W += second
    else:
        first, second = hi_b, hi_a      # W = first (+ borrow), then W = second - W
    if first[0] == "l" and second[0] == "l":
        if op == "ADD":
            k = "low (%s + %s)" % (first[1], second[1])
            high = ["\tmovlw\t" + k, "\t%s\tSTATUS, C" % skip,
                    "\tmovlw\tlow (%s + %s + 1)" % (first[1], second[1])] + StoreW("kpD + 1")
            # A high byte of 0 is just the carry, and W keeps the low byte.
            zero = ["\tKZBANK\tkpD + 1", "\tclrf\tkpD + 1", "\trlf\tkpD + 1, F"]
        else:
            k = "low (%s - %s)" % (second[1], first[1])
            high = ["\tmovlw\t" + k, "\t%s\tSTATUS, C" % skip,
                    "\tmovlw\tlow (%s - %s - 1)" % (second[1], first[1])] + StoreW("kpD + 1")
            zero = ["\tKZBANK\tkpD + 1", "\tclrf\tkpD + 1", "\tbtfss\tSTATUS, C", "\tdecf\tkpD + 1, F"]
        return general + ["\tif %s == 0" % k] + zero + HoldsW("kpD") + ["\telse"] + high + ["\tendif"]
    if first[0] == "l" and second[0] == "f":
        # In place when the destination is the operand with a file high byte.
        inplace = ["\tif (%s) == (kpD + 1) && (%s) == 0" % (second[1], first[1]),
                   "\tKZBANK\tkpD + 1", "\t%s\tSTATUS, C" % skip,
                   "\t%s\tkpD + 1, F" % ("incf" if op == "ADD" else "decf"), "\telse"]
        high = ["\tmovlw\t" + first[1], "\t%s\tSTATUS, C" % skip, "\tmovlw\tlow (%s + 1)" % first[1]]
    else:
        inplace = []
        high = ["\tKZBANK\t" + first[1], "\tmovf\t%s, W" % first[1], "\t%s\tSTATUS, C" % skip,
                "\tincf\t%s, W" % first[1]]
    high += OpW(op, second) + StoreW("kpD + 1")
    if inplace:
        high = inplace + high + ["\tendif"]
    return general + high


def Shift(op, a, b, d):
    """SHIFTL/SHIFTR by a constant count, unrolled in place in the
    destination; None for the shapes that keep the routine."""
    if b != "C" or a not in "BW" or d not in "BW" or (op == "SHIFTR" and a == "W" and d == "B"):
        return None
    return ShiftBy(op, a, d, "(kpB)")


def ShiftBy(op, a, d, n):
    """Destination = operand A shifted by the assembly-time count n: a
    count of 8 or more into a word moves a byte and shifts the other."""
    width = 8 if d == "B" else 16
    clear = ["\tKZBANK\tkpD", "\tclrf\tkpD"] + (["\tclrf\tkpD + 1"] if d == "W" else [])
    body = ["\tif %s >= %d" % (n, width)] + clear
    if d == "W":
        # The byte that survives whole first: A may be the destination.
        if op == "SHIFTL":
            move = LoadW(Part(a, "A", 0)) + StoreW("kpD + 1") + ["\tclrf\tkpD"]
            step = ["\tbcf\tSTATUS, C", "\trlf\tkpD + 1, F"]
        else:
            move = LoadW(Part(a, "A", 1)) + StoreW("kpD") + ["\tclrf\tkpD + 1"]
            step = ["\tbcf\tSTATUS, C", "\trrf\tkpD, F"]
        body += ["\telse", "\tif %s >= 8" % n] + move + Repeat("%s - 8" % n, step) + ["\telse"]
    else:
        body += ["\telse"]
    copy = ["\tif (kpA) != (kpD)"] + LoadW(Part(a, "A", 0)) + StoreW("kpD")
    if d == "W":
        copy += LoadW(Part(a, "A", 1)) + StoreW("kpD + 1")
    copy += ["\tendif"]
    if op == "SHIFTL":
        step = ["\tbcf\tSTATUS, C", "\trlf\tkpD, F"] + (["\trlf\tkpD + 1, F"] if d == "W" else [])
    else:
        step = ["\tbcf\tSTATUS, C"] + (["\trrf\tkpD + 1, F"] if d == "W" else []) + ["\trrf\tkpD, F"]
    body += copy + ["\tKZBANK\tkpD"] + Repeat(n, step) + ["\tendif"]
    if d == "W":
        body.append("\tendif")
    return body


def Repeat(n, step):
    """The lines step n times (n known when assembling)."""
    return ["KZ_I\tset\t0", "\twhile KZ_I < (%s)" % n] + step + ["KZ_I\tset\tKZ_I + 1", "\tendw"]


def MulRoutine(a, b):
    """The multiply routine for MUL of these operand letters: 8 x 8 for two
    bytes (or bits), else the 16-bit product's low half."""
    return "MUL8" if a in "BT" and b in "BT" else "MUL16"


def InlineOnce(routine):
    """The routine's text, assembled here with a jump around it, unless it
    lies among the library's routines or an earlier module has it."""
    flag = "KZ_%sIN" % routine
    # The jump around the routine keeps the bank and IRP known before it.
    return ["\tifndef\tKZ_USE_" + routine, "\tif %s == 0" % flag, "%s\tset\t1" % flag, "KZ_SB\tset\tKZ_BANK",
            "KZ_SI\tset\tKZ_IRPS", "\tgoto\tkzmskip", "\tKZ%sCODE" % routine, "kzmskip", "KZ_BANK\tset\tKZ_SB",
            "KZ_IRPS\tset\tKZ_SI", "\tendif", "\tendif"]


def MulConst(a, d):
    """MUL?aCd: a power of two is a shift; any other constant calls KZ_MUL8
    (a byte times a constant below 256) or KZ_MUL16.  A program built for
    one code page assembles the routine at its first such call unless
    another module has it among the routines, so multiplies by powers of
    two alone leave it out."""
    # KZ_SH = log2 of the constant; 16 for 0, whose product is 0 as well.
    log = ["KZ_SH\tset\t0", "\twhile (KZ_SH < 16) && (((1 << KZ_SH) < (kpB)) || ((kpB) == 0))",
           "KZ_SH\tset\tKZ_SH + 1", "\tendw"]
    def Call(routine):
        return InlineOnce(routine) + [Load(a, "A", "KZR0"), Load("C", "B", "KZR1"), "\tKZCALL\tKZ_" + routine,
                                      Store(d, "KZPROD", "D")]
    general = Call("MUL16")
    if a == "B":
        general = ["\tif (kpB) < 256"] + Call("MUL8") + ["\telse"] + general + ["\tendif"]
    return (["\tlocal\tkzmskip"] + log + ["\tif ((kpB) == (1 << KZ_SH)) || ((kpB) == 0)"]
            + ShiftBy("SHIFTL", a, d, "KZ_SH") + ["\telse"] + general + ["\tendif"])


def ByteProduct(d):
    """MUL?BBd: KZ_MUL8 reads only the low bytes of KZR0 and KZR1.  The
    right operand first (W may hold it), the product's low byte stored last
    (W holds it for a module that follows)."""
    body = (LoadW(Part("B", "B", 0)) + ["\tKZBANK\tKZR1", "\tmovwf\tKZR1"] + LoadW(Part("B", "A", 0))
            + ["\tKZBANK\tKZR0", "\tmovwf\tKZR0", "\tKZCALL\tKZ_MUL8", "\tKZBANK\tKZPROD"])
    if d == "W":
        body += ["\tmovf\tKZPROD + 1, W"] + StoreW("kpD + 1") + ["\tKZBANK\tKZPROD"]
    return body + ["\tmovf\tKZPROD, W"] + StoreW("kpD")


def Division(core, res, a, b, d):
    """DIV/MOD: the routine leaves quotient and remainder; when the other
    one of the same operands was computed by the code just above (nothing
    assembled between, no label), only the store is left."""
    code = "%d" % (VALUES.index(a) * 4 + VALUES.index(b))
    same = "($ == KZ_DVEND) && (KZ_DVA == (kpA)) && (KZ_DVB == (kpB)) && (KZ_DVK == %s)" % code
    divide = [Load(a, "A", "KZR0"), Load(b, "B", "KZR1")] + core
    if b == "C":
        # A constant divisor of 1 to 128 keeps the remainder within a byte
        # (KZ_DIVB); as with MulConst, a one-page build assembles the
        # routine it needs at its first use.
        divide = (["\tlocal\tkzmskip", "\tif ((kpB) > 0) && ((kpB) <= 128)"] + InlineOnce("DIVB")
                  + [Load(a, "A", "KZR0"), "\tKZBANK\tKZR1", "\tmovlw\tlow (kpB)", "\tmovwf\tKZR1",
                     "\tKZCALL\tKZ_DIVB", "\telse"] + InlineOnce("DIV") + divide + ["\tendif"])
    body = ["\tif " + same, "\telse"] + divide + ["\tendif"]
    store = [Store(d, res, "D")]
    if res == "KZR2" and b == "C" and d in "BW":
        # KZ_DIVB's remainder is one byte (KZR2's high byte is not written).
        high = ["\tKZBANK\tkpD + 1", "\tclrf\tkpD + 1"] if d == "W" else []
        byte = (["\tKZBANK\tKZR2", "\tmovf\tKZR2, W"] + high + StoreW("kpD")
                + (HoldsZeroHigh() if d == "W" else []))
        store = ["\tif ((kpB) > 0) && ((kpB) <= 128)"] + byte + ["\telse"] + store + ["\tendif"]
    body += store
    if d in "BW":
        body += ["KZ_DVEND\tset\t$", "KZ_DVA\tset\tkpA", "KZ_DVB\tset\tkpB", "KZ_DVK\tset\t" + code]
        # A quotient stored over an operand changes the operands.
        for letter, name in ((a, "kpA"), (b, "kpB")):
            if letter in "BW":
                body += ["\tif ((kpD) == (%s)) || ((kpD) + 1 == (%s)) || ((kpD) == (%s) + 1)" % (name, name, name),
                         "KZ_DVEND\tset\t-1", "\tendif"]
    else:
        body.append("KZ_DVEND\tset\t-1")
    return body


# Relations: (operands swapped, jump when C is); x - y sets C when x >= y.
RELATIONS = {"CMPGT": (True, 0), "CMPLT": (False, 0), "CMPGE": (False, 1), "CMPLE": (True, 1)}


def HighBorrow(x1, y1):
    """After the low bytes' x0 - y0: C = (x >= y) over both bytes, without
    a branch (incfsz skips the subtraction when y1 + borrow wraps)."""
    if y1[0] == "f":
        lines = ["\tKZBANK\t" + y1[1], "\tmovf\t%s, W" % y1[1], "\tbtfss\tSTATUS, C"]
        if x1[0] == "f":
            # incfsz must not skip a bank selection: with x1 in another bank,
            # Z skips the subtraction when y1 + 1 wrapped (C stays 0, the
            # borrow) or y1 is 0 with no borrow (C stays 1).
            return lines + ["\tif " + SameBank(x1[1], y1[1]), "\tincfsz\t%s, W" % y1[1],
                            "\tsubwf\t%s, W" % x1[1], "\telse", "\tincf\t%s, W" % y1[1],
                            "\tKZBANK\t" + x1[1], "\tbtfss\tSTATUS, Z", "\tsubwf\t%s, W" % x1[1],
                            "\tendif"]
        # x1 of 0: x >= y only when y1 is 0 too (movf leaves C alone).
        zero = ["\tKZBANK\t" + y1[1], "\tmovf\t%s, W" % y1[1], "\tbtfss\tSTATUS, Z", "\tbcf\tSTATUS, C"]
        return (["\tif (%s) == 0" % x1[1]] + zero + ["\telse"] + lines
                + ["\tincfsz\t%s, W" % y1[1], "\tsublw\t" + x1[1], "\tendif"])
    # y1 known when assembling: 0xFF only compares when no borrow came.
    sub = OpW("SUB", x1)
    body = (["\tif (%s) == 0xFF" % y1[1], "\tmovlw\t0xFF"] + sub[:-1] + ["\tbtfsc\tSTATUS, C"] + sub[-1:]
            + ["\telse", "\tmovlw\t" + y1[1], "\tbtfss\tSTATUS, C", "\tmovlw\t(%s) + 1" % y1[1]]
            + sub + ["\tendif"])
    if x1[0] == "f":
        # y1 of 0: any high byte of x above 0 makes x >= y.
        body = (["\tif (%s) == 0" % y1[1], "\tKZBANK\t" + x1[1], "\tmovf\t%s, W" % x1[1],
                 "\tbtfss\tSTATUS, Z", "\tbsf\tSTATUS, C", "\telse"] + body + ["\tendif"])
    return body


# A byte against a constant whose outcome the constant alone decides:
# (never, always) as assembly-time conditions on the constant kpB.
BYTE_DECIDED = {"CMPGT": ("(kpB) >= 255", "0"), "CMPGE": ("(kpB) > 255", "(kpB) == 0"),
                "CMPLT": ("(kpB) == 0", "(kpB) > 255"), "CMPLE": ("0", "(kpB) >= 255"),
                "CMPEQ": ("(kpB) > 255", "0"), "CMPNE": ("0", "(kpB) > 255")}


# The relations as assembly-time expressions of x and y (unsigned words).
RELATION_TEXT = {"CMPEQ": "==", "CMPNE": "!=", "CMPGT": ">", "CMPLT": "<", "CMPGE": ">=", "CMPLE": "<="}


def BitJump(reg, bit, when_set, label):
    """goto label when bit reg,bit is set (when_set) or clear, arriving in
    bank 0: a bit reachable from bank 0 is tested there, any other is read
    in its bank and tested in W after bank 0 is selected.  The KZSEL0
    right above each page selection (nothing: bank 0 is selected by then in
    the first form) tells EnterLabels that the module selected bank 0."""
    test = "\tbtfs%s\t%s, %s" % ("c" if when_set else "s", reg, bit)
    via_w = ["\tKZBANK\t" + reg, "\tmovf\t%s, W" % reg, "\tKZSEL0", "\tandlw\t1 << (%s)" % bit,
             "\tKZPSEL\t" + label, "\tbtfs%s\tSTATUS, Z" % ("s" if when_set else "c"), "\tgoto\t" + label]
    return (["\tKZIN0\t" + reg, "\tif KZ_R0", "\tKZSEL0", "\tKZBANK\t" + reg, "\tKZSEL0"] +
            Goto(label, test) + ["\telse"] + via_w + ["\tendif"])


def BitCompare(op, a, b):
    """CMPxx?TCL / CMPxx?CTL: the outcome for the bit's two values is known
    when assembling, so the module is a jump, a bit test and a jump, or
    nothing."""
    bit, k = ("kpAr, kpAb", "((kpB) & 0xFFFF)") if a == "T" else ("kpBr, kpBb", "((kpA) & 0xFFFF)")
    rel = RELATION_TEXT[op]
    holds = [("(%s %s %s)" % (v, rel, k)) if a == "T" else ("(%s %s %s)" % (k, rel, v)) for v in "01"]
    reg, num = [x.strip() for x in bit.split(",")]
    return (["\tif %s && %s" % tuple(holds)] + Goto("kpD", None) +
            ["\telse", "\tif %s" % holds[0]] + BitJump(reg, num, False, "kpD") +
            ["\telse", "\tif %s" % holds[1]] + BitJump(reg, num, True, "kpD") +
            ["\tendif", "\tendif", "\tendif"])


def BitTest(op, a):
    """CMPF?aL (jump when a is 0) and CMPT?aL (when it is not) for a bit,
    byte or word a."""
    clear = op == "CMPF"
    if a == "T":
        return BitJump("kpAr", "kpAb", not clear, "kpD")
    body = ["\tKZBANK\tkpA"]
    if a == "B":
        body += ["\tmovf\tkpA, F"]
    else:
        body += ["\tmovf\tkpA, W", "\tiorwf\tkpA + 1, W"]
    # Z is set for 0: the jump when 0 is skipped while Z is clear.
    return body + Goto("kpD", "\tbtfs%s\tSTATUS, Z" % ("c" if clear else "s"))


def CompareInto(op, a, b, d):
    """CMPxx?abD: 1 or 0 into a bit, byte or word destination, from the
    flags of the compare (nothing between the skip and what it skips)."""
    if "T" in a + b or (a == "C" and b == "C"):
        return None
    if d == "T":
        tail = lambda skip: ["\tKZBANK\tkpDr", "\tbcf\tkpDr, kpDb", skip, "\tbsf\tkpDr, kpDb"]
        fixed = lambda v: ["\tKZBANK\tkpDr", "\t%s\tkpDr, kpDb" % ("bsf" if v else "bcf")]
    else:
        high = ["\tKZBANK\tkpD + 1", "\tclrf\tkpD + 1"] if d == "W" else []
        tail = lambda skip: ["\tmovlw\t0", skip, "\tmovlw\t1"] + StoreW("kpD") + high
        fixed = lambda v: ["\tmovlw\t%d" % v] + StoreW("kpD") + high
    body = CompareFlags(op, a, b, tail)
    if a == "B" and b == "C":
        never, always = BYTE_DECIDED[op]
        body = (["\tif " + never] + fixed(0) + ["\telse", "\tif " + always] + fixed(1) + ["\telse"] + body
                + ["\tendif", "\tendif"])
    return body


def EqualJump(op, a, b):
    """CMPEQ?abL / CMPNE?abL with a high byte in a register: the low bytes
    decide alone when they differ (a jump, or for CMPEQ a jump past the high
    bytes), so the usual case costs five cycles; a high byte known to be 0
    is tested by loading the other one (Z)."""
    (xl, xn), (yl, yn) = ((b, "B"), (a, "A")) if a == "C" else ((a, "A"), (b, "B"))
    x1, y1 = Part(xl, xn, 1), Part(yl, yn, 1)
    if x1[0] == "l":
        x1, y1 = y1, x1
    low = LoadW(Part(xl, xn, 0)) + OpW("XOR", Part(yl, yn, 0))
    high = ["\tKZBANK\t" + x1[1], "\tmovf\t%s, W" % x1[1]]
    high += OpW("XOR", y1) if y1[0] == "f" else ["\tif (%s) != 0" % y1[1]] + OpW("XOR", y1) + ["\tendif"]
    if op == "CMPNE":
        return low + Goto("kpD", "\tbtfss\tSTATUS, Z") + high + Goto("kpD", "\tbtfss\tSTATUS, Z")
    # The way past the high bytes keeps the bank when both ways have it.
    return (["\tlocal\tkzne"] + low + Goto("kzne", "\tbtfss\tSTATUS, Z") + ["KZ_SB\tset\tKZ_BANK"] + high
            + Goto("kpD", "\tbtfsc\tSTATUS, Z") + ["kzne", "\tif KZ_SB != KZ_BANK", "KZ_BANK\tset\t-1", "\tendif"])


def BitPair(op):
    """CMPxx?TTL: W = 1 for a pair of bits that decides the relation (or
    breaks it: Z then decides), from bit tests that skip a literal load; a
    bank selection never follows a skip."""
    first, second = ("kpA", "kpB") if op in ("CMPGT", "CMPLE", "CMPEQ", "CMPNE") else ("kpB", "kpA")
    body = ["\tKZBANK\t%sr" % first, "\tmovlw\t0", "\tbtfsc\t%sr, %sb" % (first, first), "\tmovlw\t1",
            "\tKZBANK\t%sr" % second, "\tbtfsc\t%sr, %sb" % (second, second)]
    # EQ/NE: W = a ^ b; GT/LE: W = a & !b; LT/GE: W = b & !a.
    body += ["\txorlw\t1" if op in ("CMPEQ", "CMPNE") else "\tmovlw\t0", "\tandlw\t1"]
    # Z set: the bits are equal (EQ/NE) or the strict relation fails.
    jump_on_z = op in ("CMPEQ", "CMPLE", "CMPGE")
    return body + Goto("kpD", "\tbtfs%s\tSTATUS, Z" % ("c" if jump_on_z else "s"))


def Compare(op, a, b):
    """CMPxx?abL: goto kpD when a op b holds, straight from the flags."""
    if a + b == "TT":
        return BitPair(op)
    if "T" in a + b and "C" in a + b:
        return BitCompare(op, a, b)
    if "T" in a + b or (a == "C" and b == "C"):
        return None
    if op in ("CMPEQ", "CMPNE") and "W" in a + b:
        return EqualJump(op, a, b)
    body = CompareFlags(op, a, b)
    top = op == "CMPGT" and a == "B" and b in "BC"
    if top:
        body += LoopTop(b)
    if a == "B" and b == "C":
        never, always = BYTE_DECIDED[op]
        body = (["\tif " + never, "\telse", "\tif " + always] + Goto("kpD", None) + ["\telse"] + body
                + ["\tendif", "\tendif"])
    if top:
        body = ["KZ_TOP\tset\t-1", "\tif $ == KZ_LBL", "KZ_TOP\tset\tKZ_LBL", "\tendif",
                "KZ_LBL\tset\t-1"] + body
    return body


# A FOR loop's test: a byte counter above a constant or a byte limit leaves
# the loop.  When that test is the first code after a label (KZ_TOP), it
# notes the loop in slot KZ_FN of the eight KZF?n records (top label, counter,
# limit, its letter, the bank and IRP after the test, the id of label kzfb<id> after
# the test), so that a NEXT of step 1 back to that label can test and step
# the counter itself and jump past the test (see Next).
LOOP_SLOTS = 8


def LoopTop(b):
    note = "\tif KZ_TOP >= 0" if b == "C" else "\tif (KZ_TOP >= 0) && ((kpA) != (kpB))"
    return [note, "KZ_FID\tset\tKZ_FID + 1", "KZFT#v(KZ_FN)\tset\tKZ_TOP", "KZFC#v(KZ_FN)\tset\tkpA",
            "KZFK#v(KZ_FN)\tset\tkpB", "KZFR#v(KZ_FN)\tset\t%d" % (b == "B"),
            "KZFS#v(KZ_FN)\tset\tKZ_BANK", "KZFQ#v(KZ_FN)\tset\tKZ_IRPS", "KZFI#v(KZ_FN)\tset\tKZ_FID",
            "KZ_FN\tset\t(KZ_FN + 1) & %d" % (LOOP_SLOTS - 1), "kzfb#v(KZ_FID)",
            "KZ_WAT\tset\t-1", "KZ_FAT\tset\t-1", "KZ_DVEND\tset\t-1", "\tendif"]


def ReachedWithBank(bank):
    """The label that the compiler writes at once after this module (the
    loop's exit after a NEXT, the end of a LOOKUP table) is reached only by
    falling through here and by this construct's own jumps, all with the
    assembly-time bank value bank (-1: not known): LABEL?L keeps it."""
    return ["KZ_LBAT\tset\t$", "KZ_LBB\tset\t" + bank]


def FusedNext():
    """NEXT?BCL of step 1 back to a loop whose test LoopTop noted: the
    counter steps, then the loop goes on past the test while the old value
    (the new one less 1) is below the limit, which also stops it at the wrap
    past 255; a limit of 0 always stops.  A byte limit n: ~old + n carries
    when n > old.  The carry comes last, so the PIC18's incf keeps the
    meaning."""
    # The search has no if inside the loop, so the listing stays off in it.
    find = ["\tnolist", "KZ_M\tset\t-1", "KZ_I\tset\t0", "\twhile KZ_I < %d" % LOOP_SLOTS,
            "KZ_M\tset\tKZ_M + ((KZFT#v(KZ_I) == (kpL)) && (KZFC#v(KZ_I) == (kpC))) * (KZ_I + 1)",
            "KZ_I\tset\tKZ_I + 1", "\tendw", "\tlist"]
    fused = ["\tif (KZ_M >= 0) && ((kpS) == 1)", "KZ_FJ\tset\tKZFI#v(KZ_M)", "KZ_FB\tset\tKZFS#v(KZ_M)",
             "KZ_FL\tset\tKZFK#v(KZ_M)", "\tKZBANK\tkpC", "\tincf\tkpC, F",
             "\tif KZFR#v(KZ_M) || (KZ_FL != 0)", "\tdecf\tkpC, W", "\tif KZFR#v(KZ_M)",
             "\txorlw\t0xFF", "\tKZBANK\tKZ_FL", "\taddwf\tKZ_FL, W", "\telse", "\tsublw\tlow (KZ_FL - 1)",
             "\tendif", "\tif KZ_FB >= 0", "\tKZSELB\tKZ_FB", "\tendif", "KZ_FQ\tset\tKZFQ#v(KZ_M)",
             "\tif (KZ_FB >= 0) && (KZ_FQ >= 0)", "\tKZIRP\tKZ_FQ << 8", "\tendif",
             "\tKZPSEL\tkzfb#v(KZ_FJ)", "\tbtfsc\tSTATUS, C", "\tgoto\tkzfb#v(KZ_FJ)", "\tendif"]
    # The loop's exit is reached from here and from the test at the top,
    # both in the test's bank (KZ_FB, selected above when known).
    fused += ReachedWithBank("KZ_FB") + ["\telse"]
    return find + fused


def CompareFlags(op, a, b, tail=lambda skip: Goto("kpD", skip)):
    """The compare-and-branch from the flags; tail(skip) gives the lines
    after the compare, where the instruction that follows skip runs when
    a op b holds (default: the jump)."""
    if op in ("CMPEQ", "CMPNE"):
        (xl, xn), (yl, yn) = ((b, "B"), (a, "A")) if a == "C" else ((a, "A"), (b, "B"))
        x0, x1, y0, y1 = Part(xl, xn, 0), Part(xl, xn, 1), Part(yl, yn, 0), Part(yl, yn, 1)
        body = LoadW(x0) + OpW("XOR", y0)
        if not (x1[0] == "l" and y1[0] == "l"):
            body += ["\tKZBANK\tKZTMP", "\tmovwf\tKZTMP"] + LoadW(x1) + OpW("XOR", y1) + \
                    ["\tKZBANK\tKZTMP", "\tiorwf\tKZTMP, W"]
        else:
            # Both high bytes known: different ones decide alone.
            body = ["\tif (%s) == (%s)" % (x1[1], y1[1])] + body + ["\telse", "\tmovlw\t1",
                    "\tiorlw\t1", "\tendif"]
        skip = "\tbtfs%s\tSTATUS, Z" % ("c" if op == "CMPEQ" else "s")
        return body + tail(skip)
    swap, jump_if = RELATIONS[op]
    (xl, xn), (yl, yn) = ((b, "B"), (a, "A")) if swap else ((a, "A"), (b, "B"))
    x0, x1, y0, y1 = Part(xl, xn, 0), Part(xl, xn, 1), Part(yl, yn, 0), Part(yl, yn, 1)
    body = LoadW(y0) + OpW("SUB", x0)
    if x1[0] == "l" and y1[0] == "l":
        # High bytes known when assembling: equal ones leave the low bytes
        # to decide, different ones decide alone.
        body = ["\tif (%s) == (%s)" % (x1[1], y1[1])] + body + ["\telse", "\tmovlw\t" + y1[1],
                "\tsublw\t" + x1[1], "\tendif"]
    else:
        body += HighBorrow(x1, y1)
    skip = "\tbtfs%s\tSTATUS, C" % ("c" if jump_if == 1 else "s")
    return body + tail(skip)


def Next(up, c, s):
    """NEXT?cSL / NEXTM?cSL for a byte or word counter and a constant step,
    or a byte counter and a byte step."""
    if c + s == "BB":
        # The carry (up) or the borrow (down) of the byte step ends the loop.
        op, skip = ("addwf", "btfss") if up else ("subwf", "btfsc")
        return (LoadW(Part("B", "S", 0)) + ["\tKZBANK\tkpC", "\t%s\tkpC, F" % op]
                + Goto("kpL", "\t%s\tSTATUS, C" % skip))
    if s != "C" or c == "T":
        return None
    if up and c == "B":
        # Step 1: incfsz skips the jump back when the counter wrapped to 0;
        # a counter outside bank 0 steps with incf, and the jump tests Z in
        # bank 0.
        return FusedNext() + ["\tif (kpS) == 1", "\tKZIN0\tkpC", "\tif KZ_R0", "\tKZSEL0", "\tKZPSEL\tkpL",
                "\tincfsz\tkpC, F", "\tgoto\tkpL", "\telse", "\tKZBANK\tkpC", "\tincf\tkpC, F",
                "\tKZPSEL\tkpL", "\tbtfss\tSTATUS, Z", "\tgoto\tkpL", "\tendif", "\telse", "\tKZBANK\tkpC",
                "\tmovlw\tlow (kpS)",
                "\taddwf\tkpC, F", "\tif high (kpS) == 0", "\tKZPSEL\tkpL", "\tbtfss\tSTATUS, C",
                "\tgoto\tkpL", "\tendif", "\tendif", "\tendif"]
    if not up and c == "B":
        return ["\tKZBANK\tkpC", "\tmovlw\tlow (kpS)", "\tsubwf\tkpC, F", "\tif high (kpS) == 0",
                "\tKZPSEL\tkpL", "\tbtfsc\tSTATUS, C", "\tgoto\tkpL", "\tendif"]
    return None


def NextWordUp():
    """NEXT?WCL: the low byte's carry runs into the high byte; incfsz skips
    the jump back when the counter wrapped past 65535.  A counter outside
    bank 0 steps its high byte with incf, which sets Z only at the wrap
    (the low byte's sum is not 0 without a carry), and the jump tests Z in
    bank 0."""
    return ["\tKZBANK\tkpC", "\tKZIN0\tkpC + 1", "\tif ((kpS) < 256) && KZ_R0", "\tmovlw\tlow (kpS)",
            "\taddwf\tkpC, F", "\tKZSEL0", "\tKZPSEL\tkpL", "\tbtfsc\tSTATUS, C", "\tincfsz\tkpC + 1, F",
            "\tgoto\tkpL", "\telse", "\tif (kpS) == 0", "\tKZGOTO\tkpL", "\telse", "\tif (kpS) < 256",
            "\tmovlw\tlow (kpS)", "\taddwf\tkpC, F", "\tbtfsc\tSTATUS, C", "\tincf\tkpC + 1, F",
            "\tKZPSEL\tkpL", "\tbtfss\tSTATUS, Z", "\tgoto\tkpL", "\telse", "\tmovlw\tlow (kpS)", "\taddwf\tkpC, F", "\tmovlw\thigh (kpS)",
            "\tbtfsc\tSTATUS, C", "\tmovlw\thigh (kpS) + 1", "\taddwf\tkpC + 1, F",
            "\tKZPSEL\tkpL", "\tbtfss\tSTATUS, C", "\tgoto\tkpL", "\tendif", "\tendif", "\tendif"]


def BitCopy(invert):
    """Bit kpDr,kpDb = bit kpAr,kpAb (inverted): the same bit stays or
    toggles; in one bank each way writes the destination once; else
    through STATUS.C (no bank selection after a skip)."""
    same = "((kpAr) == (kpDr)) && ((kpAb) == (kpDb))"
    set_, clear = ("bcf", "bsf") if invert else ("bsf", "bcf")
    toggle = ["\tKZBANK\tkpDr", "\tmovlw\t1 << (kpDb)", "\txorwf\tkpDr, F"] if invert else []
    one_bank = ["\tKZBANK\tkpAr", "\tbtfss\tkpAr, kpAb", "\t%s\tkpDr, kpDb" % clear, "\tbtfsc\tkpAr, kpAb",
                "\t%s\tkpDr, kpDb" % set_]
    via_carry = ["\tKZBANK\tkpAr", "\tbcf\tSTATUS, C", "\tbtfsc\tkpAr, kpAb", "\tbsf\tSTATUS, C",
                 "\tKZBANK\tkpDr", "\tbtfss\tSTATUS, C", "\t%s\tkpDr, kpDb" % clear, "\tbtfsc\tSTATUS, C",
                 "\t%s\tkpDr, kpDb" % set_]
    return (["\tif " + same] + toggle + ["\telse", "\tif " + SameBank("kpAr", "kpDr")] + one_bank + ["\telse"]
            + via_carry + ["\tendif", "\tendif"])


def BitLogic(op, a, b, d):
    """AND/OR/XOR of a bit and a constant into a bit: only the constant's
    bit 0 counts, so the result is the bit, its inverse, 0 or 1."""
    if (a, b, d) != ("T", "C", "T") or op not in ("AND", "OR", "XOR"):
        return None
    fixed = {"AND": "bcf", "OR": "bsf"}
    if op == "XOR":
        return ["\tif (kpB) & 1"] + BitCopy(True) + ["\telse"] + BitCopy(False) + ["\tendif"]
    keep, other = (BitCopy(False), ["\tKZBANK\tkpDr", "\t%s\tkpDr, kpDb" % fixed[op]])
    first, second = (keep, other) if op == "AND" else (other, keep)
    return ["\tif (kpB) & 1"] + first + ["\telse"] + second + ["\tendif"]


def Pick(op, a, b, d):
    """MIN/MAX of a byte and a constant, or of two bytes in one bank, into a
    byte or word: the compare's carry picks one of two loads (nothing
    between the skip and the load it skips)."""
    if a != "B" or b not in "BC" or d not in "BW":
        return None
    high = ["\tKZBANK\tkpD + 1", "\tclrf\tkpD + 1"] if d == "W" else []
    if b == "C":
        # C = (a >= k): MIN keeps k then, MAX keeps a.
        keep_a = "btfss" if op == "MIN" else "btfsc"
        body = ["\tmovlw\tlow (kpB)"] + OpW("SUB", ("f", "kpA")) + ["\tmovlw\tlow (kpB)",
                "\t%s\tSTATUS, C" % keep_a, "\tmovf\tkpA, W"]
        # A constant above 255 is always the larger.
        if op == "MIN":
            above = LoadW(("f", "kpA")) + StoreW("kpD") + high
        else:
            above = ["\tmovlw\tlow (kpB)"] + StoreW("kpD") + (["\tKZBANK\tkpD + 1", "\tmovlw\thigh (kpB)",
                                                               "\tmovwf\tkpD + 1"] if d == "W" else [])
        return ["\tif (kpB) > 255"] + above + ["\telse"] + body + StoreW("kpD") + high + ["\tendif"]
    # C = (a >= b): MIN then takes b, MAX a.
    first, second = ("kpA", "kpB") if op == "MIN" else ("kpB", "kpA")
    body = LoadW(("f", "kpB")) + OpW("SUB", ("f", "kpA")) + ["\tmovf\t%s, W" % first, "\tbtfsc\tSTATUS, C",
                                                             "\tmovf\t%s, W" % second] + StoreW("kpD") + high
    general = [Load(a, "A", "KZR0"), Load(b, "B", "KZR1")] + BINARY[op][0] + [Store(d, "KZR0", "D")]
    return ["\tif " + SameBank("kpA", "kpB")] + body + ["\telse"] + general + ["\tendif"]


def Operators(mf):
    for op, (core, res, uses) in BINARY.items():
        for a, b, d in itertools.product(VALUES, VALUES, DESTS):
            body = None
            if op in ALU:
                body = Arith(op, a, b, d) if "T" not in a + b else BitLogic(op, a, b, d)
            elif op in ("SHIFTL", "SHIFTR"):
                body = Shift(op, a, b, d)
            elif op == "MUL":
                # DIV32 divides the whole 32-bit product of the last multiply:
                # a program with DIV32 multiplies with KZ_MUL only.
                full = [Load(a, "A", "KZR0"), Load(b, "B", "KZR1")] + core + [Store(d, res, "D")]
                if b == "C" and a in "BW" and d in "BW":
                    body = MulConst(a, d)
                    uses, multipage = (), ("MUL8", "MUL16") if a == "B" else ("MUL16",)
                else:
                    routine = MulRoutine(a, b)
                    body = [Load(a, "A", "KZR0"), Load(b, "B", "KZR1"), "\tKZCALL\tKZ_" + routine,
                            Store(d, "KZPROD", "D")]
                    if a + b == "BB" and d in "BW":
                        body = ByteProduct(d)
                    uses, multipage = (routine,), ()
                body = ["\tifdef\tKZ_USE_DIV32"] + full + ["\telse"] + body + ["\tendif"]
                mf.Module("%s?%s%s%s" % (op, a, b, d), a + b + d, ["A", "B", "D"], body, uses,
                          multipage_uses=multipage)
                continue
            elif op in ("DIV", "MOD") and "T" not in a + b:
                body = Division(core, res, a, b, d)
                if b == "C":
                    mf.Module("%s?%s%s%s" % (op, a, b, d), a + b + d, ["A", "B", "D"], body,
                              multipage_uses=("DIVB", "DIV"))
                else:
                    mf.Module("%s?%s%s%s" % (op, a, b, d), a + b + d, ["A", "B", "D"], body, uses)
                continue
            elif op in ("MIN", "MAX"):
                body = Pick(op, a, b, d)
            elif op in RELATIONS or op in ("CMPEQ", "CMPNE"):
                body = Compare(op, a, b) if d == "L" else CompareInto(op, a, b, d)
                if body and d == "L" and a in "BC" and b in "BC":
                    # FSR stays where it was on the way that does not jump,
                    # unless the module forgot it (a loop's top test ends
                    # with the label the loop's NEXT comes back to).
                    body = (["KZ_FOK\tset\t$ == KZ_FAT"] + body
                            + ["\tif KZ_FOK && (KZ_FAT >= 0)", "KZ_FAT\tset\t$", "\tendif"])
            if body is not None:
                mf.Module("%s?%s%s%s" % (op, a, b, d), a + b + d, ["A", "B", "D"], body)
                continue
            body = [Load(a, "A", "KZR0"), Load(b, "B", "KZR1")] + core + [Store(d, res, "D")]
            mf.Module("%s?%s%s%s" % (op, a, b, d), a + b + d, ["A", "B", "D"], body, uses)
    for op, (core, res, uses) in UNARY.items():
        for a, d in itertools.product(VALUES, DESTS):
            if op in ("CMPF", "CMPT") and d == "L" and a != "C":
                mf.Module("%s?%s%s" % (op, a, d), a + d, ["A", "D"], BitTest(op, a))
                continue
            if op in ("LNOT", "NOT") and a + d == "TT":
                mf.Module("%s?%s%s" % (op, a, d), a + d, ["A", "D"], BitCopy(True))
                continue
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


def BytePointer(i):
    """FSR (and IRP) at element kpI of byte array kpR: the index's low byte."""
    return LoadW(Part(i, "I", 0)) + ["\taddlw\tlow (kpR)", "\tmovwf\tFSR", "\tKZIRP\tkpR"]


def PointsAt(arr, idx, d):
    """After a module that leaves FSR (and IRP) at element idx of byte array
    arr and wrote destination kpD: a read of the same element that starts
    here may skip the addressing (KZ_FAT/KZ_FR/KZ_FI), unless kpD is the
    index or FSR.  A label, inline assembly or any code in between forgets
    it; the element itself is read again, as kpD may be an alias of it."""
    files = ["((kpD) != %s)" % idx, "(((kpD) & 0x7F) != (FSR & 0x7F))"]
    if d == "W":
        files += ["((kpD) + 1 != %s)" % idx, "(((kpD) + 1) & 0x7F) != (FSR & 0x7F)"]
    return ["\tif " + " && ".join(files), "KZ_FAT\tset\t$", "KZ_FR\tset\t" + arr, "KZ_FI\tset\t" + idx,
            "KZ_FK\tset\t0", "\tendif"]


def KeepsPointer(word=False):
    """Lines around a module that leaves FSR alone and writes kpD (a byte,
    or a word when word): the note of PointsAt holds past it (the first
    line goes before any code, the second after the store)."""
    files = ["((kpD) != KZ_FI)", "(((kpD) & 0x7F) != (FSR & 0x7F))"]
    if word:
        files += ["((kpD) + 1 != KZ_FI)", "((((kpD) + 1) & 0x7F) != (FSR & 0x7F))"]
    return (["KZ_FOK\tset\t$ == KZ_FAT"],
            ["\tif KZ_FOK", "\tif " + " && ".join(files), "KZ_FAT\tset\t$", "\tendif", "\tendif"])


def IndexNote(word):
    """After ADD?BCd of a byte and a constant into another register: the
    low byte of kpD holds byte kpA + the constant (KZ_XAT/KZ_XV/KZ_XK/KZ_XD),
    for an array access that starts here with kpD as its index."""
    files = ["((kpA) != (kpD))"] + (["((kpA) != (kpD) + 1)"] if word else [])
    return ["\tif " + " && ".join(files), "KZ_XAT\tset\t$", "KZ_XV\tset\tkpA", "KZ_XK\tset\tlow (kpB)",
            "KZ_XD\tset\tkpD", "\tendif"]


def NearPointer(i):
    """Assembly-time KZ_FD: the step (-1 to 1) from the element FSR points
    at (PointsAt, kept by the modules between) to element kpI of the same
    byte array kpR, 2 when not known.  kpI is that element when it is the
    noted index, or when the module just above computed kpI as the noted
    index plus a constant (IndexNote); KZ_FNI/KZ_FNK note the element
    reached.  Indexes wrap as in BytePointer (FSR takes the low byte)."""
    lines = ["KZ_FD\tset\t2", "KZ_FNI\tset\t-1", "\tif ($ == KZ_FAT) && ((kpR) == KZ_FR)"]
    if i == "B":
        lines += ["\tif (kpI) == KZ_FI", "KZ_FD\tset\t-KZ_FK", "KZ_FNI\tset\tKZ_FI", "KZ_FNK\tset\t0",
                  "\tendif"]
    lines += ["\tif ($ == KZ_XAT) && ((kpI) == KZ_XD) && (KZ_XV == KZ_FI)",
              "\tif (KZ_XK - KZ_FK >= -1) && (KZ_XK - KZ_FK <= 1)", "KZ_FD\tset\tKZ_XK - KZ_FK",
              "KZ_FNI\tset\tKZ_FI", "KZ_FNK\tset\tKZ_XK", "\tendif", "\tendif", "\tendif"]
    return lines


def StepPointer():
    """FSR moved by KZ_FD (-1 to 1) within the array; on the classic core
    IRP as the array needs (a compare's jump in between may have cleared it
    with its bank 0 selection; the enhanced core's and the PIC18's stay)."""
    return ["\tif KZ_FD == 1", "\tincf\tFSR, F", "\tendif", "\tif KZ_FD == -1", "\tdecf\tFSR, F", "\tendif",
            "\tifndef\tKZ_ENHANCED", "\tifdef\tKZ_IRP", "\tif KZ_IRP", "\tKZIRP\tkpR", "\tendif", "\tendif",
            "\tendif"]


def ByteArray(read, v, i):
    """AOUT?BiV / AIN?vBi for a byte array and a byte, word or constant
    index and value: a constant index is a direct access."""
    if "T" in v + i:
        return None
    if read and v == "L":
        return None
    elem = "(kpR) + (kpI)"
    if read:
        if i == "C":
            body = ["\tKZBANK\t" + elem, "\tmovf\t%s, W" % elem]
        else:
            # FSR may point at this element or a neighbour (NearPointer).
            body = (NearPointer(i) + ["\tif (KZ_FD >= -1) && (KZ_FD <= 1)"] + StepPointer() + ["\telse"]
                    + BytePointer(i) + ["\tif " + ("1" if i == "B" else "0"), "KZ_FNI\tset\tkpI", "KZ_FNK\tset\t0",
                                        "\tendif", "\tendif", "\tmovf\tINDF, W"])
        if v == "W":
            body += ["\tKZBANK\tkpD + 1", "\tclrf\tkpD + 1"] + StoreW("kpD") + HoldsZeroHigh()
        else:
            body += StoreW("kpD")
        if i != "C":
            # A word index leaves no note of its own (the notes name bytes).
            note = PointsAt("kpR", "KZ_FNI", v)
            body += ["\tif KZ_FNI >= 0"] + note[:-2] + ["KZ_FK\tset\tKZ_FNK"] + note[-1:] + ["\tendif"]
        return body
    value = LoadW(Part(v, "V", 0))
    if i == "C":
        body = value + StoreW(elem)
        clash = ["\tif " + " || ".join("((%s) == %s)" % (elem, r)
                                       for r in ("KZ_DVA", "KZ_DVA + 1", "KZ_DVB", "KZ_DVB + 1")),
                 "KZ_DVOK\tset\t0", "\tendif"]
    else:
        # An index in range stays inside the array, away from a division's
        # operands.  Near the element FSR points at, the value is loaded
        # first (W may hold it) and FSR stepped.
        body = (NearPointer(i) + ["\tif (KZ_FD >= -1) && (KZ_FD <= 1)"] + value + StepPointer() + ["\telse"]
                + BytePointer(i) + value + ["\tendif", "\tmovwf\tINDF"])
        clash = []
    # The store leaves KZR0 and KZR2 alone: a DIV or MOD just above stays
    # reusable by the MOD or DIV of the same operands that may follow.
    return ["KZ_DVOK\tset\t$ == KZ_DVEND"] + body + clash + ["\tif KZ_DVOK", "KZ_DVEND\tset\t$", "\tendif"]


def WordArray(read, v, i):
    """AOUT?WiV / AIN?vWi for a word array, a byte, word or constant index
    (its low byte, as in the general form) and a byte, word or constant
    value: FSR at twice the index, or a direct access for a constant."""
    if "T" in v + i or v == "L":
        return None
    if i == "C":
        elem = "(kpR) + 2 * (kpI)"
        if read:
            body = ["\tKZBANK\t" + elem, "\tmovf\t%s, W" % elem] + StoreW("kpD")
            if v == "W":
                body += ["\tKZBANK\t%s + 1" % elem, "\tmovf\t%s + 1, W" % elem] + StoreW("kpD + 1")
            return body
        high = (["\tKZBANK\t%s + 1" % elem, "\tclrf\t%s + 1" % elem] if v == "B" else
                LoadW(Part(v, "V", 1)) + StoreW(elem + " + 1"))
        return LoadW(Part(v, "V", 0)) + StoreW(elem) + high
    pointer = ["\tKZBANK\tkpI", "\tbcf\tSTATUS, C", "\trlf\tkpI, W", "\taddlw\tlow (kpR)", "\tmovwf\tFSR",
               "\tKZIRP\tkpR"]
    if read:
        body = pointer + ["\tmovf\tINDF, W"] + StoreW("kpD")
        if v == "W":
            body += ["\tincf\tFSR, F", "\tmovf\tINDF, W"] + StoreW("kpD + 1")
        return body
    high = ["\tclrf\tINDF"] if v == "B" else LoadW(Part(v, "V", 1)) + ["\tmovwf\tINDF"]
    return pointer + LoadW(Part(v, "V", 0)) + ["\tmovwf\tINDF", "\tincf\tFSR, F"] + high


def Arrays(mf):
    # AOUT?ria: read element i of array r into destination a.
    for r, i, d in itertools.product(VARS, VALUES, DESTS):
        special = ByteArray(True, d, i) if r == "B" else WordArray(True, d, i) if r == "W" else None
        if special:
            mf.Module("AOUT?%s%s%s" % (r, i, d), r + i + d, ["R", "I", "D"], special)
            continue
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
        special = ByteArray(False, v, i) if r == "B" else WordArray(False, v, i) if r == "W" else None
        if special:
            mf.Module("AIN?%s%s%s" % (v, r, i), v + r + i, ["V", "R", "I"], special)
            continue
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
            special = NextWordUp() if (up and c == "W" and s == "C") else Next(up, c, s)
            if special:
                mf.Module("%s?%s%sL" % (name, c, s), c + s + "L", ["C", "S", "L"], special)
                continue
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


def NoFallThrough():
    """The code above ends in a jump or a return: a label right here is
    reached only by jumps, which select its bank (see LABEL?L)."""
    return ["KZ_NFAT\tset\t$"]


def Jumps(mf):
    mf.Module("GOTO?L", "L", ["L"], ["\tKZGOTO\tkpL"] + NoFallThrough())
    # Every jump to a label arrives with bank 0 and IRP 0 (EnterLabels), so
    # the label knows them; the code above selects them when it may fall
    # through.  RETURN and RESUME select them too, so a GOSUB knows them
    # after its call; CALL (an assembly routine may be the target) and the
    # debug hook's call do not.
    mf.Module("LABEL?L", "L", ["L"], ["\tif $ != KZ_NFAT", "\tKZSEL0", "\tendif", "kpL",
                                      "KZ_LBL\tset\tkpL", "\tKZLABIN", "KZ_DVEND\tset\t-1",
                                      "KZ_WAT\tset\t-1", "KZ_FAT\tset\t-1"])
    mf.Module("GOSUB?L", "L", ["L"], ["\tKZPSEL\tkpL", "\tcall\tkpL", "\tKZRETIN"])
    for name in ("CALL", "DCALL"):
        mf.Module(name + "?L", "L", ["L"], ["\tKZPSEL\tkpL", "\tcall\tkpL", "KZ_BANK\tset\t-1"])
    # The interrupt check before a statement.  When the program has a
    # RESUME label, the check returns to here with KZFLAGS.1 set and the
    # label in KZR3, so no return address stays on the stack.
    # Its target is the check code of ONINT?LL, which assumes no bank and
    # returns in bank 0 with IRP as it was, or from the handler's RESUME
    # with IRP clear: IRP stays known when it was clear.  Not on the
    # enhanced core, whose retfie (RESUME) restores the BSR that the last
    # interrupt's entry saved.
    mf.Module("ICALL?L", "L", ["L"],
              ["KZ_SI\tset\t-1", "\tif (KZ_BANK >= 0) && (KZ_IRPS == KZ_LIRP)", "KZ_SI\tset\tKZ_LIRP",
               "\tendif", "\tKZPSEL\tkpL", "\tcall\tkpL", "\tifdef\tKZ_ENHANCED", "KZ_BANK\tset\t-1",
               "\telse", "\tKZRETIN", "KZ_IRPS\tset\tKZ_SI", "\tendif", "\tifdef\tKZ_USE_RESL",
               "\tKZBANK\tKZFLAGS", "\tKZPSEL\tKZ_RESL", "\tbtfsc\tKZFLAGS, 1", "\tgoto\tKZ_RESL",
               "\tendif"], plain=("kpL",))
    mf.Module("RETURN?", "", [], ["\tKZSEL0", "\treturn"] + NoFallThrough())
    mf.Module("END?", "", [], ["\tlocal\tkzend", "kzend", "\tsleep", "\tKZGOTO\tkzend"] + NoFallThrough())
    mf.Module("STOP?", "", [], ["\tlocal\tkzstop", "kzstop", "\tKZGOTO\tkzstop"] + NoFallThrough())
    mf.Module("ASM?", "", [], ["KZ_BANK\tset\t-1", "KZ_DVEND\tset\t-1", "KZ_WAT\tset\t-1", "KZ_FAT\tset\t-1", "\tKZSELB\t0",
                               "\tKZPSEL\t$"])
    mf.Module("ENDASM?", "", [], ["KZ_BANK\tset\t-1", "KZ_DVEND\tset\t-1", "KZ_WAT\tset\t-1", "KZ_FAT\tset\t-1"])
    mf.Module("CLEAR?", "", [], ["\tKZCALL\tKZ_CLEAR"], ("CLEAR",))
    mf.Module("CLEARWDT?", "", [], ["\tclrwdt"])
    # ON INTERRUPT: the check routine L2 runs before each statement (ICALL);
    # when the interrupt entry noted an interrupt it goes on to the handler
    # with its return address still on the stack, so RESUME returns there.
    mf.Module("ONINT?LL", "LL", ["H", "K"],
              ["\tlocal\tkzskip", "\tKZGOTO\tkzskip", "kpK", "KZ_BANK\tset\t-1",
               "\tKZBANK\tKZ_NOTE", "\tbtfss\tKZ_NOTE, 0", "\treturn", "\tbcf\tKZ_NOTE, 0",
               "\tKZGOTO\tkpH", "kzskip", "KZ_BANK\tset\t-1"], ("ISR",))
    # RESUME returns and sets GIE; in a program without ON INTERRUPT (a debug
    # handler ending with RESUME) it only returns, leaving GIE as it was.
    mf.Module("RESUME?", "", [], ["\tKZSEL0", "\tifdef\tKZ_USE_ISR", "\tretfie", "\telse", "\treturn",
                                  "\tendif"] + NoFallThrough())
    mf.Module("RESUME?L", "L", ["L"],
              ["\tKZBANK\tKZR3", "\tmovlw\tlow (kpL)", "\tmovwf\tKZR3", "\tmovlw\thigh (kpL)",
               "\tmovwf\tKZR3 + 1", "\tbsf\tKZFLAGS, 1", "\tbsf\tINTCON, GIE", "\tretfie"]
              + NoFallThrough(), ("RESL",))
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
                  + IrpFromHigh("KZR1 + 1")
                  + ["\tmovf\tINDF, W", "\tmovwf\tKZR0", "\tclrf\tKZR0 + 1", Store(v, "KZR0", "V")])
    for a, v in itertools.product(VALUES, VALUES):
        mf.Module("WRITE?%s%s" % (a, v), a + v, ["A", "V"],
                  [Load(v, "V", "KZR0"), Load(a, "A", "KZR1"), "\tKZCALL\tKZ_EEWRITE"], ("EEWRITE",))
        mf.Module("POKE?%s%s" % (a, v), a + v, ["A", "V"],
                  [Load(v, "V", "KZR0"), Load(a, "A", "KZR1"), "\tmovf\tKZR1, W", "\tmovwf\tFSR"]
                  + IrpFromHigh("KZR1 + 1") + ["\tmovf\tKZR0, W", "\tmovwf\tINDF"])
    for a, b in itertools.product(VARS, VARS):
        mf.Module("SWAP?%s%s" % (a, b), a + b, ["A", "B"],
                  [Load(a, "A", "KZR0"), Load(b, "B", "KZR1"), Store(a, "KZR1", "A"),
                   Store(b, "KZR0", "B")])
    for a in "WT":
        mf.Module("RANDOM?" + a, a, ["A"], [Load(a, "A", "KZR0"), "\tKZC_RANDOM", Store(a, "KZR0", "A")])
    # A byte steps an 8-bit maximal-length sequence (Galois, taps 8, 6, 5,
    # 4): period 255, 0 stays 0.
    mf.Module("RANDOM?B", "B", ["A"], ["\tKZBANK\tkpA", "\tbcf\tSTATUS, C", "\trrf\tkpA, F",
                                       "\tmovlw\t0xB8", "\tbtfsc\tSTATUS, C", "\txorwf\tkpA, F"])


def LookupTable(k, v):
    """LOOKUP with a byte, word or constant key into a byte or word: a key
    below the item count calls a computed jump into the LURET?C entries,
    each a retlw; PCLATH takes the entry's full address, so the table may
    cross a 256-word boundary or a page."""
    tab, jump = "kzlt#v(KZ_LUID)", "kzlj#v(KZ_LUID)"
    head = ["KZ_LUID\tset\tKZ_LUID + 1", "KZ_LUTAB\tset\t1"]
    if k == "C":
        head += ["\tif (kpK) >= (kpN)", "\tKZGOTO\tkpL", "\telse"]
    else:
        if k == "W":
            head += ["\tKZBANK\tkpK + 1", "\tmovf\tkpK + 1, W", "\tKZPSEL\tkpL", "\tbtfss\tSTATUS, Z",
                     "\tgoto\tkpL"]
        head += LoadW(Part(k, "K", 0)) + ["\tsublw\t(kpN) - 1", "\tKZPSEL\tkpL", "\tbtfss\tSTATUS, C",
                                           "\tgoto\tkpL"]
    # The jump into the table changes neither the bank nor IRP: the table
    # code selects the bank of the call again after loading the key (none
    # when the key lies there, as when no jump to the label came between),
    # so that bank holds after the return.
    call = ["KZ_SB\tset\tKZ_BANK", "\tKZPSEL\t" + jump, "\tcall\t" + jump, "KZ_BANK\tset\tKZ_SB"] + StoreW("kpV")
    if v == "W":
        call.append("\tclrf\tkpV + 1")
    call += ["\tKZGOTO\tkpL", jump, "KZ_BANK\tset\tKZ_SB", "KZ_WAT\tset\t-1", "KZ_FAT\tset\t-1"]
    body = head + call + ["\tmovlw\thigh (%s)" % tab, "\tmovwf\tPCLATH"]
    # The carry into PCLATH only where the table may cross a 256-word
    # boundary: the code up to the table is under 8 words.
    body += LoadW(Part(k, "K", 0)) + ["\tif KZ_SB >= 0", "\tKZSELB\tKZ_SB", "\tendif",
                                       "\taddlw\tlow (%s)" % tab, "\tif high ($) != high ($ + 8 + (kpN))",
                                       "\tbtfsc\tSTATUS, C", "\tincf\tPCLATH, F", "\tendif",
                                       "\tmovwf\tPCL", tab]
    if k == "C":
        return body + ["\tendif"]
    # When the module cannot cross a 256-word boundary (so neither a page),
    # PCLATH takes the table's high byte first and the range check leaves
    # the key less the item count in W for the computed jump: no reload.
    near = ["KZ_LUID\tset\tKZ_LUID + 1", "KZ_LUTAB\tset\t1"]
    if k == "W":
        near += head[2:7]   # the high byte above 0: out of range
    near += (["\tmovlw\thigh (%s)" % tab, "\tmovwf\tPCLATH", "\tmovlw\tlow (kpN)", "\tKZBANK\tkpK",
              "\tsubwf\tkpK, W", "\tKZPSEL\tkpL", "\tbtfsc\tSTATUS, C", "\tgoto\tkpL"] + call
             + ["\taddlw\tlow ((%s) + (kpN))" % tab, "\tmovwf\tPCL", tab])
    return ["\tif (high ($) == high ($ + 40 + (kpN))) && ((kpN) < 256)"] + near + ["\telse"] + body + ["\tendif"]


def BranchTable(k, chain):
    """BRANCH with a byte or word key: in a one-page build (no page bits in
    a goto) a key below the entry count jumps into a table of gotos (the
    BRGOTO entries, KZ_BRTAB), else the chain of compares."""
    tab = "kzbt#v(KZ_LUID)"
    body = ["\tifdef\tKZ_ONEPAGE", "KZ_LUID\tset\tKZ_LUID + 1", "KZ_BRTAB\tset\t1"]
    if k == "W":
        body += ["\tKZBANK\tkpK + 1", "\tmovf\tkpK + 1, W", "\tbtfss\tSTATUS, Z", "\tgoto\tkpL"]
    body += LoadW(Part(k, "K", 0)) + ["\tsublw\t(kpN) - 1", "\tbtfss\tSTATUS, C", "\tgoto\tkpL",
                                       "\tmovlw\thigh (%s)" % tab, "\tmovwf\tPCLATH"]
    # The entries jump to program labels: bank 0 before the jump into them.
    body += LoadW(Part(k, "K", 0)) + ["\tKZSEL0", "\taddlw\tlow (%s)" % tab,
                                       "\tif high ($) != high ($ + 8 + (kpN))", "\tbtfsc\tSTATUS, C",
                                       "\tincf\tPCLATH, F", "\tendif", "\tmovwf\tPCL", tab, "\telse"]
    return body + chain + ["\tendif"]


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
            if name == "LOOKUP" and k in "BWC" and v in "BW":
                mf.Module("%s?%s" % (name, letters), letters, names, LookupTable(k, v))
                continue
            body = ["KZ_LUID\tset\tKZ_LUID + 1", "KZ_LUN\tset\t0", "KZ_LUTAB\tset\t0",
                    "KZ_LDOP\tset\t%s" % ("kpOP" if withop else "0"),
                    Load(k, "K", "KZKEY"), "\tKZGOTO\tkzlu#v(KZ_LUID)", "kzlf#v(KZ_LUID)",
                    "KZ_BANK\tset\t-1", Store(v, "KZR0", "V"), "\tKZGOTO\tkpL", "kzlu#v(KZ_LUID)",
                    "KZ_BANK\tset\t-1"]
            mf.Module("%s?%s" % (name, letters), letters, names, body)
    for name, down in (("LURET", False), ("LU2RET", False), ("LDRET", True), ("LD2RET", True)):
        for a in VALUES:
            body = ["\tlocal\tkznext"]
            if name == "LURET" and a == "C":
                # An entry of a LOOKUP jump table (see LookupTable).
                body += ["\tif KZ_LUTAB", "\tretlw\tlow (kpA)"] + NoFallThrough() + ["\telse"]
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
            if name == "LURET" and a == "C":
                body.append("\tendif")
            mf.Module("%s?%s" % (name, a), a, ["A"], body)
    # BRANCH: each BRGOTO entry jumps when the key equals its position; in a
    # one-page build a byte or word key jumps through a table of gotos.
    for name in ("BRANCH", "BRANCHL"):
        for k in VALUES:
            chain = [Load(k, "K", "KZKEY"), "KZ_BRN\tset\t0", "KZ_BRTAB\tset\t0"]
            body = BranchTable(k, chain) if name == "BRANCH" and k in "BW" else chain
            mf.Module("%s?%sCL" % (name, k), k + "CL", ["K", "N", "L"], body)
    for name in ("BRGOTO", "BRLGOTO"):
        entry = ["\tKZBANK\tKZKEY", "\tmovf\tKZKEY, W", "\txorlw\tKZ_BRN", "\tiorwf\tKZKEY + 1, W",
                 "\tKZPSEL\tkpL", "\tbtfsc\tSTATUS, Z", "\tgoto\tkpL", "KZ_BRN\tset\tKZ_BRN + 1"]
        if name == "BRGOTO":
            # A table entry is one goto, entered in bank 0 (BranchTable).
            entry = ["\tif KZ_BRTAB", "\tgoto\tkpL\t; table entry"] + NoFallThrough() + ["\telse"] + entry + ["\tendif"]
        mf.Module(name + "?L", "L", ["L"], entry)


# Plain copies MOVE?sd: source letter, destination letter, body.
MOVES = {
    "BB": ["\tKZST?B\tkpS, kpD"],
    "WB": ["\tKZST?B\tkpS, kpD"],
    "BW": ["\tKZLD?B\tkpS, kpD"],
    "WW": ["\tKZLD?W\tkpS, kpD"],
    "CB": ["\tKZBANK\tkpD", "\tif low (kpS) == 0", "\tclrf\tkpD", "\telse", "\tmovlw\tlow (kpS)",
           "\tmovwf\tkpD", "\tendif"],
    "CW": ["\tKZLD?C\tkpS, kpD"],
    "TB": ["\tmovlw\t0", "\tKZBANK\tkpSr", "\tbtfsc\tkpSr, kpSb", "\tmovlw\t1", "\tKZBANK\tkpD",
           "\tmovwf\tkpD"],
    "TW": ["\tKZLD?T\tkpSr, kpSb, kpD"],
    "BT": ["\tKZST?T\tkpS, kpDr, kpDb"],
    "WT": ["\tKZST?T\tkpS, kpDr, kpDb"],
    "CT": ["\tKZBANK\tkpDr", "\tif (kpS) & 1", "\tbsf\tkpDr, kpDb", "\telse", "\tbcf\tkpDr, kpDb",
           "\tendif"],
    "TT": ["\tKZBANK\tkpSr", "\tbcf\tSTATUS, C", "\tbtfsc\tkpSr, kpSb", "\tbsf\tSTATUS, C",
           "\tKZBANK\tkpDr", "\tbtfsc\tSTATUS, C", "\tbsf\tkpDr, kpDb", "\tbtfss\tSTATUS, C",
           "\tbcf\tkpDr, kpDb"],
}


def Moves(helpers):
    """KZLMOV14.LIB: the MOVE?sd macros, which the compiler writes without
    recording them as used; the library file includes them."""
    out = ["; KZLMOV14.LIB - plain copies MOVE?sd of the KZL run-time library, included",
           "; by KZLPIC14.LIB.  Generated by tools/gen_macros.py: edit that script.", ""]
    for letters, body in MOVES.items():
        out.append("MOVE?%s\tmacro\t%s" % (letters, ", ".join(Params(letters, ["S", "D"]))))
        flat, local = helpers.Expand(body)
        flat = JoinUnlisted(flat)
        if local:
            out.append("\tlocal\t" + ", ".join(local))
        out += flat + ["\tendm"]
    return "\n".join(out) + "\n"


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
    with open(os.path.join(root, "KZLMOV14.LIB"), "w") as f:
        f.write(Moves(mf.helpers))
    # The PIC18 library is derived from this one: written with it, so the
    # two stay in step.
    import port_pic18
    port_pic18.Write(root)


if __name__ == "__main__":
    main()
