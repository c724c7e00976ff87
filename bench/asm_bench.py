#!/usr/bin/env python3
"""Build time of a whole program: `kzlw prog.bas` (compile and assemble with
gpasm through kzasm) for programs of N statements on the 16F877A.

The programs repeat a unit of eight statements that mixes word and byte
arithmetic with constants, a byte array store, a comparison jumping to a
label and plain stores (about 3 words a statement, so 2000 statements fit
the 8K words of the chip).
Usage: bench/asm_bench.py [N ...]   (default 250 500 1000 2000)

Besides the wall time it prints the CPU time (user + system) of kzlw and
the programs it starts (kzasm, gpasm), which a busy machine inflates less.
"""
import os
import resource
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD = os.path.join(HERE, "..", "build")

HEAD = """w VAR WORD
k VAR WORD
b VAR BYTE
c VAR BYTE
a VAR BYTE[8]
"""
UNIT = """w = w + k
b = b + 1
IF b > 200 THEN lab{n}
c = c & 7
lab{n}:
a[c] = b
b = b - c
c = 0
b = b + 1
"""


def Program(statements):
    units = (statements + 7) // 8
    return HEAD + "".join(UNIT.format(n=n) for n in range(units)) + "END\n"


def main():
    sizes = [int(a) for a in sys.argv[1:]] or [250, 500, 1000, 2000]
    env = dict(os.environ, PATH=BUILD + ":" + os.environ["PATH"])
    print("| statements | seconds | CPU seconds | ms/statement | .LST KB |")
    print("|--:|--:|--:|--:|--:|")
    for n in sizes:
        with tempfile.TemporaryDirectory() as d:
            open(os.path.join(d, "p.bas"), "w").write(Program(n))
            before = resource.getrusage(resource.RUSAGE_CHILDREN)
            start = time.perf_counter()
            r = subprocess.run([os.path.join(BUILD, "kzlw"), "p.bas"], cwd=d, env=env,
                               capture_output=True, text=True)
            secs = time.perf_counter() - start
            after = resource.getrusage(resource.RUSAGE_CHILDREN)
            cpu = (after.ru_utime - before.ru_utime) + (after.ru_stime - before.ru_stime)
            if not os.path.exists(os.path.join(d, "p.HEX")):
                print("| %d | failed | | | |\n%s" % (n, (r.stdout + r.stderr)[-2000:]))
                return 1
            lst = os.path.getsize(os.path.join(d, "p.LST")) // 1024
            print("| %d | %.2f | %.2f | %.2f | %d |" % (n, secs, cpu, secs / n * 1000, lst))
    return 0


if __name__ == "__main__":
    sys.exit(main())
