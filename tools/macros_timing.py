"""Macro modules of the timing family of KZLPIC14 (pulses, sound, PWM, A/D, buttons, program memory, debug hooks).

Called by tools/gen_macros.py with its MacroFile; the routines the modules
use are in runtime/KZLTIM14.LIB, which also holds the helper macros (KZT_...)
named here.
"""
import itertools
from macro_operands import PARAM, VALUES, VARS, Arg, Load, Store


# Kind numbers of an operand noted by a command's first primitives (KZT_LOAD).
KINDS = {"C": 0, "B": 1, "W": 2, "T": 3}


def Pin(letter, name):
    """Lines that set up pin operand `name` (FSR, KZR3), and the routines they use."""
    if letter == "T":
        return ["\tKZT_PINT\t%s" % Arg(letter, name)], ()
    if letter == "C":
        return ["\tKZT_PINC\t%s" % Arg(letter, name)], ()
    return [Load(letter, name, "KZR1"), "\tKZT_PINV"], ("PINPTR",)


def Note(slot, letter, name):
    """Assembler lines noting operand `name` for a command's last primitive."""
    bit = PARAM + name + "b" if letter == "T" else "0"
    val = PARAM + name + ("r" if letter == "T" else "")
    return ["KZT_K%s\tset\t%d" % (slot, KINDS[letter]), "KZT_V%s\tset\t%s" % (slot, val),
            "KZT_B%s\tset\t%s" % (slot, bit)]


def Noted(slot, reg):
    return "\tKZT_LOAD\tKZT_K%s, KZT_V%s, KZT_B%s, %s" % (slot, slot, slot, reg)


NOTED_PIN = "\tKZT_PIN\tKZT_K%s, KZT_V%s, KZT_B%s"


# Chips the library names in its errors (gpasm defines __<chip>).
CHIPS = ("16F84A", "16F84", "16F628A", "16F877A", "16F88")


def NoHardware(cmd, what):
    """Lines of one clear error naming the chip, which lacks `what`."""
    out = []
    for chip in CHIPS:
        out += ["\tifdef\t__%s" % chip,
                '\terror\t"%s is not available: the %s has no %s"' % (cmd, chip, what), "\telse"]
    out.append('\terror\t"%s is not available: this chip has no %s"' % (cmd, what))
    return out + ["\tendif"] * len(CHIPS)


def Needs(sym, cmd, what):
    """Lines that stop the assembly with one clear error when the chip lacks `sym`."""
    return ["\tifndef\t%s" % sym] + NoHardware(cmd, what) + ["\telse"]


def EndNeeds():
    return ["\tendif"]


# Commands of a pin, a value and a result: routine, KZ_USE name.
PIN_VALUE_RESULT = {
    "PULSIN": ("KZT_PULSIN", "TPULSIN"),
    "RCTIME": ("KZT_RCTIME", "TRCTIME"),
    "COUNT": ("KZT_COUNT", "TCOUNT"),
    "POT": ("KZT_POT", "TPOT"),
}


def Pulses(mf):
    for p, v in itertools.product(VALUES, VALUES):
        lines, uses = Pin(p, "P")
        mf.Module("PULSOUT?%s%s" % (p, v), p + v, ["P", "V"],
                  lines + [Load(v, "V", "KZR1"), "\tKZCALL\tKZT_PULSOUT"], uses + ("TPULSOUT",))
    for name, (routine, use) in PIN_VALUE_RESULT.items():
        for p, v, d in itertools.product(VALUES, VALUES, VARS):
            lines, uses = Pin(p, "P")
            mf.Module("%s?%s%s%s" % (name, p, v, d), p + v + d, ["P", "V", "D"],
                      lines + [Load(v, "V", "KZR1"), "\tKZCALL\t" + routine, Store(d, "KZR0", "D")],
                      uses + (use,))
    for p, d, c in itertools.product(VALUES, VALUES, VALUES):
        lines, uses = Pin(p, "P")
        mf.Module("PWM?%s%s%s" % (p, d, c), p + d + c, ["P", "D", "N"],
                  lines + [Load(c, "N", "KZR0"), Load(d, "D", "KZR1"), "\tKZCALL\tKZT_PWM"],
                  uses + ("TPWM",))


