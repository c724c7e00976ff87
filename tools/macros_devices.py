"""Macro modules of the devices family of KZLPIC14 (device I/O: LCDOUT/LCDIN, I2CREAD/I2CWRITE, SHIFTOUT/SHIFTIN, OWOUT/OWIN, XOUT/XIN).

Called by tools/gen_macros.py with its MacroFile; the routines the modules
use are in runtime/KZLDEV14.LIB.

A command arrives as a sequence of primitives (pins, mode, then one call per
item).  What the items need from the set-up is kept in KZKEY (pin codes, with the
I2C bus state in their bit 4, and the 1-Wire mode) and KZDEV (I2C control
byte or SHIFT mode); counts of STR and REP items in KZR1, the running array
pointer of STR in KZR1 + 1.  LCDOUT is a formatted output command of the
serial family's kind (macros_serial.FormattedOutput).
"""
import itertools

import macros_serial
from macro_operands import VALUES, VARS, Load, Store



I2C_FAILED = "KZDEV, 0"        # no acknowledge: the I2C command ends
OW_ABSENT = "KZKEY + 1, 7"     # no presence pulse after a 1-Wire reset; XIN timed out


def Fail(label, flag):
    """Lines that go to label when the device routine set flag."""
    return ["\tKZBANK\tKZKEY", "\tKZPSEL\t%s" % label, "\tbtfsc\t%s" % flag, "\tgoto\t%s" % label]


def PinCode(a):
    """W = pin code of pin operand A."""
    if a == "C":
        return ["\tKZDVPIN?C\tkpA"]
    if a == "T":
        return ["\tKZDVPIN?T\tkpAr, kpAb"]
    return [Load(a, "A", "KZR1"), "\tKZDVPIN?V"]


def LowByteLoad(a):
    """W = low byte of operand A, leaving KZR0 alone."""
    if a == "C":
        return "\tmovlw\tlow (kpA)"
    if a == "T":
        return "\tKZLD?T\tkpAr, kpAb, KZR3\n\tmovf\tKZR3, W"
    return "\tKZBANK\tkpA\n\tmovf\tkpA, W"


def Pins(mf):
    # Each pin primitive stores the pin's code in KZKEY (data, 1-Wire) or
    # KZKEY + 1 (clock); the codes' bit 4 (I2C bus state) starts cleared.
    table = (("I2CDATA", "KZKEY", []),
             ("I2CCLOCK", "KZKEY + 1", ["KZ_I2CCTL\tset\t1"]),
             ("SHIFTDATA", "KZKEY", []),
             ("SHIFTCLOCK", "KZKEY + 1", []),
             ("OWPIN", "KZKEY", []),
             ("XDPIN", "KZKEY", ["\tclrf\tKZDEV"]),
             ("XZPIN", "KZKEY + 1", []))
    for name, reg, extra in table:
        for a in VALUES:
            body = PinCode(a) + ["\tKZBANK\tKZKEY", "\tmovwf\t%s" % reg] + extra
            mf.Module("%s?%s" % (name, a), a, ["A"], body)


def I2cBytes(a, final, label):
    """Send operand A (one byte, or two high first for a word or a constant
    above 255); the last byte ends the command when final."""
    check = Fail(label, I2C_FAILED) if label else []
    send = lambda last: ["\tmovlw\t%d" % last, "\tKZCALL\tKZ_I2CTX"] + check
    if a == "C":
        return ["\tif (kpA) > 0xFF", "\tKZLD?C\thigh (kpA), KZR0"] + send(0) + ["\tendif",
                "\tKZLD?C\tlow (kpA), KZR0"] + send(final)
    if a == "W":
        return [Load(a, "A", "KZR1"), "\tmovf\tKZR1 + 1, W", "\tmovwf\tKZR0"] + send(0) + \
               ["\tKZBANK\tKZR1", "\tmovf\tKZR1, W", "\tmovwf\tKZR0"] + send(final)
    return [Load(a, "A", "KZR0")] + send(final)


