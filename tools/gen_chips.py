#!/usr/bin/env python3
"""Writes the chip files runtime/NAME.BAS and runtime/NAME.INC of every
14-bit-core flash PIC that gputils describes, and the chip table of
runtime/README.md.

Everything a chip file says comes from gputils' own description of the part:
the processor header (header/pNAME.inc: register names and addresses,
configuration options) and the linker script (lkr/NAME_g.lkr: RAM banks and
their mirrors, code pages, the data EEPROM).  What that data does not say --
which value turns a part's analog inputs off, which internal oscillator
setting gives which clock -- sits in the small tables below, by family.

Run from the repository root: tools/gen_chips.py [output directory]
(the output directory defaults to runtime/; README.md is written there as a
copy of runtime/README.md with the chip table between its markers replaced).
"""
import os
import re
import shutil
import sys

import chips_pic18

# ------------------------------------------------------------ family tables

# gpsim 0.31 device models ("processor list" of gpsim -i): the 14-bit parts.
# A part is simulated by the model of its own name; SIM_ALIAS names a model
# of the same core for parts gpsim lacks.
GPSIM_MODELS = set("""
10f320 10lf320 10f322 10lf322 12f629 12f675 12f683 16f73 16f74 16f716 16f83
16f84 16f87 16f88 16f882 16f883 16f884 16f886 16f887 16f627 16f627a 16f628
16f628a 16f630 16f631 16f648a 16f676 16f677 16f684 16f685 16f687 16f689
16f690 16f818 16f819 16f871 16f873 16f874 16f876 16f877 16f873a 16f874a
16f876a 16f877a 16f913 16f914 16f916 16f917
12f1822 12f1840 16f1503 16f1705 16f1709 16f1788 16f1823 16f1825
""".split())
SIM_ALIAS = {
    "16F84A": "16f84",
    # gpsim's own p16f689 has the 128 bytes of RAM of the 16F687; the 16F690
    # model has the 16F689's memory map (and a CCP module more).
    "16F689": "16f690",
}

# ADCON1 value that makes every analog input digital, for the parts whose
# ADCON1 selects the analog pins (its PCFG bits).  Most: PCFG = 011x.  The
# 16F7x7 parts count PCFG the other way: 1111 is all digital.
ADCON1_DIGITAL = {"16F737": 0x0F, "16F747": 0x0F, "16F767": 0x0F, "16F777": 0x0F}
ADCON1_DIGITAL_DEFAULT = 6

# Comparators off (CM = 111) where a CMCON / CMCON0 register has the mode
# bits; CM1CON0/CM2CON0 parts start with their comparators off.
COMPARATOR_OFF = {"CMCON": 7, "CMCON0": 7}

# Parts without a crystal oscillator run from the internal one: the OSCCON
# value for each clock (MHz) that DEFINE OSC may name.
INTOSC = {
    "10F320": {1: 0x30, 2: 0x40, 4: 0x50, 8: 0x60, 16: 0x70},
    "10F322": {1: 0x30, 2: 0x40, 4: 0x50, 8: 0x60, 16: 0x70},
    "12F752": {4: 0x10, 8: 0x20},
    "16F753": {4: 0x10, 8: 0x20},
    "16F720": {2: 0x00, 4: 0x10, 8: 0x20, 16: 0x30},
    "16F721": {2: 0x00, 4: 0x10, 8: 0x20, 16: 0x30},
}

# Configuration options, by what they do: the first name the header knows
# of each list is taken.  The clock option is chosen separately.
CONFIG_CHOICES = [
    ["_WDT_OFF", "_WDTE_OFF"],                 # watchdog off
    ["_PWRTE_ON"],                             # power-up timer on
    ["_CP_OFF"],                               # no code protection
    ["_LVP_OFF"],                              # low-voltage programming off
    ["_BOREN_OFF", "_BODEN_OFF", "_BOR_OFF"],  # brown-out reset off
    ["_MCLRE_ON"],                             # MCLR pin resets
    ["_IESO_OFF"],                             # no clock switch-over
    ["_FCMEN_OFF"],                            # no fail-safe clock monitor
]
CONFIG_XT = ["_XT_OSC", "_FOSC_XT"]
CONFIG_HS = ["_HS_OSC", "_FOSC_HS"]
CONFIG_INTOSC = ["_INTRC_OSC_NOCLKOUT", "_FOSC_INTOSCIO", "_FOSC_INTOSC", "_FOSC0_INT"]

