#!/usr/bin/env python3
"""Writes the KZLPIC18 library (runtime/KZLPIC18.LIB, .MAC, KZLMOV18.LIB,
.DEF) from the 14-bit library, so the two keep the same commands and the
same run-time meaning.

- KZLPIC18.LIB is KZLPIC14.LIB rewritten for the PIC18 core: the blocks
  where the cores differ (bank and page helpers, pins, vectors, start-up,
  multiply, tables) come from tools/pic18_parts.asm; every other line goes
  through Translate (rlf -> rlcf, FSR/INDF -> FSR0L/INDF0, jumps inside the
  routines -> bra so their cycle counts stay those of the 14-bit core).  A
  line that only makes sense on the 14-bit core (PCLATH, STATUS bank bits,
  computed jumps, raw opcodes) stops the script, naming the line: such a
  block needs a PIC18 piece.
- KZLPIC18.MAC: the modules of tools/gen_macros.py, expanded with the PIC18
  helper macros and translated the same way.  The I/O families (serial,
  device and timing commands) are not ported yet: their modules stop the
  assembly with "NAME: not available in the PIC18 library yet".

Run from the repository root (tools/gen_macros.py runs it too):
tools/port_pic18.py [output directory]
"""
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import gen_macros  # noqa: E402
import macros_devices  # noqa: E402
import macros_serial  # noqa: E402
import macros_timing  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
RUNTIME = os.path.join(HERE, "..", "runtime")
PARTS = os.path.join(HERE, "pic18_parts.asm")


class PortError(Exception):
    pass


# Operand and mnemonic rewrites that hold everywhere.
RENAMES = [
    (re.compile(r"^(\s+)rlf(\s)"), r"\1rlcf\2"),
    (re.compile(r"^(\s+)rrf(\s)"), r"\1rrcf\2"),
    (re.compile(r"^(\s+)clrw\b"), r"\1clrf\tWREG"),
    (re.compile(r"\bINDF\b"), "INDF0"),
    (re.compile(r"\bFSR\b"), "FSR0L"),
    (re.compile(r"KZL(MOV|SER|DEV|TIM)14\.LIB"), r"KZL\g<1>18.LIB"),
    (re.compile(r"KZLPIC14"), "KZLPIC18"),
]

# What a line of 14-bit code may not contain: each needs a PIC18 piece.
FOREIGN = re.compile(r"\bPCLATH\b|\bPCL\b|\bRP[01]\b|\bIRP\b|\bdw\b|\bdt\b|\bretlw\b|"
                     r"\|\s*0x80\b|\bKZ_RPBITS\b|\bKZ_PAGES\b|\bKZ_UNBANK|\bOPTION_REG\b", re.I)


def Code(line):
    """The line without its comment."""
    return line.split(";")[0]


def Translate(line, routines=False, where="", skip_before=False):
    """One line of 14-bit assembly for the PIC18.  In the routines a goto
    becomes a bra (one word, two cycles: a skipped jump costs what it costs
    on the 14-bit core) and a call after a skip an rcall."""
    code = Code(line)
    if FOREIGN.search(code):
        raise PortError("%s: no PIC18 form for: %s (give the block a piece in tools/pic18_parts.asm)" % (where, line.strip()))
    for pattern, repl in RENAMES:
        line = pattern.sub(repl, line)
    m = re.match(r"^(\s+)goto(\s+)\$\s*\+\s*(\d+)\s*$", Code(line))
    if m:
        return "%sbra%s$ + %d" % (m.group(1), m.group(2), 2 * int(m.group(3)))
    if routines:
        line = re.sub(r"^(\s+)goto(\s)", r"\1bra\2", line)
        if skip_before:
            line = re.sub(r"^(\s+)call(\s)", r"\1rcall\2", line)
    return line


SKIPS = re.compile(r"^\s+(btfss|btfsc|decfsz|incfsz|cpfseq|cpfsgt|cpfslt|tstfsz)\b", re.I)


def TranslateAll(lines, routines, where):
    out, prev = [], ""
    for k, line in enumerate(lines):
        out.append(Translate(line, routines, "%s line %d" % (where, k + 1), bool(SKIPS.match(prev))))
        if Code(line).strip():
            prev = line
    return out


