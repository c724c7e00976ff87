#!/usr/bin/env python3
"""Generated-code benchmark: program words and simulated instruction cycles of
a few kernels on the 16F877A.  Needs a built compiler (build/kzlw, build/kzasm)
and gpsim.  Run from the repository root: bench/run_bench.py

Words: the program's own code (from the library's `main` to the end), and the
whole image.  Cycles: from label t0 to label t1, measured with breakpoints."""
import os
import re
import subprocess
import sys
import tempfile

ROOT = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..")
BUILD = os.path.join(ROOT, "build")


def HexWords(path):
    words = set()
    upper = 0
    for line in open(path):
        n, addr, kind = int(line[1:3], 16), int(line[3:7], 16), int(line[7:9], 16)
        if kind == 4:
            upper = int(line[9:13], 16) << 16
        elif kind == 0:
            for k in range(0, n, 2):
                a = (upper + addr + k) // 2
                if a < 0x2000:
                    words.add(a)
    return words


def Bench(name):
    with tempfile.TemporaryDirectory() as d:
        src = os.path.join(ROOT, "bench", name + ".bas")
        open(os.path.join(d, name + ".bas"), "w").write(open(src).read())
        env = dict(os.environ, PATH=BUILD + ":" + os.environ["PATH"])
        subprocess.run([os.path.join(BUILD, "kzlw"), name + ".bas"], cwd=d, env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        hexf = os.path.join(d, name + ".HEX")
        if not os.path.exists(hexf):
            return None
        lst = open(os.path.join(d, name + ".LST"), errors="replace").read()
        m = re.search(r"^([0-9A-F]{4})\s+\d+\s+main\b", lst, re.M)
        main = int(m.group(1), 16) if m else 0
        words = HexWords(hexf)
        own = len([a for a in words if a >= main])
        open(os.path.join(d, "b.stc"), "w").write("break e _t0\nbreak e _t1\nrun\nrun\nquit\n")
        out = subprocess.run(["gpsim", "-i", "-S", "disable", "-s", name + ".COD", "-c", "b.stc"],
                             cwd=d, capture_output=True, text=True, stdin=subprocess.DEVNULL).stdout
        stops = [int(x, 16) for x in re.findall(r"^0x([0-9A-F]{16}) p16f877a", out, re.M)]
        cycles = stops[1] - stops[0] if len(stops) == 2 else None
        return own, len(words), cycles


def main():
    print("| Kernel | Program words | Image words | Cycles t0 to t1 |")
    print("|---|---|---|---|")
    for name in ("mul", "sort", "lookup"):
        r = Bench(name)
        if r is None:
            print("| %s | build failed | | |" % name)
        else:
            print("| %s | %d | %d | %s |" % (name, r[0], r[1], r[2]))


if __name__ == "__main__":
    sys.exit(main())