# gputils 1.4.0 gives the 16F873(A)/874(A) the linker script RAM of the
# 16F876/877 (368 bytes), while they have 192 (gpasm's own BADRAM of their
# headers agrees): their RAM is that of the 16F73/74, which share the map.
RAM_AS = {"16F873": "16f73", "16F873A": "16f73", "16F874": "16f74", "16F874A": "16f74"}

# The enhanced mid-range core (12F1xxx, 16F1xxx) runs from its internal
# oscillator at the clocks that oscillator makes: OSCCON's IRCF bits (6-3)
# for each clock in MHz; 32 MHz is 8 MHz through the 4x PLL (SPLLEN, bit 7)
# on the parts that have one.  Other clocks take a crystal (XT up to 4 MHz,
# HS above) where the part can run one.
ENH_INTOSC = {1: 0x58, 2: 0x60, 4: 0x68, 8: 0x70, 16: 0x78}
ENH_INTOSC_PLL = {32: 0xF0}

# Options of the enhanced core's words beyond CONFIG_CHOICES: the PLL is
# switched by the program (SPLLEN), not by the configuration; no clock out
# on the oscillator pin; a stack overflow resets.
ENH_CONFIG_CHOICES = [["_PLLEN_OFF"], ["_CLKOUTEN_OFF"], ["_STVREN_ON"]]

# Parts gputils knows that are left out, and why.
_TEN = ("one RAM bank with the TRIS registers beside the ports in it, where the "
        "library's pin code expects them 0x80 above the port")
_NEWOSC = ("the newer oscillator module (OSCCON1/OSCFRQ, FEXTOSC/RSTOSC configuration), "
           "which the enhanced parts' tables here do not describe")
SKIPPED = {"10F320": _TEN, "10F322": _TEN, "10LF320": _TEN, "10LF322": _TEN,
           "16LF18313": _NEWOSC, "16LF18323": _NEWOSC}


# ------------------------------------------------------------ gputils data

def GputilsData():
    """The gputils data directory (holding header/ and lkr/)."""
    gpasm = shutil.which("gpasm")
    places = ["/usr/share/gputils", "/usr/local/share/gputils"]
    if gpasm:
        places.insert(0, os.path.join(os.path.dirname(os.path.realpath(gpasm)),
                                      "..", "share", "gputils"))
    for p in places:
        if os.path.isdir(os.path.join(p, "header")) and os.path.isdir(os.path.join(p, "lkr")):
            return os.path.normpath(p)
    sys.exit("gen_chips: gputils' header/ and lkr/ folders not found")


def ReadHeader(path):
    """Registers (name -> address, in header order), configuration options
    (word name -> set of option names) and every name a processor header
    defines."""
    regs, config, names = {}, {}, set()
    part, word = "", None
    for line in open(path, encoding="latin-1"):
        if line.startswith(";----- Register Files"):
            part = "regs"
            continue
        if part == "regs" and re.match(r";-----\s*\w+ Bits", line):
            part = ""
        m = re.match(r";----- (CONFIG\d?) Options", line)
        if m:
            part, word = "config", "_" + m.group(1)
            config[word] = set()
            continue
        if part == "config" and line.startswith(";-----"):
            part = ""
        m = re.match(r"(\w+)\s+EQU\s+H'([0-9A-Fa-f]+)'", line)
        if not m:
            continue
        names.add(m.group(1))
        if part == "regs":
            regs[m.group(1)] = int(m.group(2), 16)
        elif part == "config":
            config[word].add(m.group(1))
    return regs, config, names