def ReadParts(path):
    """The ";@ kind name" blocks of the parts file: {(kind, name): lines}."""
    parts, key = {}, None
    for line in open(path).read().split("\n"):
        m = re.match(r"^;@\s+(\w+)(?:\s+(\S+))?\s*$", line)
        if m:
            key = (m.group(1), m.group(2) or "")
            parts[key] = []
        elif key:
            parts[key].append(line)
    for key in parts:
        while parts[key] and not parts[key][-1].strip():
            parts[key].pop()
    return parts


def BlockEnd(lines, k):
    """Index after the endif that closes the if/ifdef at lines[k]."""
    depth = 0
    while k < len(lines):
        word = Code(lines[k]).strip().split()
        if word and word[0].lower() in ("if", "ifdef", "ifndef"):
            depth += 1
        elif word and word[0].lower() == "endif":
            depth -= 1
            if depth == 0:
                return k + 1
        k += 1
    raise PortError("unclosed conditional")


def PortLibrary(text, parts):
    """KZLPIC14.LIB -> KZLPIC18.LIB."""
    lines = text.split("\n")
    used = set()
    out = []
    k = 0
    # The opening comment.
    while k < len(lines) and lines[k].startswith(";"):
        k += 1
    out += parts[("head", "")]
    used.add(("head", ""))
    section = ""
    routines = False
    while k < len(lines):
        line = lines[k]
        m = re.match(r"^; -{5,} (.+)$", line)
        if m:
            section = m.group(1).strip()
            routines = section == "routines"
            if ("section", section) in parts:
                used.add(("section", section))
                out += parts[("section", section)]
                k += 1
                while k < len(lines) and not re.match(r"^; -{5,} ", lines[k]):
                    k += 1
                continue
        m = re.match(r"^(\S+)\s+macro\b", line)
        if m and ("macro", m.group(1)) in parts:
            used.add(("macro", m.group(1)))
            # Drop the 14-bit comment above the macro.
            while out and out[-1].startswith(";") and not re.match(r"^; -{5,}", out[-1]):
                out.pop()
            out += parts[("macro", m.group(1))]
            while Code(lines[k]).strip().lower() != "endm":
                k += 1
            k += 1
            continue
        m = re.match(r"^\s+ifdef\s+KZ_USE_(\w+)\s*$", line)
        if m and routines:
            end = BlockEnd(lines, k)
            key = ("routine", m.group(1))
            if key in parts:
                used.add(key)
                out += parts[key]
            else:
                out += TranslateAll(lines[k:end], True, "KZLPIC14.LIB KZ_USE_" + m.group(1))
            k = end
            continue
        if re.match(r'^\s+INCLUDE\s+"KZL(SER|DEV|TIM)14\.LIB"', line):
            k += 1      # the I/O families are not ported yet
            continue
        out.append(Translate(line, routines, "KZLPIC14.LIB line %d" % (k + 1)))
        k += 1
    unused = set(parts) - used
    if unused:
        raise PortError("pieces with no 14-bit counterpart: %s" % sorted(unused))
    return "\n".join(out)


# The I/O families' commands are not in the PIC18 library yet.
FAMILIES = (macros_serial, macros_devices, macros_timing)

# USB needs a module the simulator does not model: no untested code.
USB = ("USBINIT", "USBIN", "USBOUT", "USBSERVICE")


class MacroFile18(gen_macros.MacroFile):
    """The 14-bit module generator with the PIC18 helpers; every module is
    translated after its helpers are expanded."""

    def __init__(self, helpers):
        super().__init__(helpers)
        self.missing = None     # set while the families' modules are made

    def Module(self, name, letters, names, body, uses=()):
        command = name.split("?")[0]
        if command in OVERRIDES:
            body = OVERRIDES[command](name, body)
        if self.missing is not None or command in USB:
            why = "not supported yet: the simulator has no USB module" if command in USB \
                else "not available in the PIC18 library yet"
            body, uses = ['\terror\t"%s: %s"' % (command, why)], ()
        start = len(self.out)
        super().Module(name, letters, names, body, uses)
        self.out[start:] = TranslateAll(self.out[start:], False, name)


