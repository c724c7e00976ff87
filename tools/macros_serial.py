"""Macro modules of the serial family of KZLPIC14 (serial I/O: SEROUT/SERIN, SEROUT2/SERIN2, DEBUG/DEBUGIN, HSEROUT/HSERIN, number formatting).

Called by tools/gen_macros.py with its MacroFile; the routines the modules
use are in runtime/KZLSER14.LIB.

Every output command shares the formatting routines of the library: a
module names the character target (KZ_TGT_xxx) in KZR3 + 1 and calls KZ_FMT,
KZ_FREP or KZ_FSTR, which send each character through KZ_PUTC.  Other
families use FormattedOutput() for their own command (LCDOUT).
"""
import itertools
from macro_operands import VARS, Arg, Load, Store

VALUES = "BWCT"        # value letters, in the order the modules are written
ARRAYS = "BW"          # byte and word arrays (STR, WAITSTR)
CHIPS = ("16F84A", "16F628A", "16F877A", "16F88")

# Format modifiers: bits 0-1 base (0 decimal, 1 hex, 2 binary), bit 2
# signed, bit 3 prefix.
FORMATS = {}
for _base, _code in (("DEC", 0), ("HEX", 1), ("BIN", 2)):
    for _pre, _bits in (("", 0), ("S", 4), ("I", 8), ("IS", 12)):
        FORMATS[_pre + _base] = _code | _bits


def LoadW(letter, name):
    """The low byte of an operand in W."""
    if letter == "C":
        return ["\tmovlw\tlow (%s)" % Arg(letter, name)]
    return [Load(letter, name, "KZR0"), "\tKZBANK\tKZR0", "\tmovf\tKZR0, W"]


def ToReg(letter, name, reg):
    """The low byte of an operand into a bank 0 register."""
    return LoadW(letter, name) + ["\tKZBANK\t" + reg, "\tmovwf\t" + reg]


def TimeoutFlag(on):
    return ["\tKZBANK\tKZFLAGS", "\t%s\tKZFLAGS, 4" % ("bsf" if on else "bcf")]


def Target(target):
    return ["\tmovlw\t" + target, "\tKZBANK\tKZR3", "\tmovwf\tKZR3 + 1"]


def Jump(bit, label):
    """Go to label when KZFLAGS bit is set (after a routine: bank 0)."""
    return ["\tKZBANK\tKZFLAGS", "\tKZPSEL\t" + label, "\tbtfsc\tKZFLAGS, %d" % bit,
            "\tgoto\t" + label]


def ArrayPtr(letter):
    return ["\tmovlw\tlow (kpA)", "\tKZBANK\tKZR0", "\tmovwf\tKZR0", "\tmovlw\t(kpA) >> 8",
            "\tmovwf\tKZR0 + 1", "\tmovlw\t%d" % (2 if letter == "W" else 1), "\tmovwf\tKZR1"]


def PinCode(letter, reg):
    """A pin operand as the code port address * 8 + bit in reg."""
    if letter == "T":
        return ["\tmovlw\tlow ((kpAr) * 8 + (kpAb))", "\tKZBANK\t" + reg, "\tmovwf\t" + reg]
    if letter == "C":
        return ["\tif ((kpA) & 15) < 8", "\tmovlw\tPORTB * 8 + ((kpA) & 7)", "\telse",
                "\tmovlw\tKZ_PINHI * 8 + ((kpA) & 7)", "\tendif", "\tKZBANK\t" + reg,
                "\tmovwf\t" + reg]
    return [Load(letter, "A", "KZR1"), "\tKZBANK\tKZR1", "\tmovf\tKZR1, W", "\tandlw\t7",
            "\tmovwf\t" + reg, "\tmovlw\tPORTB * 8", "\tbtfsc\tKZR1, 3", "\tmovlw\tKZ_PINHI * 8",
            "\taddwf\t%s, F" % reg]