def ReadLinkerScript(path):
    """Code pages, RAM ranges and the EEPROM range of a linker script.
    RAM: (kind, name, start, end, protected) of every DATABANK and SHAREBANK."""
    pages, ram, eeprom = [], [], None
    for line in open(path, encoding="latin-1"):
        m = re.match(r"(CODEPAGE|DATABANK|SHAREBANK)\s+NAME=(\S+)\s+START=(0x[0-9A-Fa-f]+)"
                     r"\s+END=(0x[0-9A-Fa-f]+)\s*(PROTECTED)?", line)
        if not m:
            continue
        kind, name = m.group(1), m.group(2)
        lo, hi, prot = int(m.group(3), 16), int(m.group(4), 16), bool(m.group(5))
        if kind == "CODEPAGE":
            if name == "eedata":
                eeprom = (lo, hi)
            elif lo < 0x2000 and not prot:
                pages.append((lo, hi))
        elif not name.startswith("sfr"):
            ram.append((kind, name, lo, hi, prot))
    return pages, ram, eeprom


def EnhancedParts(data):
    """Names (upper case, as in -p) of the enhanced mid-range parts: the
    14-bit parts whose header has the BSR register (12F1xxx, 16F1xxx and
    their LF twins)."""
    names = []
    for f in sorted(os.listdir(os.path.join(data, "header"))):
        m = re.match(r"p(1[26](?:f|lf)1\w+)\.inc$", f)
        if not m:
            continue
        text = open(os.path.join(data, "header", f), encoding="latin-1").read()
        if not re.search(r"^BSR\s", text, re.M) or not re.search(r"^PCLATH\s", text, re.M):
            continue
        if not os.path.exists(os.path.join(data, "lkr", m.group(1) + "_g.lkr")):
            continue
        names.append(m.group(1).upper())
    return names


def ClassicParts(data):
    """Names (upper case, as in -p) of the 14-bit flash parts without the
    enhanced core's BSR: 10F32x, 12F6xx, 16F6xx-9xx and their LF/HV twins."""
    names = []
    for f in sorted(os.listdir(os.path.join(data, "header"))):
        m = re.match(r"p(1[026](?:f|lf|hv)\d{2,3}a?)\.inc$", f)
        if not m:
            continue
        text = open(os.path.join(data, "header", f), encoding="latin-1").read()
        if not re.search(r"^PCLATH\s", text, re.M) or re.search(r"^BSR\s", text, re.M):
            continue   # the 12-bit baseline core has no PCLATH
        if not os.path.exists(os.path.join(data, "lkr", m.group(1) + "_g.lkr")):
            continue
        names.append(m.group(1).upper())
    return names


# ------------------------------------------------------------ chip model

def enhanced_common(c, ranges):
    """Whether the enhanced core's common RAM ($70-$7F, seen from every bank)
    is missing from a linker script's free RAM: some scripts leave it out or
    mark it protected, but every part of the core has it."""
    return c.enhanced and not any(lo <= 0x70 and 0x7F <= hi for lo, hi in ranges)


