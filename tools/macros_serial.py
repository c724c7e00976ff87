"""Macro modules of the serial family of KZLPIC14 (serial I/O: SEROUT/SERIN, SEROUT2/SERIN2, DEBUG/DEBUGIN, HSEROUT/HSERIN, number formatting).

Called by tools/gen_macros.py with its MacroFile; the routines the modules
use are in runtime/KZLSER14.LIB.
"""


def Modules(mf):
    pass
