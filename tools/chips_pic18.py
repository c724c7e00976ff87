"""Chip files runtime/NAME.BAS and runtime/NAME.INC of every PIC18 flash part
that gputils describes (the 16-bit-instruction core, library KZLPIC18), and
their table in runtime/README.md.  tools/gen_chips.py calls Write().

Everything comes from gputils' description of the part: the processor
header (header/pNAME.inc: registers and their bits, the settings of the
CONFIG directive) and the linker script (lkr/NAME_g.lkr: access RAM, the
256-byte RAM banks, program memory, the data EEPROM).  What that data does
not say -- which setting turns analog inputs off, which oscillator suits
which clock -- sits in the tables below.
"""
import os
import re
import sys

# ------------------------------------------------------------ tables

# gpsim 0.31 device models of the PIC18 family.  An LF part is the F part
# for a wider supply range and is simulated by the F part's model.
GPSIM_MODELS = set("""
18f242 18f248 18f252 18f258 18f442 18f448 18f452 18f458 18f1220 18f1320
18f14k22 18f2221 18f2321 18f2420 18f2455 18f2520 18f2525 18f2550 18f2620
18f26k22 18f4221 18f4321 18f4420 18f4520 18f4550 18f4455 18f4620 18f6520
""".split())

# The oscillator of the CONFIG directive (setting OSC or FOSC) by clock:
# the first value the part knows of each list.  Up to 4 MHz a crystal
# runs in XT mode; above, HS (medium power up to 16 MHz where the part
# tells medium and high power apart).  Parts without XT take HS for slow
# crystals too; the 18FxxJ94 parts name the primary oscillator PRI and
# set its kind with POSCMD.
OSC_SLOW = ["XT", "XT_XT", "HSM", "HS1", "HSMP", "HS", "PRI"]
OSC_MEDIUM = ["HSMP", "HSM", "HS1", "HS", "PRI"]
OSC_FAST = ["HSHP", "HSH", "HS2", "HS", "PRI"]
POSCMD = {"slow": ["XT"], "medium": ["HS"], "fast": ["HS"]}

# The other settings, by what they do: for each setting name the value
# taken when the part has it.
CONFIG_FIXED = [
    ("WDT", "OFF"), ("WDTEN", "OFF"),        # watchdog off (CLEARWDT still works)
    ("LVP", "OFF"),                          # low-voltage programming off
    ("XINST", "OFF"),                        # extended instruction set off
    ("PBADEN", "OFF"), ("PBADEN", "DIG"),    # PORTB analog inputs off at reset
    ("PWRT", "ON"), ("PWRTEN", "ON"),        # power-up timer on
    ("BOR", "OFF"), ("BOREN", "OFF"),        # brown-out reset off
    ("MCLRE", "ON"), ("MCLRE", "EXTMCLR"),   # MCLR pin resets
    ("FCMEN", "OFF"), ("IESO", "OFF"),       # no fail-safe monitor, no switch-over
    ("CPUDIV", "OSC1_PLL2"), ("CPUDIV", "OSC1"), ("CPUDIV", "NOCLKDIV"),  # clock not divided
    ("PLLCFG", "OFF"), ("CFGPLLEN", "OFF"),  # no PLL: the clock is DEFINE OSC
    ("PRICLKEN", "ON"),                      # primary oscillator on
    ("DEBUG", "OFF"),                        # no background debugger
]

# Parts gputils knows that get no chip file, and why.
SKIP_REASON = "one-time programmable (EPROM) parts"


# ------------------------------------------------------------ gputils data

def ReadHeader(path):
    """Registers (name -> address, in header order), the bits of each
    register (name -> set of bit names) and the CONFIG directive's settings
    (name -> list of values)."""
    regs, bits, config = {}, {}, {}
    part, reg = "", None
    for line in open(path, encoding="latin-1"):
        if line.startswith(";----- Register Files"):
            part = "regs"
            continue
        m = re.match(r";-----\s*(\w+) Bits", line)
        if m:
            part, reg = "bits", m.group(1)
            bits.setdefault(reg, set())
            continue
        if line.startswith(";-----") or line.startswith(";====="):
            part = "config" if part == "config" else ""
        if "superseded by the CONFIG directive" in line:
            part = "config"
            continue
        if part == "config":
            m = re.match(r";\s+(\w+) = (\w+)\s", line)
            if m:
                config.setdefault(m.group(1), []).append(m.group(2))
            elif line.startswith(";====="):
                part = ""
            continue
        m = re.match(r"(\w+)\s+EQU\s+H'([0-9A-Fa-f]+)'", line)
        if not m:
            continue
        if part == "regs":
            regs[m.group(1)] = int(m.group(2), 16)
        elif part == "bits":
            bits[reg].add(m.group(1))
    return regs, bits, config