class Chip:
    """What the chip files say of one part, derived from its gputils data."""

    def __init__(self, name, data, enhanced=False):
        self.name = name
        low = name.lower()
        self.enhanced = enhanced
        self.header = "p" + low
        self.regs, self.config, self.names = ReadHeader(os.path.join(data, "header", self.header + ".inc"))
        pages, ram, eeprom = ReadLinkerScript(os.path.join(data, "lkr", low + "_g.lkr"))
        if name in RAM_AS:
            ram = ReadLinkerScript(os.path.join(data, "lkr", RAM_AS[name] + "_g.lkr"))[1]
        self.CheckRam(ram, os.path.join(data, "header", self.header + ".inc"))
        self.words = sum(hi - lo + 1 for lo, hi in pages)
        self.pages = (self.words + 2047) // 2048
        self.eeprom = eeprom[1] - eeprom[0] + 1 if eeprom and "EECON1" in self.regs else 0
        # The classic core reaches 4 banks ($000-$1FF), the enhanced one 32
        # ($000-$FFF; its linear and shadow addresses lie above).
        reach = 0x1000 if enhanced else 0x200
        top = max([a for a in self.regs.values() if a < reach] + [r[3] for r in ram])
        self.nbanks = 1 + top // 0x80
        self.Ram(ram)
        self.Pins()
        self.Init()
        self.sim = SIM_ALIAS.get(name, low if low in GPSIM_MODELS else None)

    def CheckRam(self, ram, header):
        """Stops when the linker script gives RAM that the header marks as
        unimplemented (__BADRAM): the two descriptions disagree."""
        bad = []
        for line in open(header, encoding="latin-1"):
            m = re.match(r"\s*__BADRAM\s+H'([0-9A-Fa-f]+)'(?:\s*-\s*H'([0-9A-Fa-f]+)')?", line)
            if m:
                bad.append((int(m.group(1), 16), int(m.group(2) or m.group(1), 16)))
        for kind, name, lo, hi, prot in ram:
            for blo, bhi in bad:
                if not prot and lo <= bhi and blo <= hi:
                    sys.exit("gen_chips: %s: RAM $%X-$%X of the linker script is BADRAM in the header"
                             % (self.name, lo, hi))

    wsave_ext = False   # KZWSAVE lies outside the BANK lines (the .INC places it)

    def Ram(self, ram):
        """Banks of general-purpose RAM (each given out once), the RAM seen
        from every bank, and the address of the interrupt's saved W."""
        groups = {}
        for kind, name, lo, hi, prot in ram:
            groups.setdefault((kind, name), []).append((lo, hi, prot))
        ranges = [(lo, hi) for kind, name, lo, hi, prot in ram if not prot]
        if enhanced_common(self, ranges):
            ranges.append((0x70, 0x7F))
        self.unbanked = None
        for (kind, name), entries in groups.items():
            if kind == "SHAREBANK" and len(entries) == self.nbanks and not all(e[2] for e in entries):
                lo, hi = [(lo, hi) for lo, hi, prot in entries if not prot][0]
                self.unbanked = (lo & 0x7F, hi & 0x7F)
        if self.enhanced:
            self.unbanked = (0x70, 0x7F)   # the core's common RAM
        if self.nbanks == 1:
            lo, hi = min(r[0] for r in ranges), max(r[1] for r in ranges)
            self.unbanked = (lo, hi)
        # Ranges of one bank that touch become one BANK line.
        banks = {}
        for lo, hi in sorted(ranges):
            b = lo >> 7
            if b in banks and banks[b][1] + 1 == lo:
                banks[b] = (banks[b][0], hi)
            elif b in banks and self.enhanced and (lo & 0x7F) == self.unbanked[0]:
                # Small enhanced parts: the common RAM lies apart from bank
                # 0's own RAM; it is left to the library (KZWSAVE, which the
                # .INC places there).
                self.wsave_ext = True
                continue
            elif b in banks:
                sys.exit("gen_chips: %s has two RAM ranges in bank %d" % (self.name, b))
            else:
                banks[b] = (lo, hi)
        if self.unbanked:
            self.wsave = self.unbanked[1]
        else:
            # No RAM is seen from every bank, but the upper banks mirror the
            # lower ones: the same offset is kept free in every bank, so
            # the interrupt entry finds its W whichever bank is selected.
            # The allocator places KZWSAVE in bank 0.
            off = min(hi & 0x7F for lo, hi in banks.values())
            for b, (lo, hi) in banks.items():
                if b > 0 and (hi & 0x7F) == off:
                    banks[b] = (lo, hi - 1)
            self.wsave = off
            self.unbanked = (0x80, 0x7F)   # an empty range
        self.banks = sorted(banks.items())

    def Pins(self):
        """Pins 0-7 and 8-15: PORTB and PORTC (or PORTA); parts without
        PORTB take GPIO or PORTA for 0-7 and PORTC (or the same port) for 8-15."""
        r = self.regs
        if "PORTB" in r:
            self.pinlo = "PORTB"
            self.pinhi = "PORTC" if "PORTC" in r else "PORTA"
        else:
            self.pinlo = "GPIO" if "GPIO" in r else "PORTA"
            self.pinhi = "PORTC" if "PORTC" in r else self.pinlo
        self.trislo = "TRISIO" if self.pinlo == "GPIO" else "TRIS" + self.pinlo[4]

    def PortBits(self, port):
        """The bits a port has, from the header's pin names (RB4, GP2 ...),
        as text: "0-7", "4-7", "0-3, 5"."""
        pre = "GP" if port == "GPIO" else "R" + port[4]
        bits = [n for n in range(8) if "%s%d" % (pre, n) in self.names]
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
        """Start-up register settings: analog inputs and comparators off,
        the internal oscillator's clock."""
        r = self.regs
        self.init = []
        if "PCFG0" in self.names:
            self.init.append(("ADCON1", ADCON1_DIGITAL.get(self.name, ADCON1_DIGITAL_DEFAULT)))
        for reg in r:
            if re.fullmatch(r"ANSEL[A-Z0-9]?", reg) and reg not in [x for x, _ in self.init]:
                self.init.append((reg, 0))
        for reg, v in COMPARATOR_OFF.items():
            if reg in r:
                self.init.append((reg, v))
        self.intosc = INTOSC.get(self.Family())
        if self.enhanced:
            self.intosc = dict(ENH_INTOSC)
            if "SPLLEN" in self.names:
                self.intosc.update(ENH_INTOSC_PLL)

    def Family(self):
        """The name of the F part an LF or HV part is a twin of."""
        return re.sub(r"^(1[026])(LF|HV)", r"\1F", self.name)


