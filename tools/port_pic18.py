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
  helper macros and translated the same way.  The I/O families in PORTED
  get their routine file (KZLSER18.LIB, KZLDEV18.LIB, KZLTIM18.LIB)
  translated the same way, with their own pieces in
  tools/pic18_parts_<family>.asm; the modules of the others stop the
  assembly with "NAME: not available in the PIC18 library yet".

Run from the repository root (tools/gen_macros.py runs it too):
tools/port_pic18.py [output directory]
"""
import glob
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
# The PIC18 pieces: tools/pic18_parts.asm and one file per I/O family
# (tools/pic18_parts_<family>.asm), read in name order.
PARTS = sorted(glob.glob(os.path.join(HERE, "pic18_parts*.asm")))


class PortError(Exception):
    pass


# Operand and mnemonic rewrites that hold everywhere.
RENAMES = [
    # A decoded pin (KZSPINDEC, KZ_PINPTR) keeps its TRIS address in FSR1L
    # and its port in FSR2L: the 14-bit step to the TRIS register (FSR bit
    # 7) is a copy, which keeps W and the flags.
    (re.compile(r"^(\s+)bsf(\s+)FSR, 7\b"), r"\1movff\2FSR1L, FSR0L"),
    (re.compile(r"^(\s+)bcf(\s+)FSR, 7\b"), r"\1movff\2FSR2L, FSR0L"),
    # Pin codes: port address * 8 + bit, with PORTA at 5 as on the 14-bit core.
    (re.compile(r"(\(kpAr\)|PORTB|KZ_PINHI|KZ_DBG_REG|KZ_DBGI_REG) \* 8"), r"(\1 - 0xF7B) * 8"),
    (re.compile(r"^(\s+)rlf(\s)"), r"\1rlcf\2"),
    (re.compile(r"^(\s+)rrf(\s)"), r"\1rrcf\2"),
    (re.compile(r"^(\s+)clrw\b"), r"\1clrf\tWREG"),
    (re.compile(r"\bINDF\b"), "INDF0"),
    (re.compile(r"\bFSR\b"), "FSR0L"),
    (re.compile(r"KZL(MOV|SER|DEV|TIM)14\.LIB"), r"KZL\g<1>18.LIB"),
    (re.compile(r"KZLPIC14"), "KZLPIC18"),
]

# What a line of 14-bit code may not contain: each needs a PIC18 piece.
FOREIGN = re.compile(r"\bPCLATH\b|\bPCL\b|\bRP[01]\b|\bIRP\b|\bdw\b|\bdt\b|"
                     r"\|\s*0x80\b|\bKZ_RPBITS\b|\bKZ_PAGES\b|\bKZ_UNBANK|\bOPTION_REG\b", re.I)


def Code(line):
    """The line without its comment."""
    return line.split(";")[0]


def Translate(line, local=(), where=""):
    """One line of 14-bit assembly for the PIC18.  A goto to a label of the
    same routine or macro (in local) becomes a bra: one word and two cycles,
    so a skipped jump costs what it costs on the 14-bit core."""
    code = Code(line)
    if FOREIGN.search(code):
        raise PortError("%s: no PIC18 form for: %s (give the block a piece in tools/pic18_parts.asm)" % (where, line.strip()))
    for pattern, repl in RENAMES:
        line = pattern.sub(repl, line)
    m = re.match(r"^(\s+)goto(\s+)\$\s*\+\s*(\d+)\s*$", Code(line))
    if m:
        return "%sbra%s$ + %d" % (m.group(1), m.group(2), 2 * int(m.group(3)))
    m = re.match(r"^(\s+)goto(\s+)(\w+)\s*$", Code(line))
    if m and m.group(3) in local:
        line = "%sbra%s%s" % (m.group(1), m.group(2), m.group(3))
    return line


def Labels(lines):
    """Labels a block defines: its own and its local ones."""
    names = set()
    for line in lines:
        m = re.match(r"^([A-Za-z_]\w*)\s*$", Code(line))
        if m:
            names.add(m.group(1))
        m = re.match(r"^\s+local\s+(.*)$", Code(line), re.I)
        if m:
            names.update(n.strip() for n in m.group(1).split(","))
    return names


def Collapse(lines):
    """Multi-line 14-bit forms: the IRP bit from bit 0 of a register becomes
    FSR0H from the whole register (the address's high byte); IRP cleared for
    the ports becomes FSR0H at the SFRs' bank."""
    out, k = [], 0
    while k < len(lines):
        if lines[k].strip() != "if KZ_IRP":
            out.append(lines[k])
            k += 1
            continue
        end = BlockEnd(lines, k)
        core = [x for x in lines[k + 1:end - 1]
                if not x.startswith("KZ_IRPS") and x.strip() not in ("list", "nolist")]
        m = re.match(r"^\tbtfsc\t(.+), 0$", core[1]) if len(core) == 3 else None
        if m and core[0] == "\tbcf\tSTATUS, IRP" and core[2] == "\tbsf\tSTATUS, IRP":
            out.append("\tmovff\t%s, FSR0H" % m.group(1))
        elif core == ["\tbcf\tSTATUS, IRP"]:
            out.append("\tsetf\tFSR0H")
        else:
            out += lines[k:end]
        k = end
    return out


def TranslateAll(lines, local, where):
    lines = Collapse(lines)
    return [Translate(line, local, "%s line %d" % (where, k + 1)) for k, line in enumerate(lines)]


def ReadParts(paths):
    """The ";@ kind name" blocks of the parts files: {(kind, name): lines}.
    A block given twice (in one file or in two) is an error."""
    parts = {}
    for path in paths:
        key = None
        for line in open(path).read().split("\n"):
            m = re.match(r"^;@\s+(\w+)(?:\s+(.+?))?\s*$", line)
            if m:
                key = (m.group(1), m.group(2) or "")
                if key in parts:
                    raise PortError("%s: a second piece for %s %s" % (os.path.basename(path), *key))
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


# The I/O families whose routine files are ported (the others' commands
# stop the assembly).
PORTED = ("SER", "DEV", "TIM")


def PortFile(name, parts, used):
    """One 14-bit library file rewritten for the PIC18: KZLPIC14.LIB (with
    the head piece), or a family's routine file."""
    lines = open(os.path.join(RUNTIME, name)).read().split("\n")
    out = []
    k = 0
    head = ("head", "" if name == "KZLPIC14.LIB" else name)
    if head in parts:
        while k < len(lines) and lines[k].startswith(";"):
            k += 1
        out += parts[head]
        used.add(head)
    while k < len(lines):
        line = lines[k]
        m = re.match(r"^; -{5,} (.+)$", line)
        if m and ("section", m.group(1).strip()) in parts:
            used.add(("section", m.group(1).strip()))
            out += parts[("section", m.group(1).strip())]
            k += 1
            while k < len(lines) and not re.match(r"^; -{5,} ", lines[k]):
                k += 1
            continue
        m = re.match(r"^(\S+)\s+macro\b", line)
        if m:
            end = k
            while Code(lines[end]).strip().lower() != "endm":
                end += 1
            end += 1
            if ("macro", m.group(1)) in parts:
                used.add(("macro", m.group(1)))
                # Drop the 14-bit comment above the macro.
                while out and out[-1].startswith(";") and not re.match(r"^; -{5,}", out[-1]):
                    out.pop()
                out += parts[("macro", m.group(1))]
            else:
                local = Labels(lines[k:end])
                if name != "KZLPIC14.LIB":
                    # A family's macros serve its routines: a label handed
                    # in lies in the same routine.
                    params = re.match(r"^\S+\s+macro\b(.*)$", Code(line)).group(1)
                    local |= {a.strip() for a in params.split(",") if a.strip()}
                out += TranslateAll(lines[k:end], local, "%s macro %s" % (name, m.group(1)))
            k = end
            continue
        m = re.match(r"^\s+ifdef\s+KZ_USE_(\w+)\s*$", line)
        if m:
            end = BlockEnd(lines, k)
            key = ("routine", m.group(1))
            # A routine's piece takes the block that holds its code, not a
            # block of its dependencies (KZ_PART 1), which has no label.
            if key in parts and Labels(lines[k:end]):
                used.add(key)
                out += parts[key]
            else:
                out += TranslateAll(lines[k:end], Labels(lines[k:end]), "%s KZ_USE_%s" % (name, m.group(1)))
            k = end
            continue
        m = re.match(r'^\s+INCLUDE\s+"KZL(SER|DEV|TIM)14\.LIB"', line)
        if m and m.group(1) not in PORTED:
            k += 1
            continue
        out.append(Translate(line, (), "%s line %d" % (name, k + 1)))
        k += 1
    return "\n".join(out)


# The I/O families (generator modules and routine files); those not ported
# yet stop the assembly.
FAMILIES = (("SER", macros_serial), ("DEV", macros_devices), ("TIM", macros_timing))

# USB needs a module the simulator does not model: no untested code.
USB = ("USBINIT", "USBIN", "USBOUT", "USBSERVICE")


class MacroFile18(gen_macros.MacroFile):
    """The 14-bit module generator with the PIC18 helpers; every module is
    translated after its helpers are expanded."""

    def __init__(self, helpers):
        super().__init__(helpers)
        self.missing = None     # set while the families' modules are made

    def Module(self, name, letters, names, body, uses=(), **more):
        command = name.split("?")[0]
        if command in OVERRIDES:
            body = OVERRIDES[command](name, body)
        if self.missing is not None or command in USB:
            why = "not supported yet: the simulator has no USB module" if command in USB \
                else "not available in the PIC18 library yet"
            body, uses, more = ['\terror\t"%s: %s"' % (command, why)], (), {}
        start = len(self.out)
        super().Module(name, letters, names, body, uses, **more)
        self.out[start:] = TranslateAll(self.out[start:], Labels(self.out[start:]), name)


def ResumeLabel(name, body):
    # The label's upper byte too: code reaches beyond 64K bytes.
    return ["\tmovlw\tlow (kpL)", "\tmovwf\tKZR3", "\tmovlw\thigh (kpL)", "\tmovwf\tKZR3 + 1",
            "\tmovlw\tupper (kpL)", "\tmovwf\tKZR2", "\tbsf\tKZFLAGS, 1", "\tbsf\tINTCON, GIE",
            "\tretfie"]


def LookupEntry(name, body):
    # An entry of a LOOKUP table (LookupTableRead) is two bytes of program
    # memory, the value and 0, in place of the 14-bit retlw.
    return ["\tdb\tlow (kpA), 0" if line == "\tretlw\tlow (kpA)" else line for line in body]


def LcdAddress(name, body):
    # The set-DDRAM-address instruction of a constant address: bit 7 set by
    # iorlw (a "| 0x80" reads as a 14-bit TRIS address to the translator).
    return [x for line in body
            for x in (["\tmovlw\tlow (kpA)", "\tiorlw\t0x80"] if line == "\tmovlw\tlow (kpA) | 0x80" else [line])]


OVERRIDES = {"LURET": LookupEntry, "RESUME": lambda n, b: ResumeLabel(n, b) if n == "RESUME?L" else b,
             "LCDINA": LcdAddress,
             }


def LookupTableRead(k, v):
    """LOOKUP with a byte, word or constant key into a byte or word: a key
    below the item count reads its entry (two bytes each, LookupEntry) with a
    table read at the table's address + 2 * key; the table may lie anywhere
    in the code space.  The range check is the 14-bit one."""
    from gen_macros import LoadW, Part, StoreW
    tab = "kzlt#v(KZ_LUID)"
    body = ["KZ_LUID\tset\tKZ_LUID + 1", "KZ_LUTAB\tset\t1"]
    if k == "C":
        body += ["\tif (kpK) >= (kpN)", "\tKZGOTO\tkpL", "\telse"]
    else:
        if k == "W":
            body += ["\tKZBANK\tkpK + 1", "\tmovf\tkpK + 1, W", "\tbtfss\tSTATUS, Z", "\tgoto\tkpL"]
        body += LoadW(Part(k, "K", 0)) + ["\tsublw\t(kpN) - 1", "\tbtfss\tSTATUS, C", "\tgoto\tkpL"]
    body += LoadW(Part(k, "K", 0)) + [
        "\tmovwf\tTBLPTRL", "\tclrf\tTBLPTRH", "\tbcf\tSTATUS, C", "\trlcf\tTBLPTRL, F",
        "\trlcf\tTBLPTRH, F", "\tmovlw\tlow (%s)" % tab, "\taddwf\tTBLPTRL, F", "\tmovlw\thigh (%s)" % tab,
        "\taddwfc\tTBLPTRH, F", "\tclrf\tTBLPTRU", "\tmovlw\tupper (%s)" % tab, "\taddwfc\tTBLPTRU, F",
        "\ttblrd*", "\tmovf\tTABLAT, W"] + StoreW("kpV")
    if v == "W":
        body.append("\tclrf\tkpV + 1")
    body += ["\tKZGOTO\tkpL", tab]
    if k == "C":
        body.append("\tendif")
    return body


def Macros(lib_path):
    helpers = gen_macros.Helpers(lib_path)
    mf = MacroFile18(helpers)
    mf.out += ["; KZLPIC18.MAC - macro modules of the KZL run-time library for PIC18",
               "; parts.  Generated by tools/port_pic18.py from tools/gen_macros.py:",
               "; edit those.  The compiler's library pass copies the modules a",
               "; program uses.", ""]
    saved = gen_macros.LookupTable, gen_macros.BranchTable
    gen_macros.LookupTable = LookupTableRead
    # BRANCH keeps its chain of compares (a computed goto sets PCLATH).
    gen_macros.BranchTable = lambda k, chain: chain
    try:
        gen_macros.Operators(mf)
        gen_macros.Arrays(mf)
        gen_macros.Loops(mf)
        gen_macros.Jumps(mf)
        gen_macros.Commands(mf)
        gen_macros.Tables(mf)
        for name, family in FAMILIES:
            mf.missing = None if name in PORTED else True
            family.Modules(mf)
    finally:
        gen_macros.LookupTable, gen_macros.BranchTable = saved
    moves = gen_macros.Moves(helpers).split("\n")
    moves = TranslateAll(moves, (), "KZLMOV18.LIB")
    moves[:2] = ["; KZLMOV18.LIB - plain copies MOVE?sd of the KZL run-time library, included",
                 "; by KZLPIC18.LIB.  Generated by tools/port_pic18.py: edit tools/gen_macros.py."]
    return mf.Text(), "\n".join(moves)


def Write(root):
    parts, used = ReadParts(PARTS), set()
    for family in PORTED:
        text = PortFile("KZL%s14.LIB" % family, parts, used)
        if family in PORTED:
            with open(os.path.join(root, "KZL%s18.LIB" % family), "w") as f:
                f.write(text)
    lib = PortFile("KZLPIC14.LIB", parts, used)
    unused = set(parts) - used
    if unused:
        raise PortError("pieces with no 14-bit counterpart: %s" % sorted(unused))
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