def ReadLinkerScript(path):
    """Program memory bytes, the access RAM, the other RAM ranges, the first
    access-bank SFR address and the EEPROM range of a linker script.  Of
    #IFDEF _EXTENDEDMODE ... #ELSE ... #FI the part without the extended
    instruction set is read."""
    code, access, ram, sfr, eeprom = 0, None, [], 0xF80, None
    skip = []
    for line in open(path, encoding="latin-1"):
        m = re.match(r"\s*#(IFDEF|ELSE|FI)\b\s*(\w*)", line)
        if m:
            if m.group(1) == "IFDEF":
                skip.append(m.group(2) == "_EXTENDEDMODE")
            elif m.group(1) == "ELSE":
                skip[-1] = not skip[-1]
            else:
                skip.pop()
            continue
        if any(skip):
            continue
        m = re.match(r"\s*(CODEPAGE|DATABANK|ACCESSBANK)\s+NAME=(\S+)\s+START=(0x[0-9A-Fa-f]+)"
                     r"\s+END=(0x[0-9A-Fa-f]+)\s*(PROTECTED)?", line)
        if not m:
            continue
        kind, name = m.group(1), m.group(2)
        lo, hi, prot = int(m.group(3), 16), int(m.group(4), 16), bool(m.group(5))
        if kind == "CODEPAGE":
            if name == "eedata":
                eeprom = (lo, hi)
            elif lo < 0x200000:
                code = max(code, hi + 1)   # config words in flash stay program memory
        elif kind == "ACCESSBANK":
            if prot:
                sfr = lo
            else:
                access = (lo, hi)
        elif not prot:
            ram.append((lo, hi))
    return code, access, ram, sfr, eeprom


def DropBadRam(ram, header):
    """The RAM ranges without the cells the header marks as unimplemented
    (__BADRAM): where the two descriptions disagree (the 18Fx6J60 family's
    bank 15), the header is taken."""
    bad = []
    for line in open(header, encoding="latin-1"):
        m = re.match(r"\s*__BADRAM\s+H'([0-9A-Fa-f]+)'(?:\s*-\s*H'([0-9A-Fa-f]+)')?", line)
        if m:
            bad.append((int(m.group(1), 16), int(m.group(2) or m.group(1), 16)))
    out = []
    for lo, hi in ram:
        a = lo
        while a <= hi:
            cut = [(blo, bhi) for blo, bhi in bad if blo <= a <= bhi]
            if cut:
                a = max(bhi for blo, bhi in cut) + 1
                continue
            end = min([blo - 1 for blo, bhi in bad if a < blo <= hi] + [hi])
            out.append((a, end))
            a = end + 1
    return out


def Parts(data):
    """Names (upper case, as in -p) of the PIC18 flash parts: 18F and 18LF."""
    names, skipped = [], []
    for f in sorted(os.listdir(os.path.join(data, "header"))):
        m = re.match(r"p(18(?:f|lf|c)\d\w*)\.inc$", f)
        if not m or not os.path.exists(os.path.join(data, "lkr", m.group(1) + "_g.lkr")):
            continue
        (skipped if m.group(1).startswith("18c") else names).append(m.group(1).upper())
    return names, skipped


# ------------------------------------------------------------ chip model