def Hpwm(mf):
    # Timer 2 and the CCP module are set up from the constant frequency at
    # assembly time; a variable duty is scaled at run time.
    for c, d, f in itertools.product(VALUES, VALUES, VALUES):
        if c != "C" or f != "C":
            body = [Load(d, "D", "KZKEY"), Load(f, "F", "KZR1"), Load(c, "C", "KZR3"),
                    "\tKZCALL\tKZT_HPWMV"]
            uses = ("THPWMV",)
        elif d == "C":
            body, uses = ["\tKZT_HPWM\tkpC, kpF, kpD, 0"], ()
        else:
            body, uses = [Load(d, "D", "KZR0"), "\tKZT_HPWM\tkpC, kpF, 0, 1"], ("MUL",)
        body = Needs("CCP1CON", "HPWM", "CCP module") + body + EndNeeds()
        mf.Module("HPWM?%s%s%s" % (c, d, f), c + d + f, ["C", "D", "F"], body, uses)


def Analog(mf):
    for c, d in itertools.product(VALUES, VARS):
        mf.Module("ADCIN?%s%s" % (c, d), c + d, ["C", "D"],
                  Needs("ADCON0", "ADCIN", "A/D converter")
                  + [Load(c, "C", "KZR1"), "\tKZCALL\tKZT_ADCIN", Store(d, "KZR0", "D")]
                  + EndNeeds(),
                  ("TADCIN",))


def CodeMemory(mf):
    for name in ("READCODE", "PEEKCODE"):
        for a, d in itertools.product(VALUES, VARS):
            mf.Module("%s?%s%s" % (name, a, d), a + d, ["A", "D"],
                      Needs("EEPGD", name, "program memory access")
                      + [Load(a, "A", "KZR1"), "\tKZCALL\tKZT_CREAD", Store(d, "KZR0", "D")]
                      + EndNeeds(),
                      ("TCREAD",))
    for a, v in itertools.product(VALUES, VALUES):
        mf.Module("WRITECODE?%s%s" % (a, v), a + v, ["A", "V"],
                  Needs("EEPGD", "WRITECODE", "program memory access")
                  + [Load(v, "V", "KZR0"), Load(a, "A", "KZR1"), "\tKZCALL\tKZT_CWRITE"]
                  + EndNeeds(),
                  ("TCWRITE",))
    for a in VALUES:
        mf.Module("ERASECODE?" + a, a, ["A"],
                  Needs("EEPGD", "ERASECODE", "program memory access")
                  + [Load(a, "A", "KZR1"), "\tKZCALL\tKZT_CERASE"] + EndNeeds(), ("TCERASE",))
    # POKECODE places its constants (the parser takes nothing else) in the
    # program memory image.
    mf.Module("POKECODE?C", "C", ["V"], ["\tKZT_POKE\tkpV"])


def Button(mf):
    for name, slot in (("BUTTONPIN", "BP"), ("BUTTONDS", "BD"), ("BUTTONDEL", "BL"),
                       ("BUTTONRATE", "BR"), ("BUTTONTS", "BT")):
        for a in VALUES:
            mf.Module("%s?%s" % (name, a), a, ["A"], Note(slot, a, "A"))
    for v in "BW":
        # The pin first: its set-up uses KZR1.
        body = [NOTED_PIN % ("BP", "BP", "BP"), Noted("BD", "KZR0"), Noted("BL", "KZR1"),
                Noted("BR", "KZR2"), Noted("BT", "KZPROD"), Load(v, "V", "KZKEY"),
                "\tKZCALL\tKZT_BUTTON", Store(v, "KZKEY", "V"), "\tKZST?L\tKZR0, kpL"]
        mf.Module("BUTTON?%sL" % v, v + "L", ["V", "L"], body, ("PINPTR", "TBUTTON"))