def ChipError(cmd, what):
    """An assembly error naming the chip and the command."""
    lines = []
    for chip in CHIPS:
        lines += ["\tifdef\t__%s" % chip, '\terror\t"%s: the %s has no %s"' % (cmd, chip, what), "\telse"]
    lines.append('\terror\t"%s: this chip has no %s"' % (cmd, what))
    lines += ["\tendif"] * len(CHIPS)
    return lines


def Labels(names):
    """Macro letters and parameter names of a list of labels."""
    return "L" * len(names), list(names)


class Output:
    """An output command: its name, the suffixes of its routine names,
    its character target, the routine use and entry, whether its items
    may carry a timeout label, and lines that come first in every module."""

    def __init__(self, cmd, suffixes, target, use, entry, timeout, guard=(), hashitem=False):
        self.cmd, self.suffixes, self.target = cmd, suffixes, target
        self.use, self.entry, self.timeout, self.guard = use, entry, timeout, list(guard)
        self.hashitem = hashitem     # "#x" comes as its own module, CMDD

    def Module(self, mf, name, letters, names, body, uses, labels):
        lets, lnames = Labels(labels)
        checks = Jump(1, "kpT") if labels else []
        flag = TimeoutFlag(bool(labels)) if self.timeout else []
        mf.Module(name + lets, letters + lets, names + lnames, self.guard + flag + body + checks, uses)


def FormattedOutput(mf, out):
    """The modules of an output command: characters, counts, numbers,
    formatted numbers, REP, STR, #x."""
    c = out.cmd
    tgt = Target(out.target)
    if out.hashitem:
        for a in VALUES:
            mf.Module("%sD?%s" % (c, a), a, ["A"], out.guard + DecimalItem(out, a), ("FMT", out.use))
    for a in "BWC":
        mf.Module("%sCOUNT?%s" % (c, a), a, ["A"], out.guard + ToReg(a, "A", "KZSCNT"))
    for a in VALUES:
        for n in ("NUM", "SNUM"):
            mf.Module("%s%s?%s" % (c, n, a), a, ["A"], out.guard + [Load(a, "A", "KZR0")])
    for s, t in itertools.product(out.suffixes, (False, True) if out.timeout else (False,)):
        labels = ["T"] if t else []
        for a in VALUES:
            out.Module(mf, "%s%s?%s" % (c, s, a), a, ["A"],
                       LoadW(a, "A") + ["\tKZCALL\t" + out.entry], (out.use,), labels)
            out.Module(mf, "%sREP%s?%s" % (c, s, a), a, ["A"],
                       [Load(a, "A", "KZR0")] + tgt + ["\tKZCALL\tKZ_FREP"], ("FREP", out.use), labels)
        for mod, code in FORMATS.items():
            out.Module(mf, "%s%s%s?" % (c, mod, s), "", [],
                       tgt + ["\tmovlw\t%d" % code, "\tKZCALL\tKZ_FMT"], ("FMT", out.use), labels)
        for a in ARRAYS:
            for mod, w in (("STR", 0), ("STRN", 1)):
                out.Module(mf, "%s%s%s?%s" % (c, mod, s, a), a, ["A"],
                           ArrayPtr(a) + tgt + ["\tmovlw\t%d" % w, "\tKZCALL\tKZ_FSTR"],
                           ("FSTR", out.use), labels)


def DecimalItem(out, a):
    """#x of DEBUG, HSEROUT, SEROUT: the decimal digits of x."""
    return ([Load(a, "A", "KZR0"), "\tKZBANK\tKZSCNT", "\tclrf\tKZSCNT"] + Target(out.target)
            + ["\tmovlw\t0", "\tKZCALL\tKZ_FMT"])