def ResumeLabel(name, body):
    # The label's upper byte too: code reaches beyond 64K bytes.
    return ["\tmovlw\tlow (kpL)", "\tmovwf\tKZR3", "\tmovlw\thigh (kpL)", "\tmovwf\tKZR3 + 1",
            "\tmovlw\tupper (kpL)", "\tmovwf\tKZR2", "\tbsf\tKZFLAGS, 1", "\tbsf\tINTCON, GIE",
            "\tretfie"]


def PeekPoke(name, body):
    # FSR0H takes the address's high byte (every bank and the SFRs).
    out, k = [], 0
    while k < len(body):
        if body[k] == "\tif KZ_IRP":
            out += ["\tmovf\tKZR1 + 1, W", "\tandlw\t0x0F", "\tmovwf\tFSR0H"]
            k += 5
            continue
        out.append(body[k])
        k += 1
    return out


def LookupEntry(name, body):
    # Without jump tables no entry is a retlw.
    if "\tif KZ_LUTAB" not in body:
        return body
    k = body.index("\tif KZ_LUTAB")
    rest = body[:k] + body[k + 4:]
    assert rest[-1] == "\tendif"
    return rest[:-1]


OVERRIDES = {"LURET": LookupEntry, "RESUME": lambda n, b: ResumeLabel(n, b) if n == "RESUME?L" else b,
             "PEEK": PeekPoke, "POKE": PeekPoke}


def LookupCompareChain(k, v):
    """LOOKUP in the compare-chain shape of the other tables (the 14-bit
    jump table sets PCLATH)."""
    from macro_operands import Load, Store
    return ["KZ_LUID\tset\tKZ_LUID + 1", "KZ_LUN\tset\t0", "KZ_LUTAB\tset\t0", "KZ_LDOP\tset\t0",
            Load(k, "K", "KZKEY"), "\tKZGOTO\tkzlu#v(KZ_LUID)", "kzlf#v(KZ_LUID)",
            "KZ_BANK\tset\t-1", Store(v, "KZR0", "V"), "\tKZGOTO\tkpL", "kzlu#v(KZ_LUID)",
            "KZ_BANK\tset\t-1"]


def Macros(lib_path):
    helpers = gen_macros.Helpers(lib_path)
    mf = MacroFile18(helpers)
    mf.out += ["; KZLPIC18.MAC - macro modules of the KZL run-time library for PIC18",
               "; parts.  Generated by tools/port_pic18.py from tools/gen_macros.py:",
               "; edit those.  The compiler's library pass copies the modules a",
               "; program uses.", ""]
    saved = gen_macros.LookupTable
    gen_macros.LookupTable = LookupCompareChain
    try:
        gen_macros.Operators(mf)
        gen_macros.Arrays(mf)
        gen_macros.Loops(mf)
        gen_macros.Jumps(mf)
        gen_macros.Commands(mf)
        gen_macros.Tables(mf)
        mf.missing = True
        for family in FAMILIES:
            family.Modules(mf)
    finally:
        gen_macros.LookupTable = saved
    moves = gen_macros.Moves(helpers).split("\n")
    moves = TranslateAll(moves, False, "KZLMOV18.LIB")
    moves[:2] = ["; KZLMOV18.LIB - plain copies MOVE?sd of the KZL run-time library, included",
                 "; by KZLPIC18.LIB.  Generated by tools/port_pic18.py: edit tools/gen_macros.py."]
    return mf.Text(), "\n".join(moves)


def Write(root):
    lib = PortLibrary(open(os.path.join(RUNTIME, "KZLPIC14.LIB")).read(), ReadParts(PARTS))
    lib_path = os.path.join(root, "KZLPIC18.LIB")
    with open(lib_path, "w") as f:
        f.write(lib)
    mac, moves = Macros(lib_path)
    with open(os.path.join(root, "KZLPIC18.MAC"), "w") as f:
        f.write(mac)
    with open(os.path.join(root, "KZLMOV18.LIB"), "w") as f:
        f.write(moves)
    with open(os.path.join(root, "KZLPIC18.DEF"), "w") as f:
        f.write(open(os.path.join(RUNTIME, "KZLPIC14.DEF")).read())


def main():
    Write(sys.argv[1] if len(sys.argv) > 1 else RUNTIME)


if __name__ == "__main__":
    try:
        main()
    except PortError as e:
        sys.exit("port_pic18: " + str(e))
