#!/usr/bin/env python3
"""Generated code against hand-written assembly on the 16F877A.

Every bench/NAME.bas is compiled with build/kzlw; when bench/NAME.asm exists
(the same work written by hand, see hand.inc) it is assembled with gpasm.
Both run in gpsim.  For each side the script reports

  words   the code from label t0 to t1 plus the routines it pulls in
          (BASIC: the library's routines, from kzroutines to init; hand:
          from s0 to s1),
  cycles  instruction cycles from t0 to t1,
  bank sel.  bank selections executed from t0 to t1 (bcf/bsf of RP0, RP1
          or IRP, or another write to STATUS that changed them),

and checks the word "res" (hand: "result") at label t2 against the
"' result: res = N" line of the .bas.  Last come the ratios' geometric
means and the size of the empty program.

Run from anywhere after building: bench/run_bench.py [NAME ...]
bench/run_bench.py --pic18 [NAME ...] puts the kernels compiled for the
18F452 beside the 16F877A's instead (words and cycles, no hand side).
"""
import glob
import math
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
BUILD = os.path.join(HERE, "..", "build")


def HexWords(path, pic18=False):
    """Program memory addresses (words) that the .HEX fills.  The PIC18's
    .HEX and labels count bytes (configuration from $300000 on)."""
    words = set()
    upper = 0
    for line in open(path):
        n, addr, kind = int(line[1:3], 16), int(line[3:7], 16), int(line[7:9], 16)
        if kind == 4:
            upper = int(line[9:13], 16) << 16
        elif kind == 0:
            for k in range(0, n, 2):
                a = (upper + addr + k) // 2
                if a < (0x100000 if pic18 else 0x2000):
                    words.add(a)
    return words


def Symbols(lst):
    """The symbol table at the end of a gpasm listing: name -> value."""
    text = open(lst, errors="replace").read()
    table = text[text.find("SYMBOL TABLE"):]
    return {m.group(1): int(m.group(2), 16)
            for m in re.finditer(r"^(\S+)\s+([0-9A-F]{8})\s*$", table, re.M)}


def BankSelects(log):
    """Bank selections in a gpsim log of the writes to STATUS: a bcf or bsf
    of RP0, RP1 or IRP (also when the bit already had that value: the
    instruction ran), or any other write that changed one of those bits."""
    count, instr = 0, ""
    for line in open(log, errors="replace"):
        if line.startswith("0x"):
            instr = line
            continue
        m = re.search(r"Wrote: 0x([0-9A-F]+) to status\(0x0003\) was 0x([0-9A-F]+)", line)
        if not m:
            continue
        if re.search(r"\b(bcf|bsf)\s+status,\s*[567]\s*$", instr) or (int(m.group(1), 16) ^ int(m.group(2), 16)) & 0xE0:
            count += 1
    return count


def Simulate(workdir, cod, t0, t1, t2, var, same, load=None):
    """Cycles from t0 to t1, the word var at t2 (None when t2 is missing;
    same: t2 is where t1 is) and the bank selections executed from t0 to t1
    (14-bit cores only, else None).  load: gpsim's arguments for the program
    in place of the .COD (the PIC18's are the processor and the .HEX, and
    the breaks byte addresses)."""
    script = "break e %s\nbreak e %s\n" % (t0, t1)
    if t2 and not same:
        script += "break e %s\n" % t2
    # Writes to STATUS are logged from t0 to t1 (gpsim's log names each
    # instruction that wrote it).
    script += "run\n" + ("" if load else "log on bank.log\nlog w 3\n") + "run\n" + ("" if load else "log off\n")
    script += ("" if same or not t2 else "run\n") + ("dump r\n" if t2 else "")
    script += "quit\n"
    open(os.path.join(workdir, "b.stc"), "w").write(script)
    out = subprocess.run(["gpsim", "-i", "-S", "disable"] + (load or ["-s", cod]) + ["-c", "b.stc"], cwd=workdir,
                         capture_output=True, text=True, stdin=subprocess.DEVNULL, timeout=120).stdout
    stops = [int(x, 16) for x in re.findall(r"^0x([0-9A-F]{16}) p1[68]\w+", out, re.M)]
    cycles = stops[1] - stops[0] if len(stops) >= 2 else None
    ram = {}
    for m in re.finditer(r"^(?:\*\*gpsim> )?\s*([0-9a-f]{4}):\s+((?:[0-9a-f-]{2} ){16})", out, re.M):
        for k, cell in enumerate(m.group(2).split()):
            if cell != "--":
                ram[int(m.group(1), 16) + k] = int(cell, 16)
    value = None
    if t2 and var is not None and var in ram and var + 1 in ram:
        value = ram[var] | ram[var + 1] << 8
    log = os.path.join(workdir, "bank.log")
    banks = BankSelects(log) if os.path.exists(log) else None
    if os.path.exists(log):
        os.remove(log)
    return cycles, value, banks


def Measure(workdir, base, t0, t1, r0, r1, t2, var, pic18=False):
    syms = Symbols(os.path.join(workdir, base + ".LST" if os.path.exists(
        os.path.join(workdir, base + ".LST")) else base + ".lst"))
    hexf = os.path.join(workdir, base + (".HEX" if os.path.exists(
        os.path.join(workdir, base + ".HEX")) else ".hex"))
    words = HexWords(hexf, pic18)
    unit = 2 if pic18 else 1   # a PIC18 label is a byte address
    lo, hi = syms[t0] // unit, syms[t1] // unit
    rlo, rhi = syms.get(r0, 0) // unit, syms.get(r1, 0) // unit
    count = len([a for a in words if lo <= a < hi or rlo <= a < rhi])
    cod = base + (".COD" if hexf.endswith(".HEX") else ".cod")
    if pic18:
        at = lambda n: "0x%x" % syms[n] if n in syms else None
        cycles, value, banks = Simulate(workdir, cod, at(t0), at(t1), at(t2), syms.get(var),
                                        syms.get(t2) == syms[t1], ["-p", "p18f452", os.path.basename(hexf)])
        return count, cycles, value, len(words), banks
    cycles, value, banks = Simulate(workdir, cod, t0, t1, t2 if t2 in syms else None, syms.get(var),
                                    syms.get(t2) == hi)
    return count, cycles, value, len(words), banks