def I2c(mf):
    uses = ("I2C",)
    for a, lab in itertools.product(VALUES, ("", "L")):
        for name, final in (("I2CWRITE", 0), ("I2CWRITES", 1)):
            label = "kpL" if lab else None
            # The first I2CWRITE of a command carries the control byte: it is
            # kept for the start of the write and of the read phase.
            body = ["\tif KZ_I2CCTL", Load(a, "A", "KZR0"), "\tmovf\tKZR0, W", "\tandlw\t0xFE",
                    "\tmovwf\tKZDEV",
                    "KZ_I2CCTL\tset\t0", "\telse"] + I2cBytes(a, final, label) + ["\tendif"]
            mf.Module("%s?%s%s" % (name, a, lab), a + lab, ["A", "L"][:1 + len(lab)], body, uses)
    for v, lab in itertools.product(VARS, ("", "L")):
        for name, final in (("I2CREAD", 0), ("I2CREADS", 1)):
            check = Fail("kpL", I2C_FAILED) if lab else []
            body = ["\tlocal\tkzskip"]
            if v == "W":
                body += ["\tmovlw\t0", "\tKZCALL\tKZ_I2CRX"] + check + \
                        ["\tmovf\tKZR0, W", "\tmovwf\tKZR1 + 1", "\tmovlw\t%d" % final,
                         "\tKZCALL\tKZ_I2CRX"] + check + ["\tmovf\tKZR0, W", "\tmovwf\tKZR1"]
                res = "KZR1"
            else:
                body += ["\tmovlw\t%d" % final, "\tKZCALL\tKZ_I2CRX"] + check
                res = "KZR0"
            # A failed command leaves the variable alone.
            body += ["\tKZPSEL\tkzskip", "\tbtfsc\t" + I2C_FAILED, "\tgoto\tkzskip",
                     Store(v, res, "A"), "kzskip", "KZ_BANK\tset\t-1"]
            mf.Module("%s?%s%s" % (name, v, lab), v + lab, ["A", "L"][:1 + len(lab)], body, uses)
    for a in VALUES:
        mf.Module("I2CCOUNT?" + a, a, ["A"], [Load(a, "A", "KZR1")])
    for (name, read, final), r, lab in itertools.product(
            (("I2CWRITESTR", False, 0), ("I2CWRITESTRS", False, 1),
             ("I2CREADSTR", True, 0), ("I2CREADSTRS", True, 1)), "BW", ("", "L")):
        mf.Module("%s?%s%s" % (name, r, lab), r + lab, ["A", "L"][:1 + len(lab)],
                  I2cString(r, read, final, "kpL" if lab else None), uses)


def StrLoop(r, each, after=()):
    """Loop over KZR1 (low byte) elements of array kpA, the element's address
    in KZR1 + 1 and FSR when `each' runs; `each' may leave for kzdone."""
    return (["\tlocal\tkzloop, kzdone", "\tmovlw\tlow (kpA)", "\tKZBANK\tKZR1", "\tmovwf\tKZR1 + 1",
             "kzloop", "KZ_BANK\tset\t-1", "\tKZBANK\tKZR1", "\tmovf\tKZR1, W", "\tKZPSEL\tkzdone",
             "\tbtfsc\tSTATUS, Z", "\tgoto\tkzdone"] + each +
            ["\tKZBANK\tKZR1", "\tincf\tKZR1 + 1, F"] + (["\tincf\tKZR1 + 1, F"] if r == "W" else []) +
            ["\tdecf\tKZR1, F", "\tKZGOTO\tkzloop", "kzdone", "KZ_BANK\tset\t-1"] + list(after))


def Element(offset=0):
    return ["\tKZBANK\tKZR1", "\tmovf\tKZR1 + 1, W"] + (["\taddlw\t%d" % offset] if offset else []) + \
           ["\tmovwf\tFSR", "\tKZIRP\tkpA"]