class Input:
    """An input command: name, routine name suffixes (F flow pin, P parity
    label), character target, routine use and entry, guard lines."""

    def __init__(self, cmd, suffixes, target, use, entry, guard=()):
        self.cmd, self.suffixes, self.target = cmd, suffixes, target
        self.use, self.entry, self.guard = use, entry, list(guard)

    def Variants(self):
        """(suffix, label names) of every routine name: the WAIT label comes
        first (added by the caller), then parity, then timeout."""
        for s in self.suffixes:
            for t in (False, True):
                yield s, (["P"] if "P" in s else []) + (["T"] if t else [])

    def Module(self, mf, name, letters, names, body, uses, labels, after=()):
        lets, lnames = Labels(labels)
        checks = []
        if "T" in labels:
            checks += Jump(1, "kpT")
        if "P" in labels:
            checks += Jump(2, "kpP")
        if "W" in labels:
            checks += Jump(5, "kpW")
        mf.Module(name + lets, letters + lets, names + lnames,
                  self.guard + TimeoutFlag("T" in labels) + body + checks + list(after), uses)


def FormattedInput(mf, inp):
    c = inp.cmd
    tgt = Target(inp.target)
    for a in "BWC":
        mf.Module("%sCOUNT?%s" % (c, a), a, ["A"], inp.guard + ToReg(a, "A", "KZSCNT"))
        mf.Module("%sTIME?%s" % (c, a), a, ["A"], inp.guard + [Load(a, "A", "KZSTIME")])
        mf.Module("%sCHAR?%s" % (c, a), a, ["A"], inp.guard + [Load(a, "A", "KZR3")])
    for s, labels in inp.Variants():
        for v in VARS:
            inp.Module(mf, "%s%s?%s" % (c, s, v), v, ["A"], ["\tKZCALL\t" + inp.entry], (inp.use,),
                       labels, ["\tmovwf\tKZR0", "\tclrf\tKZR0 + 1", Store(v, "KZR0", "A")])
            for mod, code in FORMATS.items():
                inp.Module(mf, "%s%s%s?%s" % (c, mod, s, v), v, ["A"],
                           tgt + ["\tmovlw\t%d" % (code & 7), "\tKZCALL\tKZ_FIN"], ("FIN", inp.use),
                           labels, [Store(v, "KZR0", "A")])
        inp.Module(mf, "%sSKIP%s?" % (c, s), "", [], tgt + ["\tKZCALL\tKZ_FSKIP"], ("FSKIP", inp.use),
                   labels)
        for a in ARRAYS:
            for mod, w in (("STR", 0), ("STRC", 1)):
                inp.Module(mf, "%s%s%s?%s" % (c, mod, s, a), a, ["A"],
                           ArrayPtr(a) + tgt + ["\tmovlw\t%d" % w, "\tKZCALL\tKZ_FINSTR"],
                           ("FINSTR", inp.use), labels)
            for mod, w in (("WAITSTR", 0), ("WAITSTRN", 1)):
                inp.Module(mf, "%s%s%s?%s" % (c, mod, s, a), a, ["A"],
                           ArrayPtr(a) + tgt + ["\tmovlw\t%d" % w, "\tKZCALL\tKZ_FWAITS"],
                           ("FWAITS", inp.use), labels)
        for a in "CBW":
            inp.Module(mf, "%sWAIT%s?%s" % (c, s, a), a, ["A"],
                       [Load(a, "A", "KZR0")] + tgt + ["\tKZCALL\tKZ_FWAIT"], ("FWAIT", inp.use),
                       ["W"] + labels)