def Ours(name, workdir, chip=None):
    src = os.path.join(HERE, name + ".bas")
    open(os.path.join(workdir, name + ".bas"), "w").write(open(src).read())
    env = dict(os.environ, PATH=BUILD + ":" + os.environ["PATH"])
    subprocess.run([os.path.join(BUILD, "kzlw")] + (["-p" + chip] if chip else []) + [name + ".bas"],
                   cwd=workdir, env=env, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if not os.path.exists(os.path.join(workdir, name + ".HEX")):
        return None
    return Measure(workdir, name, "_t0", "_t1", "kzroutines", "init", "_t2", "_res",
                   bool(chip and chip.startswith("18")))


def Hand(name, workdir):
    src = os.path.join(HERE, name + ".asm")
    if not os.path.exists(src):
        return None
    subprocess.run(["gpasm", "-I", HERE, "-o", os.path.join(workdir, "h_" + name + ".hex"), src],
                   cwd=workdir, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    if not os.path.exists(os.path.join(workdir, "h_" + name + ".hex")):
        return None
    return Measure(workdir, "h_" + name, "t0", "t1", "s0", "s1", "t2", "result")


def Expected(name):
    m = re.search(r"^' result: res = (\d+)", open(os.path.join(HERE, name + ".bas")).read(), re.M)
    return int(m.group(1)) if m else None


def EmptyImage():
    with tempfile.TemporaryDirectory() as d:
        open(os.path.join(d, "empty.bas"), "w").write("END\n")
        env = dict(os.environ, PATH=BUILD + ":" + os.environ["PATH"])
        subprocess.run([os.path.join(BUILD, "kzlw"), "empty.bas"], cwd=d, env=env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        return len(HexWords(os.path.join(d, "empty.HEX")))


def Ratio(a, b):
    return "%.2f" % (a / b) if a is not None and b else "-"


def Pic18Table(names):
    """The same kernels compiled for the 18F452 beside the 16F877A's figures
    (words of 16 bits on both; no hand-written PIC18 side)."""
    print("| Kernel | Words 16F877A | Words 18F452 | Cycles 16F877A | Cycles 18F452 | Result 18F452 |")
    print("|---|--:|--:|--:|--:|---|")
    bad = 0
    for name in names:
        with tempfile.TemporaryDirectory() as d:
            mid = Ours(name, d)
        with tempfile.TemporaryDirectory() as d:
            p18 = Ours(name, d, "18F452")
        want = Expected(name)
        ok = p18 is not None and (want is None or p18[2] == want)
        bad += not ok
        print("| %s | %s | %s | %s | %s | %s |" % (
            name, mid[0] if mid else "-", p18[0] if p18 else "build failed", mid[1] if mid else "-",
            p18[1] if p18 else "-", "ok" if ok else "WRONG (%s, want %s)" % (p18 and p18[2], want)))
    return 1 if bad else 0


def main():
    if sys.argv[1:2] == ["--pic18"]:
        return Pic18Table(sys.argv[2:] or sorted(os.path.splitext(os.path.basename(p))[0]
                                                 for p in glob.glob(os.path.join(HERE, "*.bas"))))
    names = sys.argv[1:] or sorted(os.path.splitext(os.path.basename(p))[0]
                                   for p in glob.glob(os.path.join(HERE, "*.bas")))
    print("| Kernel | Words ours | Words hand | Ratio | Cycles ours | Cycles hand | Ratio "
          "| Bank sel. ours | Bank sel. hand | Result |")
    print("|---|--:|--:|--:|--:|--:|--:|--:|--:|---|")
    wr, cr, bad = [], [], 0
    for name in names:
        with tempfile.TemporaryDirectory() as d:
            ours, hand = Ours(name, d), Hand(name, d)
        if ours is None:
            print("| %s | build failed | | | | | | | | |" % name)
            bad += 1
            continue
        want = Expected(name)
        check = "-"
        if want is not None:
            ok = ours[2] == want and (hand is None or hand[2] == want)
            check = "ok" if ok else "WRONG (ours %s, hand %s, want %d)" % (
                ours[2], hand[2] if hand else "-", want)
            bad += not ok
        hw, hc = (hand[0], hand[1]) if hand else (None, None)
        hb = hand[4] if hand and hand[4] is not None else "-"
        print("| %s | %d | %s | %s | %s | %s | %s | %s | %s | %s |" % (
            name, ours[0], hw if hw is not None else "-", Ratio(ours[0], hw), ours[1],
            hc if hc is not None else "-", Ratio(ours[1], hc), ours[4], hb, check))
        if hand and ours[1] and hc:
            wr.append(ours[0] / hw)
            cr.append(ours[1] / hc)
    if wr:
        gm = lambda v: math.exp(sum(math.log(x) for x in v) / len(v))
        print("\nGeometric mean of the ratios over %d kernels: words %.2f, cycles %.2f; "
              "largest: words %.2f, cycles %.2f" % (len(wr), gm(wr), gm(cr), max(wr), max(cr)))
    print("Empty program: %d words" % EmptyImage())
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main())
