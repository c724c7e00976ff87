"""Macro modules of the timing family of KZLPIC14 (pulses, sound, PWM, A/D, buttons, program memory, debug hooks).

Called by tools/gen_macros.py with its MacroFile; the routines the modules
use are in runtime/KZLTIM14.LIB.
"""


def Modules(mf):
    pass