# Phase steps of FREQOUT: f * KZT_KF / 256 by KZ_MUL, left in KZPROD + 1.
def PhaseStep(letter, name):
    return [Load(letter, name, "KZR0"), "\tKZLD?C\tKZT_KF, KZR1", "\tKZCALL\tKZ_MUL"]


def Tones(mf):
    for name, slot in (("FREQOUTPIN", "FP"), ("FREQOUTTIME", "FT"), ("SOUNDPIN", "SP"),
                       ("DTMFPIN", "DP"), ("DTMFONTIME", "DN"), ("DTMFOFFTIME", "DF")):
        for a in VALUES:
            mf.Module("%s?%s" % (name, a), a, ["A"], Note(slot, a, "A"))
    for a, b in [(a, None) for a in VALUES] + list(itertools.product(VALUES, VALUES)):
        body = PhaseStep(b or a, "B" if b else "A")
        body += ["\tmovf\tKZPROD + 1, W", "\tmovwf\tKZR2", "\tmovf\tKZPROD + 2, W",
                 "\tmovwf\tKZR2 + 1"]
        if b:
            body += PhaseStep(a, "A")
        body += ["\tmovf\tKZPROD + 1, W", "\tmovwf\tKZKEY", "\tmovf\tKZPROD + 2, W",
                 "\tmovwf\tKZKEY + 1", NOTED_PIN % ("FP", "FP", "FP"),
                 "\tmovf\tKZKEY, W", "\tmovwf\tKZR0", "\tmovf\tKZKEY + 1, W", "\tmovwf\tKZR0 + 1",
                 "\tmovf\tKZR2, W", "\tmovwf\tKZR1", "\tmovf\tKZR2 + 1, W", "\tmovwf\tKZR1 + 1",
                 Noted("FT", "KZKEY"), "\tKZCALL\tKZT_TONE"]
        letters, names = (a + b, ["A", "B"]) if b else (a, ["A"])
        mf.Module("FREQOUT?" + letters, letters, names, body, ("PINPTR", "TTONE", "MUL"))
    for n, d in itertools.product(VALUES, VALUES):
        body = [NOTED_PIN % ("SP", "SP", "SP"), Load(n, "N", "KZR0"), Load(d, "D", "KZR1"),
                "\tKZCALL\tKZT_SOUND"]
        mf.Module("SOUND?%s%s" % (n, d), n + d, ["N", "D"], body, ("PINPTR", "TSOUND"))
    for t in VALUES:
        body = [NOTED_PIN % ("DP", "DP", "DP"), Noted("DN", "KZKEY"), Load(t, "T", "KZR0"),
                "\tKZCALL\tKZT_DTMF", Noted("DF", "KZR1"), "\tKZCALL\tKZ_PAUSE"]
        mf.Module("DTMFOUT?" + t, t, ["T"], body, ("PINPTR", "TDTMF"))


def Usb(mf):
    mf.Module("USBINIT?", "", [], NoHardware("USBINIT", "USB module"))
    for a, c in itertools.product(VALUES, VARS):
        mf.Module("USBIN?%sB%sL" % (a, c), a + "B" + c + "L", ["A", "B", "C", "L"],
                  NoHardware("USBIN", "USB module"))
    for a, c in itertools.product(VALUES, VALUES):
        mf.Module("USBOUT?%sB%sL" % (a, c), a + "B" + c + "L", ["A", "B", "C", "L"],
                  NoHardware("USBOUT", "USB module"))


def Modules(mf):
    Pulses(mf)
    Hpwm(mf)
    Analog(mf)
    CodeMemory(mf)
    Button(mf)
    Tones(mf)
    Usb(mf)