# ------------------------------------------------------------ output

def Title(c):
    return "PIC" + c.name


def WriteBas(c):
    core = "enhanced 14-bit core" if c.enhanced else "14-bit core"
    out = ["' %s definitions for the KZL compiler (%s, KZLPIC14 library)." % (Title(c), core),
           "' Read ahead of every program compiled for this chip.  Generated by",
           "' tools/gen_chips.py from gputils' %s.inc and %s_g.lkr." % (c.header, c.name.lower()),
           "' gpsim model: %s" % ("p" + c.sim if c.sim else "none"),
           "' Pins 0-7: %s" % c.PinText(),
           ""]
    for b, (lo, hi) in c.banks:
        out.append("BANK%d\t$%03X, $%03X\t' general purpose RAM" % (b, lo, hi))
    if c.eeprom:
        ee = 0xF000 if c.enhanced else 0x2100
        out.append("EEPROM\t$%04X, $%04X\t' data EEPROM image address" % (ee, ee + c.eeprom - 1))
    out += ['LIBRARY "KZLPIC14"', 'INCLUDE "KZLPIC14.BAS"', ""]
    if c.enhanced:
        out.append("' The interrupt entry notes an interrupt in bit 0 here (the core saves")
        out.append("' the registers itself); the address is seen from every bank.")
    else:
        out.append("' The interrupt entry saves W here; the address is seen from every bank.")
    out += [
            ("KZWSAVE\tVAR\tBYTE EXT" if c.wsave_ext else "KZWSAVE\tVAR\tBYTE $%02X SYSTEM" % c.wsave), "",
            "' Special function registers (addresses come from the assembler's header)."]
    words = [n for n in c.regs
             if c.regs.get(n + "L") == c.regs[n] and c.regs.get(n + "H") == c.regs[n] + 1]
    for n in c.regs:
        if n not in words:
            out.append("%s\tVAR\tBYTE EXT" % n)
    for n in words:
        out.append("%s\tVAR\tWORD EXT" % n)
    return "\n".join(out) + "\n"