def I2cString(r, read, final, label):
    check = Fail(label, I2C_FAILED) if label else []
    # W = 1 for the last byte of a final STR item: the count is down to 1.
    last = (["\tKZBANK\tKZR1", "\tdecf\tKZR1, W", "\tmovlw\t0", "\tbtfsc\tSTATUS, Z", "\tmovlw\t1"]
            if final else ["\tmovlw\t0"])
    each = []
    if read:
        stop = Fail("kzdone", I2C_FAILED)
        if r == "W":
            each += ["\tmovlw\t0", "\tKZCALL\tKZ_I2CRX"] + check + stop + Element(1) + \
                    ["\tmovf\tKZR0, W", "\tmovwf\tINDF"]
        each += last + ["\tKZCALL\tKZ_I2CRX"] + check + stop + Element() + ["\tmovf\tKZR0, W", "\tmovwf\tINDF"]
    else:
        if r == "W":
            each += Element(1) + ["\tmovf\tINDF, W", "\tKZBANK\tKZR0", "\tmovwf\tKZR0", "\tmovlw\t0",
                                  "\tKZCALL\tKZ_I2CTX"] + check
        each += Element() + ["\tmovf\tINDF, W", "\tKZBANK\tKZR0", "\tmovwf\tKZR0"] + last + \
            ["\tKZCALL\tKZ_I2CTX"] + check
    # An empty final item still ends the bus phase.
    return StrLoop(r, each, ["\tKZCALL\tKZ_I2CEND"] if final else [])


def Shift(mf):
    for a in VALUES:
        mf.Module("SHIFTMODE?" + a, a, ["A"],
                  [Load(a, "A", "KZR0"), "\tmovf\tKZR0, W", "\tmovwf\tKZDEV"])
    for v, b in itertools.product(VALUES, VALUES):
        mf.Module("SHIFTOUT?%s%s" % (v, b), v + b, ["A", "N"],
                  [Load(v, "A", "KZR0"), Load(b, "N", "KZR1"), "\tKZCALL\tKZ_SHOUT"], ("SHIFT",))
    for v, b in itertools.product(VARS, VALUES):
        mf.Module("SHIFTIN?%s%s" % (v, b), v + b, ["A", "N"],
                  [Load(b, "N", "KZR1"), "\tKZCALL\tKZ_SHIN", Store(v, "KZR0", "A")], ("SHIFT",))


