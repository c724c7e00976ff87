#!/usr/bin/env python3
"""Writes the chip files runtime/NAME.BAS and runtime/NAME.INC.

Each chip is described below by its RAM banks, data EEPROM size, code pages
and the special function registers that BASIC programs may name.  The SFR
addresses themselves come from the gputils header the .INC includes, so the
.BAS only declares the names (VAR ... EXT).

Run from the repository root: tools/gen_chips.py [output directory]
"""
import os
import sys

# Special function registers named by the chips' gputils headers.  Pairs
# that form a 16-bit register (low byte first) are declared WORD.
COMMON = ["INDF", "TMR0", "PCL", "STATUS", "FSR", "PORTA", "PORTB", "PCLATH",
          "INTCON", "OPTION_REG", "TRISA", "TRISB", "EEDATA", "EEADR",
          "EECON1", "EECON2"]

CHIPS = {
    "16F84A": dict(
        header="p16f84a", banks=[(0x0C, 0x4F)], eeprom=64, pages=1, rpbits=1,
        unbanked=(0x0C, 0x4F), wsave=0x4F, portc=False,
        init=[],
        sfr=COMMON),
    "16F628A": dict(
        header="p16f628a", banks=[(0x20, 0x7F), (0xA0, 0xEF), (0x120, 0x14F)],
        eeprom=128, pages=1, rpbits=2, unbanked=(0x70, 0x7F), wsave=0x7F,
        portc=False, init=["CMCON=7"],
        sfr=COMMON + ["PIR1", "T1CON", "TMR2", "T2CON", "CCPR1L", "CCPR1H",
                      "CCP1CON", "RCSTA", "TXREG", "RCREG", "CMCON", "PIE1",
                      "PCON", "PR2", "TXSTA", "SPBRG", "VRCON"],
        words=["TMR1", "CCPR1"]),
    "16F877A": dict(
        header="p16f877a",
        banks=[(0x20, 0x7F), (0xA0, 0xEF), (0x110, 0x16F), (0x190, 0x1EF)],
        eeprom=256, pages=4, rpbits=2, unbanked=(0x70, 0x7F), wsave=0x7F,
        portc=True, init=["ADCON1=6", "CMCON=7"],
        sfr=COMMON + ["PORTC", "PORTD", "PORTE", "TRISC", "TRISD", "TRISE",
                      "PIR1", "PIR2", "T1CON", "TMR2", "T2CON", "SSPBUF",
                      "SSPCON", "CCPR1L", "CCPR1H", "CCP1CON", "RCSTA", "TXREG",
                      "RCREG", "CCPR2L", "CCPR2H", "CCP2CON", "ADRESH", "ADCON0",
                      "PIE1", "PIE2", "PCON", "SSPCON2", "PR2", "SSPADD",
                      "SSPSTAT", "TXSTA", "SPBRG", "CMCON", "CVRCON", "ADRESL",
                      "ADCON1", "EEDATH", "EEADRH"],
        words=["TMR1", "CCPR1", "CCPR2"]),
    "16F88": dict(
        header="p16f88",
        banks=[(0x20, 0x7F), (0xA0, 0xEF), (0x110, 0x16F), (0x190, 0x1EF)],
        eeprom=256, pages=2, rpbits=2, unbanked=(0x70, 0x7F), wsave=0x7F,
        portc=False, init=["ANSEL=0", "CMCON=7"],
        sfr=COMMON + ["PIR1", "PIR2", "T1CON", "TMR2", "T2CON", "SSPBUF",
                      "SSPCON", "CCPR1L", "CCPR1H", "CCP1CON", "RCSTA", "TXREG",
                      "RCREG", "ADRESH", "ADCON0", "PIE1", "PIE2", "PCON",
                      "OSCCON", "OSCTUNE", "PR2", "SSPADD", "SSPSTAT", "TXSTA",
                      "SPBRG", "ANSEL", "CMCON", "CVRCON", "ADRESL", "ADCON1",
                      "EEDATH", "EEADRH", "WDTCON"],
        words=["TMR1", "CCPR1"]),
}


