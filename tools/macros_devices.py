"""Macro modules of the devices family of KZLPIC14 (device I/O: LCDOUT/LCDIN, I2CREAD/I2CWRITE, SHIFTOUT/SHIFTIN, OWOUT/OWIN, XOUT/XIN).

Called by tools/gen_macros.py with its MacroFile; the routines the modules
use are in runtime/KZLDEV14.LIB.
"""


def Modules(mf):
    pass