def SerialSetup(mf, prefix, pace):
    """DPIN, FPIN, MODE (and PACE) of SEROUT2 / SERIN2."""
    for a in VALUES:
        mf.Module(prefix + "DPIN?" + a, a, ["A"],
                  PinCode(a, "KZSPIN") + ["\tKZBANK\tKZSFPIN", "\tclrf\tKZSFPIN"])
        mf.Module(prefix + "FPIN?" + a, a, ["A"], PinCode(a, "KZSFPIN"))
    mf.Module(prefix + "MODE?C", "C", ["A"],
              ["\tKZSMODEC\t((((kpA) & 0x1FFF) + 20) * KZ_OSC + 2) / 4,"
               " (((kpA) >> 9) & 0x10) | (((kpA) >> 12) & 4) | (((kpA) >> 12) & 8)"])
    for a in "BW":
        mf.Module(prefix + "MODE?" + a, a, ["A"],
                  [Load(a, "A", "KZR0"), "\tmovlw\t0", "\tKZCALL\tKZ_SMODEV"], ("SMODEV",))
    if pace:
        for a in "BWC":
            mf.Module(prefix + "TIME?" + a, a, ["A"], [Load(a, "A", "KZSTIME")])
        for a in "BW":
            mf.Module(prefix + "PACE?" + a, a, ["A"],
                      [Load(a, "A", "KZKEY"), "\tKZBANK\tKZSMODE", "\tbcf\tKZSMODE, 7",
                       "\tmovf\tKZKEY, W", "\tiorwf\tKZKEY + 1, W", "\tbtfss\tSTATUS, Z",
                       "\tbsf\tKZSMODE, 7"])
        mf.Module(prefix + "PACE?C", "C", ["A"],
                  [Load("C", "A", "KZKEY"), "\tKZBANK\tKZSMODE", "\tif (kpA) != 0",
                   "\tbsf\tKZSMODE, 7", "\telse", "\tbcf\tKZSMODE, 7", "\tendif"])


def SerinSerout(mf):
    """SERIN / SEROUT: pin, mode 0-15, timeout, qualifiers, items."""
    for a in VALUES:
        mf.Module("SERPIN?" + a, a, ["A"], PinCode(a, "KZSPIN") + ["\tKZBANK\tKZSFPIN", "\tclrf\tKZSFPIN"])
    body = []
    for idx, baud in enumerate((2400, 1200, 9600, 300)):
        body += ["\tif ((kpA) & 3) == %d" % idx, "\tKZ_BCYC\t%d" % baud, "\tendif"]
    mf.Module("SERMODE?C", "C", ["A"], body + ["\tKZSMODEC\tKZ_BC, (kpA) & 12"])
    for a in "BW":
        mf.Module("SERMODE?" + a, a, ["A"],
                  [Load(a, "A", "KZR0"), "\tmovlw\t1", "\tKZCALL\tKZ_SMODEV"], ("SMODEV",))
    for a in "BWC":
        mf.Module("SERTIME?" + a, a, ["A"], [Load(a, "A", "KZSTIME")])
    ser = Output("SEROUT", ("",), "KZ_TGT_SER", "STX", "KZ_STX", True)
    inp = Input("SERIN", ("",), "KZ_TGT_SER", "SRX", "KZ_SRX")
    tgt = Target("KZ_TGT_SER")
    for t in (False, True):
        labels = ["T"] if t else []
        for a in VALUES:
            # SEROUT has no timeout: a label operand is accepted and unused.
            mf.Module("SEROUT?%s%s" % (a, "L" * t), a + "L" * t, ["A"] + labels,
                      TimeoutFlag(False) + LoadW(a, "A") + ["\tKZCALL\tKZ_STX"], ("STX",))
            mf.Module("SEROUTD?%s%s" % (a, "L" * t), a + "L" * t, ["A"] + labels,
                      TimeoutFlag(False) + DecimalItem(ser, a), ("FMT", "STX"))
            inp.Module(mf, "SERINQ?%s" % a, a, ["A"], [Load(a, "A", "KZR0")] + tgt
                       + ["\tKZCALL\tKZ_FWAIT"], ("FWAIT", "SRX"), ["W"] + labels)
            # SERIN #qualifier: a decimal number that must equal the value.
            inp.Module(mf, "SERINQD?%s" % a, a, ["A"],
                       ["\tKZBANK\tKZSCNT", "\tclrf\tKZSCNT"] + tgt
                       + ["\tmovlw\t0", "\tKZCALL\tKZ_FIN", "\tbcf\tKZFLAGS, 5",
                          Load(a, "A", "KZR1"), "\tKZBANK\tKZR0", "\tmovf\tKZR0, W", "\txorwf\tKZR1, W",
                          "\tbtfss\tSTATUS, Z", "\tbsf\tKZFLAGS, 5", "\tmovf\tKZR0 + 1, W",
                          "\txorwf\tKZR1 + 1, W", "\tbtfss\tSTATUS, Z", "\tbsf\tKZFLAGS, 5"],
                       ("FIN", "SRX"), ["W"] + labels)
        for v in VARS:
            inp.Module(mf, "SERIN?%s" % v, v, ["A"], ["\tKZCALL\tKZ_SRX"], ("SRX",), labels,
                       ["\tmovwf\tKZR0", "\tclrf\tKZR0 + 1", Store(v, "KZR0", "A")])
            inp.Module(mf, "SERIND?%s" % v, v, ["A"],
                       ["\tKZBANK\tKZSCNT", "\tclrf\tKZSCNT"] + tgt + ["\tmovlw\t0", "\tKZCALL\tKZ_FIN"],
                       ("FIN", "SRX"), labels, [Store(v, "KZR0", "A")])