class Chip:
    """What the chip files say of one PIC18 part."""

    def __init__(self, name, data):
        self.name = name
        low = name.lower()
        self.header = "p" + low
        self.regs, self.bits, self.config = ReadHeader(os.path.join(data, "header", self.header + ".inc"))
        self.code, access, ram, self.sfr, eeprom = ReadLinkerScript(os.path.join(data, "lkr", low + "_g.lkr"))
        if not access:
            sys.exit("gen_chips: %s: no access RAM in the linker script" % name)
        self.access = access
        ram = DropBadRam(ram, os.path.join(data, "header", self.header + ".inc"))
        self.eeprom = eeprom[1] - eeprom[0] + 1 if eeprom and "EECON1" in self.regs else 0
        self.eestart = eeprom[0] if self.eeprom else 0
        self.Banks(ram)
        self.Pins()
        self.Init()
        model = re.sub(r"^18LF", "18F", name).lower()
        self.sim = model if model in GPSIM_MODELS else None

    def Banks(self, ram):
        """Banks of 256 bytes: the RAM ranges of each (ranges that touch
        become one)."""
        banks = {}
        for lo, hi in sorted(ram):
            if lo >> 8 != hi >> 8:
                sys.exit("gen_chips: %s: RAM $%X-$%X crosses a bank" % (self.name, lo, hi))
            b = lo >> 8
            if b in banks and banks[b][1] + 1 == lo:
                banks[b] = (banks[b][0], hi)
            elif b in banks:
                sys.exit("gen_chips: %s has two RAM ranges in bank %d" % (self.name, b))
            else:
                banks[b] = (lo, hi)
        if self.access[1] >= 0x100 or (0 in banks and banks[0][0] <= self.access[1]):
            sys.exit("gen_chips: %s: access RAM overlaps bank 0" % self.name)
        self.banks = sorted(banks.items())

    def Pins(self):
        """Pins 0-7 and 8-15: PORTB and PORTC, or PORTA where there is no PORTC."""
        self.pinlo = "PORTB"
        self.pinhi = "PORTC" if "PORTC" in self.regs else "PORTA"

    def PortBits(self, port):
        """The bits a port has, from the header's bits of the port: "0-7", "4-7"."""
        have = self.bits.get(port, set())
        bits = [n for n in range(8) if "R%s%d" % (port[4], n) in have]
        runs = []
        for n in bits:
            if runs and runs[-1][1] == n - 1:
                runs[-1][1] = n
            else:
                runs.append([n, n])
        return ", ".join("%d-%d" % (a, b) if b > a else "%d" % a for a, b in runs)

    def PinText(self):
        return "%s.%s | 8-15: %s.%s" % (self.pinlo, self.PortBits(self.pinlo),
                                        self.pinhi, self.PortBits(self.pinhi))

    def Init(self):
        """Start-up register settings: analog inputs and comparators off."""
        r, b = self.regs, self.bits
        self.init = []
        adcon1 = b.get("ADCON1", set())
        if "ADCON1" in r and "PCFG0" in adcon1:
            pcfg = len([n for n in range(8) if "PCFG%d" % n in adcon1])
            if pcfg > 4:
                value = (1 << pcfg) - 1     # one bit per pin, 1 = digital
            elif "VCFG0" in adcon1:
                value = 0x0F                # PCFG = 1111: every pin digital
            else:
                value = 0x06                # PCFG = 011x: every pin digital
            self.init.append(("ADCON1", value))
        for reg in r:
            if re.fullmatch(r"ANSEL[A-Z0-9]?|ANSELH", reg):
                self.init.append((reg, 0))
            elif re.fullmatch(r"ANCON\d", reg):
                # Bits named PCFGn: 1 = digital; named ANSELn: 0 = digital.
                digital = any(x.startswith("PCFG") for x in b.get(reg, ()))
                self.init.append((reg, 0xFF if digital else 0))
        if "CMCON" in r and {"CM0", "CM1", "CM2"} <= b.get("CMCON", set()):
            self.init.append(("CMCON", 7))

    def Banked(self, reg):
        """Whether an SFR lies outside the access bank (needs the BSR)."""
        return self.regs[reg] < self.sfr


# ------------------------------------------------------------ output

def Title(c):
    return "PIC" + c.name