def OneWire(mf):
    uses = ("OW",)
    end = "kzowe#v(KZ_OWID)"
    # Mode bit 0: reset pulse first; no presence goes to the label or ends
    # the command (the label OWEND places).
    for a, lab in itertools.product(VALUES, ("", "L")):
        target = "kpL" if lab else end
        body = ["\tlocal\tkzgo", Load(a, "A", "KZR0"), "\tmovf\tKZR0, W", "\tandlw\t7", "\tmovwf\tKZKEY + 1",
                "\tKZPSEL\tkzgo", "\tbtfss\tKZKEY + 1, 0", "\tgoto\tkzgo", "\tKZCALL\tKZ_OWRESET"] + \
            Fail(target, OW_ABSENT) + ["kzgo", "KZ_BANK\tset\t-1"]
        mf.Module("OWMODE?%s%s" % (a, lab), a + lab, ["A", "L"][:1 + len(lab)], body, uses)
    for lab in ("", "L"):
        body = ["\tlocal\tkzgo", "\tKZBANK\tKZKEY", "\tKZPSEL\tkzgo", "\tbtfss\tKZKEY + 1, 1", "\tgoto\tkzgo",
                "\tKZCALL\tKZ_OWRESET"] + (Fail("kpL", OW_ABSENT) if lab else []) + \
            ["kzgo", end, "KZ_BANK\tset\t-1", "KZ_OWID\tset\tKZ_OWID + 1"]
        mf.Module("OWEND?" + lab, lab, ["L"][:len(lab)], body, uses)
    # Items: a byte, or a word as two bytes, low byte first (the bus order);
    # in bit mode a single bit.
    for a in VALUES:
        if a == "W":
            body = ["\tlocal\tkzdone", Load(a, "A", "KZR3"), "\tmovf\tKZR3, W", "\tmovwf\tKZR0",
                    "\tKZCALL\tKZ_OWTX", "\tKZPSEL\tkzdone", "\tbtfsc\tKZKEY + 1, 2", "\tgoto\tkzdone",
                    "\tmovf\tKZR3 + 1, W", "\tmovwf\tKZR0", "\tKZCALL\tKZ_OWTX", "kzdone", "KZ_BANK\tset\t-1"]
        else:
            body = [Load(a, "A", "KZR0"), "\tKZCALL\tKZ_OWTX"]
        mf.Module("OWOUT?" + a, a, ["A"], body, uses)
    for v in VARS:
        if v == "W":
            body = ["\tlocal\tkzdone", "\tKZCALL\tKZ_OWRX", "\tmovf\tKZR0, W", "\tmovwf\tKZR3",
                    "\tclrf\tKZR3 + 1", "\tKZPSEL\tkzdone", "\tbtfsc\tKZKEY + 1, 2", "\tgoto\tkzdone",
                    "\tKZCALL\tKZ_OWRX", "\tmovf\tKZR0, W", "\tmovwf\tKZR3 + 1", "kzdone", "KZ_BANK\tset\t-1",
                    Store(v, "KZR3", "A")]
        else:
            body = ["\tKZCALL\tKZ_OWRX", Store(v, "KZR0", "A")]
        mf.Module("OWIN?" + v, v, ["A"], body, uses)
    for a in VALUES:
        mf.Module("OWCOUNT?" + a, a, ["A"], [Load(a, "A", "KZR1")])
    for r in "BW":
        send = Element() + ["\tmovf\tINDF, W", "\tKZBANK\tKZR0", "\tmovwf\tKZR0", "\tKZCALL\tKZ_OWTX"]
        mf.Module("OWOUTSTRN?" + r, r, ["A"], StrLoop(r, send), uses)
        # Without a count: up to the first 0 element.
        mf.Module("OWOUTSTR?" + r, r, ["A"],
                  ["\tmovlw\t255", "\tKZBANK\tKZR1", "\tmovwf\tKZR1"] +
                  StrLoop(r, Element() + ["\tmovf\tINDF, F", "\tKZPSEL\tkzdone", "\tbtfsc\tSTATUS, Z",
                                          "\tgoto\tkzdone"] + send[len(Element()):]), uses)
        mf.Module("OWINSTR?" + r, r, ["A"],
                  StrLoop(r, ["\tKZCALL\tKZ_OWRX"] + Element() + ["\tmovf\tKZR0, W", "\tmovwf\tINDF"]), uses)
    mf.Module("OWINSKIP?", "", [],
              ["\tlocal\tkzloop, kzdone", "kzloop", "KZ_BANK\tset\t-1", "\tKZBANK\tKZR1", "\tmovf\tKZR1, W",
               "\tKZPSEL\tkzdone", "\tbtfsc\tSTATUS, Z", "\tgoto\tkzdone", "\tKZCALL\tKZ_OWRX", "\tdecf\tKZR1, F",
               "\tKZGOTO\tkzloop", "kzdone", "KZ_BANK\tset\t-1"], uses)
    # WAIT: a byte other than the one awaited starts the WAIT list again.
    for a in VALUES:
        mf.Module("OWINWAIT?%sL" % a, a + "L", ["A", "L"],
                  ["\tKZCALL\tKZ_OWRX", LowByteLoad(a), "\tKZBANK\tKZR0", "\txorwf\tKZR0, W",
                   "\tKZPSEL\tkpL", "\tbtfss\tSTATUS, Z", "\tgoto\tkpL"], uses)
        mf.Module("OWINCHAR?" + a, a, ["A"], [Load(a, "A", "KZR3")])
    # STR array\n\c: up to n bytes, ending early at c (not stored).
    for r in "BW":
        mf.Module("OWINSTRC?" + r, r, ["A"],
                  StrLoop(r, ["\tKZCALL\tKZ_OWRX", "\tmovf\tKZR0, W", "\txorwf\tKZR3, W", "\tKZPSEL\tkzdone",
                              "\tbtfsc\tSTATUS, Z", "\tgoto\tkzdone"] + Element() +
                          ["\tmovf\tKZR0, W", "\tmovwf\tINDF"]), uses)
    # Decimal text (# items) and WAITSTR have no meaning on the bus.
    for a in VALUES:
        mf.Module("OWOUTD?" + a, a, ["A"], ['\terror\t"OWOUT: # items (decimal text) are not supported"'])
    for v in VARS:
        mf.Module("OWIND?" + v, v, ["A"], ['\terror\t"OWIN: # items (decimal text) are not supported"'])
    for r, lab in itertools.product("BW", ("", "L")):
        for name in ("OWINWAITSTR", "OWINWAITSTRN"):
            mf.Module("%s?%s%s" % (name, r, lab), r + lab, ["A", "L"][:1 + len(lab)],
                      ['\terror\t"OWIN: WAITSTR is not supported"'])
    for a in VALUES:
        mf.Module("OWOUTREP?" + a, a, ["A"],
                  ["\tlocal\tkzloop, kzdone", Load(a, "A", "KZR3"), "kzloop", "KZ_BANK\tset\t-1",
                   "\tKZBANK\tKZR1", "\tmovf\tKZR1, W", "\tKZPSEL\tkzdone", "\tbtfsc\tSTATUS, Z",
                   "\tgoto\tkzdone", "\tmovf\tKZR3, W", "\tmovwf\tKZR0", "\tKZCALL\tKZ_OWTX", "\tdecf\tKZR1, F",
                   "\tKZGOTO\tkzloop", "kzdone", "KZ_BANK\tset\t-1"], uses)