def ConfigWord(c, word, osc):
    """The options of one configuration word: the clock (when it is this
    word's) and the first known name of every choice."""
    have = c.config[word]
    parts = [n for n in osc if n in have][:1]
    for choice in CONFIG_CHOICES + (ENH_CONFIG_CHOICES if c.enhanced else []):
        parts += [n for n in choice if n in have][:1]
    return " & ".join(parts)


def WriteConfigEnhanced(c):
    """Enhanced core: the internal oscillator at the clocks it makes, else a
    crystal where the part takes one (else DEFINE OSC must name one of the
    internal clocks: KZINITMORE stops the assembly)."""
    first = sorted(c.config)[0]
    crystal = any(n in c.config[first] for n in CONFIG_XT + CONFIG_HS)
    xt, hs = (CONFIG_XT, CONFIG_HS) if crystal else (CONFIG_INTOSC, CONFIG_INTOSC)
    mask = sum(1 << (mhz & 31) for mhz in c.intosc)
    out = ["; Default configuration words: the internal oscillator at the clocks it",
           "; makes (bit n of KZ_INTCLKS: n MHz, bit 0: 32 MHz), else %s."
           % ("a crystal (XT up to 4 MHz, HS above)" if crystal else "none: the part has no crystal oscillator"),
           "KZ_INTCLKS\tEQU\t0x%08X" % mask,
           "KZ_CONFIG_INT\tEQU\t%s" % ConfigWord(c, first, CONFIG_INTOSC),
           "KZ_CONFIG_XT\tEQU\t%s" % ConfigWord(c, first, xt),
           "KZ_CONFIG_HS\tEQU\t%s" % ConfigWord(c, first, hs)]
    words = sorted(c.config)
    if len(words) > 1:
        second = ConfigWord(c, words[1], [])
        if second:
            out.append("KZ_CONFIG2\tEQU\t%s" % second)
    return out, crystal


def WriteConfig(c):
    words = sorted(c.config)
    first = words[0]
    if c.intosc:
        xt = hs = CONFIG_INTOSC
        out = ["; Default configuration word: the part has no crystal oscillator, it",
               "; runs from the internal one (set to DEFINE OSC at start-up)."]
    else:
        xt, hs = CONFIG_XT, CONFIG_HS
        out = ["; Default configuration words, one for slow and one for fast crystals:",
               "; the library picks by DEFINE OSC (XT up to 4 MHz, HS above)."]
    out += ["KZ_CONFIG_XT\tEQU\t%s" % ConfigWord(c, first, xt),
            "KZ_CONFIG_HS\tEQU\t%s" % ConfigWord(c, first, hs)]
    if len(words) > 1:
        second = ConfigWord(c, words[1], [])
        if second:
            out.append("KZ_CONFIG2\tEQU\t%s" % second)
    return out


def LibraryInit(c, reg):
    """Whether the library's own start-up code writes reg: ADCON1 and
    ANSEL with bank 1 selected, CMCON in any bank."""
    return reg == "CMCON" or (reg in ("ADCON1", "ANSEL") and c.regs[reg] >> 7 == 1)