def WriteBas(c):
    lo, hi = c.access
    out = ["' %s definitions for the KZL compiler (16-bit core, KZLPIC18 library)." % Title(c),
           "' Read ahead of every program compiled for this chip.  Generated by",
           "' tools/gen_chips.py from gputils' %s.inc and %s_g.lkr." % (c.header, c.name.lower()),
           "' gpsim model: %s" % ("p" + c.sim if c.sim else "none"),
           "' Pins 0-7: %s" % c.PinText(),
           "",
           "' Access RAM: reached without the bank select register, like the SFRs",
           "' from $%03X on; then the banks of 256 bytes." % c.sfr,
           "BANKA\t$%03X, $%03X\t' access RAM" % (lo, hi)]
    for b, (blo, bhi) in c.banks:
        out.append("BANK%d\t$%03X, $%03X\t' general purpose RAM" % (b, blo, bhi))
    if c.eeprom:
        out += ["' The data EEPROM (%d bytes) lies at $%06X in the .HEX, beyond the" % (c.eeprom, c.eestart),
                "' language's 16-bit numbers: the chip's .INC gives EEPROM_START and EEPROM_END."]
    out += ['LIBRARY "KZLPIC18"', 'INCLUDE "KZLPIC18.BAS"', "",
            "' Special function registers (addresses come from the assembler's header)."]
    words = [n for n in c.regs
             if c.regs.get(n + "L") == c.regs[n] and c.regs.get(n + "H") == c.regs[n] + 1]
    for n in c.regs:
        if n not in words:
            out.append("%s\tVAR\tBYTE EXT" % n)
    for n in words:
        out.append("%s\tVAR\tWORD EXT" % n)
    return "\n".join(out) + "\n"


def Settings(c, pairs):
    """The settings of pairs (name, value) that the part has, first value
    of a name only."""
    out, seen = [], set()
    for name, value in pairs:
        if name not in seen and value in c.config.get(name, ()):
            out.append("%s = %s" % (name, value))
            seen.add(name)
    return out


def OscSettings(c, tier, values):
    osc = "FOSC" if "FOSC" in c.config else "OSC"
    pick = [v for v in values if v in c.config.get(osc, ())][:1]
    if not pick:
        sys.exit("gen_chips: %s: no oscillator setting among %s" % (c.name, values))
    out = ["%s = %s" % (osc, pick[0])]
    if pick[0] == "PRI":
        out += Settings(c, [("POSCMD", v) for v in POSCMD[tier]])
    return out


def WriteConfig(c):
    slow, medium, fast = (OscSettings(c, "slow", OSC_SLOW), OscSettings(c, "medium", OSC_MEDIUM),
                          OscSettings(c, "fast", OSC_FAST))
    out = ["; Configuration: the oscillator by DEFINE OSC (XT up to 4 MHz, HS above;",
           "; HS medium power up to 16 MHz where the part has it), the rest fixed.",
           "; The library invokes KZCONFIG once, after KZ_OSC is known.",
           "KZCONFIG\tmacro"]
    if medium != fast:
        out += ["\tif KZ_OSC <= 4", "\tCONFIG\t%s" % ", ".join(slow),
                "\telse", "\tif KZ_OSC <= 16", "\tCONFIG\t%s" % ", ".join(medium),
                "\telse", "\tCONFIG\t%s" % ", ".join(fast), "\tendif", "\tendif"]
    elif slow != fast:
        out += ["\tif KZ_OSC <= 4", "\tCONFIG\t%s" % ", ".join(slow),
                "\telse", "\tCONFIG\t%s" % ", ".join(fast), "\tendif"]
    else:
        out += ["\tCONFIG\t%s" % ", ".join(fast)]
    fixed = Settings(c, CONFIG_FIXED)
    for i in range(0, len(fixed), 4):
        out.append("\tCONFIG\t%s" % ", ".join(fixed[i:i + 4]))
    out.append("\tendm")
    return out