def Lcd(mf):
    # LCDOUT shares the serial family's formatting: its characters go to
    # KZ_LCDPUT through the formatter's character hook.
    out = macros_serial.Output("LCDOUT", ("",), "KZ_TGT_LCD", "LCDPUT", "KZ_LCDPUT", False)
    macros_serial.FormattedOutput(mf, out)
    for a in VALUES:
        mf.Module("LCDOUTD?" + a, a, ["A"], macros_serial.DecimalItem(out, a), ("FMT", out.use))


def LcdIn(mf):
    # LCDIN {address,} [vars]: the address goes out as a set-DDRAM-address
    # instruction, then each variable gets the byte at the address counter.
    uses = ("LCDGET",)
    for a in VALUES:
        low = ["\tmovlw\tlow (kpA) | 0x80"] if a == "C" else \
            [Load(a, "A", "KZR0"), "\tKZBANK\tKZR0", "\tmovf\tKZR0, W", "\tiorlw\t0x80"]
        mf.Module("LCDINA?" + a, a, ["A"], ["\tmovlw\t0xFE", "\tKZCALL\tKZ_LCDPUT"] + low +
                  ["\tKZCALL\tKZ_LCDPUT"], uses)
    for v in VARS:
        mf.Module("LCDIN?" + v, v, ["A"], ["\tKZCALL\tKZ_LCDGET", Store(v, "KZR0", "A")], uses)


def LowByte(a):
    """W = low byte of operand A."""
    if a == "C":
        return ["\tmovlw\tlow (kpA)"]
    return [Load(a, "A", "KZR0"), "\tKZBANK\tKZR0", "\tmovf\tKZR0, W"]


def X10(mf):
    # XOUT house\key\repeat: XOUTHOUSE and XOUTKEY turn the codes into
    # their bit patterns (in KZDEV), XOUT sends the frame.  XIN gives a
    # byte the key code, a word the house code in its high byte as well.
    uses = ("X10",)
    for a in VALUES:
        mf.Module("XOUTHOUSE?" + a, a, ["A"], LowByte(a) + ["\tKZCALL\tKZ_XHOUSE"], uses)
        mf.Module("XOUTKEY?" + a, a, ["A"], LowByte(a) + ["\tKZCALL\tKZ_XKEY"], uses)
        mf.Module("XOUT?" + a, a, ["A"], [Load(a, "A", "KZR0"), "\tKZCALL\tKZ_XOUT"], uses)
        mf.Module("XINTIME?" + a, a, ["A"], LowByte(a) + ["\tKZBANK\tKZDEV", "\tmovwf\tKZDEV"])
    for v, lab in itertools.product(VARS, ("", "L")):
        check = Fail("kpL", OW_ABSENT) if lab else []
        mf.Module("XIN?%s%s" % (v, lab), v + lab, ["A", "L"][:1 + len(lab)],
                  ["\tKZCALL\tKZ_XIN"] + check + [Store(v, "KZR0", "A")], uses)


def Modules(mf):
    Pins(mf)
    I2c(mf)
    Shift(mf)
    OneWire(mf)
    Lcd(mf)
    LcdIn(mf)
    X10(mf)