def Modules(mf):
    hser = ["\tifndef\tTXREG"] + ChipError("HSEROUT", "hardware USART") + ["\tendif"]
    hseri = ["\tifndef\tTXREG"] + ChipError("HSERIN", "hardware USART") + ["\tendif"]
    outs = [Output("SEROUT2", ("", "F"), "KZ_TGT_SER", "STX", "KZ_STX", True),
            Output("DEBUG", ("",), "KZ_TGT_DEBUG", "DBGTX", "KZ_DBGTX", False, hashitem=True),
            Output("HSEROUT", ("",), "KZ_TGT_HSER", "HTX", "KZ_HTX", False, hser, hashitem=True)]
    for out in outs:
        FormattedOutput(mf, out)
    ins = [Input("SERIN2", ("", "F", "P", "FP"), "KZ_TGT_SER", "SRX", "KZ_SRX"),
           Input("DEBUGIN", ("", "P"), "KZ_TGT_DEBUG", "DBGRX", "KZ_DBGRX"),
           Input("HSERIN", ("", "P"), "KZ_TGT_HSER", "HRX", "KZ_HRX", hseri)]
    for inp in ins:
        FormattedInput(mf, inp)
    for v in VARS:
        mf.Module("DEBUGIND?" + v, v, ["A"],
                  TimeoutFlag(False) + ["\tKZBANK\tKZSCNT", "\tclrf\tKZSCNT"] + Target("KZ_TGT_DEBUG")
                  + ["\tmovlw\t0", "\tKZCALL\tKZ_FIN", Store(v, "KZR0", "A")], ("FIN", "DBGRX"))
    SerialSetup(mf, "SEROUT2", True)
    SerialSetup(mf, "SERIN2", False)
    SerinSerout(mf)
    SecondUsart(mf)


def SecondUsart(mf):
    """HSEROUT2 / HSERIN2: none of the chips has a second USART; every
    module is an assembly error naming the chip and the command."""
    class Probe:
        def __init__(self):
            self.mods = []

        def Module(self, name, letters, names, body, uses=()):
            self.mods.append((name, letters, names))

    probe = Probe()
    FormattedOutput(probe, Output("HSEROUT2", ("",), "0", "", "", False))
    FormattedInput(probe, Input("HSERIN2", ("", "P"), "0", "", ""))
    for name, letters, names in probe.mods:
        cmd = "HSEROUT2" if name.startswith("HSEROUT2") else "HSERIN2"
        mf.Module(name, letters, names, ChipError(cmd, "second USART"))