def WriteInit(c):
    """KZINITMORE: the start-up settings; an SFR outside the access bank is
    written with BSR pointing at its bank, and BSR is 0 again at the end."""
    out = ["", "; Start-up settings: analog inputs and comparators off.  Ends with BSR 0.",
           "KZ_INIT_MORE\tEQU\t1",
           "KZINITMORE\tmacro"]
    bank = None
    for reg, v in c.init:
        a = "ACCESS"
        if c.Banked(reg):
            if bank != c.regs[reg] >> 8:
                bank = c.regs[reg] >> 8
                out.append("\tmovlb\t0x%X" % bank)
            a = "BANKED"
        if v == 0:
            out.append("\tclrf\t%s, %s" % (reg, a))
        else:
            out += ["\tmovlw\t0x%02X" % v, "\tmovwf\t%s, %s" % (reg, a)]
    if bank is not None:
        out.append("\tmovlb\t0")
    out.append("\tendm")
    return out


def WriteInc(c):
    lo, hi = c.access
    out = ["; %s assembler definitions for the KZL runtime library KZLPIC18." % Title(c),
           "; Generated by tools/gen_chips.py from gputils' data.",
           "\tNOLIST",
           "\tPROCESSOR %s" % c.name.lower(),
           "\tRADIX DEC",
           "\tINCLUDE \"%s.inc\"" % c.header,
           "\tERRORLEVEL -302, -1301\t; banked operands; the access bit gpasm chose",
           ""]
    out += WriteConfig(c)
    out += ["",
            "; What the library needs to know of the chip.",
            "KZ_CODE_END\tEQU\t0x%05X\t; last program memory byte" % (c.code - 1),
            "KZ_ACCESS_HI\tEQU\t0x%02X\t; access RAM 0x%02X-0x%02X" % (hi, lo, hi),
            "KZ_ACCESS_SFR\tEQU\t0x%03X\t; first SFR of the access bank" % c.sfr,
            "KZ_EESIZE\tEQU\t%d\t; data EEPROM bytes" % c.eeprom,
            "KZ_PINHI\tEQU\t%s\t; port of pins 8-15" % c.pinhi]
    if c.eeprom:
        out += ["EEPROM_START\tEQU\t0x%06X\t; data EEPROM image address" % c.eestart,
                "EEPROM_END\tEQU\t0x%06X" % (c.eestart + c.eeprom - 1)]
    if c.init:
        out += WriteInit(c)
    out += ["\tLIST", ""]
    return "\n".join(out)


def Size(n):
    return "%dK" % (n // 1024) if n % 1024 == 0 else "%d" % n


def ChipTable(chips, skipped):
    out = ["| Chip | Access RAM | RAM banks | EEPROM | Program bytes | Pins 0-7 / 8-15 (port bits) | gpsim model |",
           "|---|---|---|---|---|---|---|"]
    for c in chips:
        ram = ", ".join("%d: $%03X-$%03X" % (b, lo, hi) for b, (lo, hi) in c.banks)
        ee = "%d bytes" % c.eeprom if c.eeprom else "none"
        pins = "%s %s / %s %s" % (c.pinlo, c.PortBits(c.pinlo), c.pinhi, c.PortBits(c.pinhi))
        out.append("| %s | $%02X-$%02X | %s | %s | %s | %s | %s |"
                   % (c.name, c.access[0], c.access[1], ram, ee, Size(c.code), pins,
                      "p" + c.sim if c.sim else "-"))
    out += ["", "PIC18 parts gputils knows that have no chip file: %s (%s)."
            % (", ".join(skipped), SKIP_REASON)]
    return "\n".join(out) + "\n"


TABLE_BEGIN = "<!-- PIC18 chip table: generated by tools/gen_chips.py -->\n"
TABLE_END = "<!-- end of PIC18 chip table -->\n"


def Write(root, data, readme):
    """Writes the PIC18 chip files into root and returns readme (the text of
    runtime/README.md) with the PIC18 chip table between its markers."""
    names, skipped = Parts(data)
    chips = [Chip(n, data) for n in names]
    for c in chips:
        with open(os.path.join(root, c.name + ".BAS"), "w") as f:
            f.write(WriteBas(c))
        with open(os.path.join(root, c.name + ".INC"), "w") as f:
            f.write(WriteInc(c))
    a, b = readme.find(TABLE_BEGIN), readme.find(TABLE_END)
    if a < 0 or b < a:
        sys.exit("gen_chips: the PIC18 chip table markers are missing in runtime/README.md")
    return readme[:a + len(TABLE_BEGIN)] + ChipTable(chips, skipped) + readme[b:]