def WriteInc(c):
    ulo, uhi = c.unbanked
    out = ["; %s assembler definitions for the KZL runtime library KZLPIC14." % Title(c),
           "; Generated by tools/gen_chips.py from gputils' data.",
           "\tNOLIST",
           "\tPROCESSOR %s" % c.name.lower(),
           "\tRADIX DEC",
           "\tINCLUDE \"%s.inc\"" % c.header,
           "\tERRORLEVEL -302, -305",
           ""]
    crystal = True
    if c.enhanced:
        config, crystal = WriteConfigEnhanced(c)
        out += config
    else:
        out += WriteConfig(c)
    rp = 2 if c.nbanks > 2 else 1
    out += ["",
            "; What the library needs to know of the chip.",
            "KZ_RPBITS\tEQU\t%d\t; bank select bits used (RP0, RP1)" % rp,
            "KZ_PAGES\tEQU\t%d\t; 2K-word code pages" % c.pages,
            "KZ_IRP\t\tEQU\t%d\t; data memory beyond 0xFF (STATUS.IRP used)" % (1 if rp > 1 else 0),
            "KZ_UNBANK_LO\tEQU\t0x%02X\t; RAM seen from every bank%s"
            % (ulo, " (none)" if ulo > uhi else ""),
            "KZ_UNBANK_HI\tEQU\t0x%02X" % uhi,
            "KZ_EESIZE\tEQU\t%d\t; data EEPROM bytes" % c.eeprom,
            "KZ_PINHI\tEQU\t%s\t; port of pins 8-15" % c.pinhi]
    if c.enhanced:
        # FSR0H holds the high bits of an indirect address: as many bits
        # as the part's highest data address needs.
        hbits = ((c.nbanks * 0x80 - 1) >> 8).bit_length()
        out += ["; Enhanced mid-range core: BSR banking (movlb), FSR0H for addresses",
                "; beyond $FF, automatic context saving on interrupt, 16-level stack.",
                "KZ_ENHANCED\tEQU\t1",
                "KZ_FSRHBITS\tEQU\t%d\t; bits of FSR0H that data addresses use" % hbits,
                "FSR\t\tEQU\tFSR0L\t; the library's indirect access goes through FSR0",
                "INDF\t\tEQU\tINDF0"]
        if c.wsave_ext:
            out += ["KZWSAVE\t\tEQU\t0x%02X\t; the interrupt note, in the common RAM" % c.wsave]
        if "EEDATA" not in c.regs and "EEDATL" in c.regs:
            out += ["EEDATA\t\tEQU\tEEDATL"]
        if "EEADR" not in c.regs and "EEADRL" in c.regs:
            out += ["EEADR\t\tEQU\tEEADRL"]
    if c.pinlo != "PORTB":
        out += ["; No PORTB: pins 0-7 are %s, which the library's pin code names PORTB." % c.pinlo,
                "PORTB\t\tEQU\t%s" % c.pinlo,
                "TRISB\t\tEQU\t%s" % c.trislo]
    if "PORTA" not in c.regs:
        out += ["; No PORTA: the library's start-up code and default pins name it.",
                "PORTA\t\tEQU\t%s" % c.pinlo,
                "TRISA\t\tEQU\t%s" % c.trislo]
    more = []
    for reg, v in c.init:
        if LibraryInit(c, reg):
            out.append("KZ_INIT_%s\tEQU\t%d" % (reg, v))
        else:
            more.append((reg, v))
    if more or c.intosc:
        out += ["; Start-up settings beyond those the library makes itself.",
                "KZ_INIT_MORE\tEQU\t1",
                "KZINITMORE\tmacro"]
        for reg, v in more:
            out += ["\tKZBANK\t%s" % reg]
            out += ["\tclrf\t%s" % reg] if v == 0 else ["\tmovlw\t%d" % v, "\tmovwf\t%s" % reg]
        if c.intosc and c.enhanced:
            out += ["\tif KZ_INTCLK", "\tKZBANK\tOSCCON"]
            for i, (mhz, v) in enumerate(sorted(c.intosc.items())):
                out += ["\t%s KZ_OSC == %d" % ("if" if i == 0 else "else\n\tif", mhz),
                        "\tmovlw\t0x%02X" % v]
            out += ["\tendif"] * len(c.intosc)
            out += ["\tmovwf\tOSCCON"]
            if not crystal:
                out += ["\telse",
                        "\terror \"DEFINE OSC: the internal oscillator of this chip runs at %s MHz\""
                        % ", ".join(str(m) for m in sorted(c.intosc))]
            out += ["\tendif"]
        elif c.intosc:
            out += ["\tKZBANK\tOSCCON"]
            for i, (mhz, v) in enumerate(sorted(c.intosc.items())):
                out += ["\t%s KZ_OSC == %d" % ("if" if i == 0 else "else\n\tif", mhz),
                        "\tmovlw\t0x%02X" % v]
            out += ["\telse",
                    "\terror \"DEFINE OSC: the internal oscillator of this chip runs at %s MHz\""
                    % ", ".join(str(m) for m in sorted(c.intosc))]
            out += ["\tendif"] * len(c.intosc)
            out += ["\tmovwf\tOSCCON"]
        out.append("\tendm")
    out += ["\tLIST", ""]
    return "\n".join(out)