def WriteBas(name, c, title):
    lines = ["' %s definitions for the KZL compiler (14-bit core, KZLPIC14 library)." % title,
             "' Read ahead of every program compiled for this chip.", ""]
    for i, (lo, hi) in enumerate(c["banks"]):
        lines.append("BANK%d\t$%03X, $%03X\t' general purpose RAM" % (i, lo, hi))
    lines.append("EEPROM\t$2100, $%04X\t' data EEPROM image address" % (0x2100 + c["eeprom"] - 1))
    lines.append('LIBRARY "KZLPIC14"')
    lines.append('INCLUDE "KZLPIC14.BAS"')
    lines.append("")
    lines.append("' The interrupt entry saves W here; the address is seen from every bank.")
    lines.append("KZWSAVE\tVAR\tBYTE $%02X SYSTEM" % c["wsave"])
    lines.append("")
    lines.append("' Special function registers (addresses come from the assembler's header).")
    for r in c["sfr"]:
        lines.append("%s\tVAR\tBYTE EXT" % r)
    for r in c.get("words", []):
        lines.append("%s\tVAR\tWORD EXT" % r)
    return "\n".join(lines) + "\n"


def WriteInc(name, c, title):
    ulo, uhi = c["unbanked"]
    out = [
        "; %s assembler definitions for the KZL runtime library KZLPIC14." % title,
        "\tNOLIST",
        "\tPROCESSOR %s" % name.lower().replace("kzlproc", "16f877a"),
        "\tRADIX DEC",
        "\tINCLUDE \"%s.inc\"" % c["header"],
        "\tERRORLEVEL -302, -305",
        "",
        "; Default configuration words, one for slow and one for fast crystals:",
        "; the library picks by DEFINE OSC (XT up to 4 MHz, HS above).",
    ]
    cfg = "_WDT_OFF & _PWRTE_ON & _CP_OFF"
    if name in ("16F628A", "16F877A", "16F88"):
        cfg += " & _LVP_OFF & _BOREN_OFF" if name != "16F877A" else " & _LVP_OFF & _BODEN_OFF"
    if name in ("16F628A", "16F88"):
        cfg += " & _MCLRE_ON"
    out += [
        "KZ_CONFIG_XT\tEQU\t_XT_OSC & %s" % cfg,
        "KZ_CONFIG_HS\tEQU\t_HS_OSC & %s" % cfg,
    ]
    if name == "16F88":
        out.append("KZ_CONFIG2\tEQU\t_IESO_OFF & _FCMEN_OFF")
    out += [
        "",
        "; What the library needs to know of the chip.",
        "KZ_RPBITS\tEQU\t%d\t; bank select bits used (RP0, RP1)" % c["rpbits"],
        "KZ_PAGES\tEQU\t%d\t; 2K-word code pages" % c["pages"],
        "KZ_IRP\t\tEQU\t%d\t; data memory beyond 0xFF (STATUS.IRP used)" % (1 if c["rpbits"] > 1 else 0),
        "KZ_UNBANK_LO\tEQU\t0x%02X\t; RAM seen from every bank" % ulo,
        "KZ_UNBANK_HI\tEQU\t0x%02X" % uhi,
        "KZ_EESIZE\tEQU\t%d\t; data EEPROM bytes" % c["eeprom"],
        "KZ_PINHI\tEQU\t%s\t; port of pins 8-15" % ("PORTC" if c["portc"] else "PORTA"),
    ]
    for i, cmd in enumerate(c["init"]):
        reg, val = cmd.split("=")
        out.append("KZ_INIT_%s\tEQU\t%s" % (reg, val))
    out += ["\tLIST", ""]
    return "\n".join(out)


def main():
    root = sys.argv[1] if len(sys.argv) > 1 else \
        os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "runtime")
    for name, c in CHIPS.items():
        title = "PIC" + name
        with open(os.path.join(root, name + ".BAS"), "w") as f:
            f.write(WriteBas(name, c, title))
        with open(os.path.join(root, name + ".INC"), "w") as f:
            f.write(WriteInc(name, c, title))
    # The default chip when no -p is given: the 16F877A's own files.
    with open(os.path.join(root, "KZLPROC.BAS"), "w") as f:
        f.write("' Default chip when no -p is given: the PIC16F877A.\n"
                "INCLUDE \"16F877A.BAS\"\n")
    with open(os.path.join(root, "KZLPROC.INC"), "w") as f:
        f.write("; Default chip when no -p is given: the PIC16F877A.\n"
                "\tINCLUDE \"16F877A.INC\"\n")

if __name__ == "__main__":
    main()