def Words(c):
    n = c.words
    text = "%dK" % (n // 1024) if n % 1024 == 0 else "%d" % n
    return text + " words" + (" (%d pages)" % c.pages if c.pages > 1 else "")


def ChipTable(chips):
    out = ["| Chip | RAM banks | EEPROM | Program | Pins 0-7 / 8-15 (port bits) | gpsim model |",
           "|---|---|---|---|---|---|"]
    for c in chips:
        ram = ", ".join("$%02X-$%02X" % (lo, hi) for b, (lo, hi) in c.banks)
        ee = "%d bytes" % c.eeprom if c.eeprom else "none"
        pins = "%s %s / %s %s" % (c.pinlo, c.PortBits(c.pinlo), c.pinhi, c.PortBits(c.pinhi))
        out.append("| %s | %s | %s | %s | %s | %s |"
                   % (c.name + (" (enhanced)" if c.enhanced else ""), ram, ee, Words(c), pins, "p" + c.sim if c.sim else "-"))
    out += ["", "Parts gputils knows that have no chip file:", "",
            "- the 12-bit baseline parts (10F2xx, 12F5xx, 16F5xx) and the one-time"
            " programmable C parts: other cores, or no flash;"]
    reasons = {}
    for n, why in SKIPPED.items():
        reasons.setdefault(why, []).append(n)
    out += ["- %s: %s;" % (", ".join(names), why) for why, names in reasons.items()]
    out[-1] = out[-1][:-1] + "."
    return "\n".join(out) + "\n"


TABLE_BEGIN = "<!-- chip table: generated by tools/gen_chips.py -->\n"
TABLE_END = "<!-- end of chip table -->\n"


def WriteReadme(src, chips):
    text = open(src, encoding="utf-8").read()
    a, b = text.find(TABLE_BEGIN), text.find(TABLE_END)
    if a < 0 or b < a:
        sys.exit("gen_chips: the chip table markers are missing in " + src)
    return text[:a + len(TABLE_BEGIN)] + ChipTable(chips) + text[b:]


def main():
    here = os.path.dirname(os.path.abspath(__file__))
    runtime = os.path.join(here, "..", "runtime")
    root = sys.argv[1] if len(sys.argv) > 1 else runtime
    data = GputilsData()
    chips = [Chip(n, data) for n in ClassicParts(data) if n not in SKIPPED]
    chips += [Chip(n, data, enhanced=True) for n in EnhancedParts(data) if n not in SKIPPED]
    for c in chips:
        with open(os.path.join(root, c.name + ".BAS"), "w") as f:
            f.write(WriteBas(c))
        with open(os.path.join(root, c.name + ".INC"), "w") as f:
            f.write(WriteInc(c))
    # The default chip when no -p is given: the 16F877A's own files.
    with open(os.path.join(root, "KZLPROC.BAS"), "w") as f:
        f.write("' Default chip when no -p is given: the PIC16F877A.\n"
                "INCLUDE \"16F877A.BAS\"\n")
    with open(os.path.join(root, "KZLPROC.INC"), "w") as f:
        f.write("; Default chip when no -p is given: the PIC16F877A.\n"
                "\tINCLUDE \"16F877A.INC\"\n")
    readme = WriteReadme(os.path.join(runtime, "README.md"), chips)
    readme = chips_pic18.Write(root, data, readme)   # the PIC18 parts
    with open(os.path.join(root, "README.md"), "w", encoding="utf-8") as f:
        f.write(readme)


if __name__ == "__main__":
    main()
