#!/usr/bin/env python3
"""Compile-only benchmark: time and peak memory of kzlw -s per program size.

Usage: compile_bench.py [--kzlw PATH] [--against PATH] [--repeat N] [--cpu] [SIZE ...]   (sizes in
lines, default 10000 100000 1000000; every measurement is run N times,
default 3, and the fastest run counts). A first line gives the fixed cost:
a three-line program for the default chip with the library's macro file. The programs come from gen_program.py; they are
compiled against the test chip of the golden programs and a macro file made
of the macros the program uses, so every run compiles cleanly, library pass
included. Prints one line per size: lines, seconds, microseconds per line,
peak resident memory, then the same compile with -c (source lines as
comments), the time of `wc -w` over the same file in the same run, and the
ratios: compile time to wc -w, -c to plain, peak memory to source size;
under each size after the first, its time against the size before
(linearity). With --against, a second compiler is measured side by side:
its runs alternate with the first one's, so that both see the same load,
and each size gets a line for each compiler.
"""
import argparse
import os
import re
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
CHIP_DIR = os.path.join(ROOT, "tests", "golden")


REPEAT = 1  # runs of each measurement; the fastest counts (--repeat)


# A child of this process counts this process's memory in its peak (the
# peak survives the exec), so the peak is read from GNU time when there is
# one: its own footprint is a few hundred KiB.
GNU_TIME = "/usr/bin/time" if os.path.exists("/usr/bin/time") else None


CPU = False  # seconds of CPU (user + system) instead of wall time (--cpu)


def run_once(argv, cwd, with_peak):
    """One run: (seconds, peak KiB, exit status)."""
    with tempfile.NamedTemporaryFile("r") as peak:
        use_time = GNU_TIME and with_peak
        run_argv = [GNU_TIME, "-q", "-f", "%M", "-o", peak.name, *argv] if use_time else argv
        start = time.perf_counter()
        proc = subprocess.Popen(run_argv, cwd=cwd, stdout=subprocess.DEVNULL)
        _, status, usage = os.wait4(proc.pid, 0)
        seconds = time.perf_counter() - start
        if CPU:
            seconds = usage.ru_utime + usage.ru_stime
        peak_kib = int(peak.read().split()[-1]) if use_time else usage.ru_maxrss
    return (seconds, peak_kib, os.waitstatus_to_exitcode(status))


def timed_side_by_side(argvs, cwd, with_peak=True):
    """Runs each program REPEAT times, the programs taking turns; returns
    for each (seconds of its fastest run, that run's peak KiB, exit status)."""
    best = [None] * len(argvs)
    for _ in range(REPEAT):
        for i, argv in enumerate(argvs):
            run = run_once(argv, cwd, with_peak)
            if best[i] is None or run[0] < best[i][0]:
                best[i] = run
    return best


def timed(argv, cwd, with_peak=True):
    """Runs a program REPEAT times; returns (seconds of the fastest run, its
    peak KiB, exit status)."""
    return timed_side_by_side([argv], cwd, with_peak)[0]


def compile_argv(kzlw, name, library, options=()):
    return [kzlw, "-s", "-e", *options, "-pTESTCHIP", "-i" + CHIP_DIR, "-l" + library, name + ".bas"]


def compile_program(kzlw, work, name, library, options=()):
    """Runs one compile; returns (seconds, peak KiB, exit status)."""
    return timed(compile_argv(kzlw, name, library, options), work)


def fixed_cost(kzlws, work):
    """A three-line program for the default chip with the run-time library's
    own macro file: the cost every compile pays (chip file, library files,
    the macro file's reading)."""
    with open(os.path.join(work, "tiny.bas"), "w") as out:
        out.write("x var byte\nx = x + 1\nhigh 0\n")
    runs = timed_side_by_side([[kzlw, "-s", "-e", "tiny.bas"] for kzlw in kzlws], work)
    for kzlw, (seconds, peak_kib, status) in zip(kzlws, runs):
        label = f" ({kzlw})" if len(kzlws) > 1 else ""
        print(f"fixed cost{label} (3-line program, default chip and library): {seconds:.3f} s,"
              f" peak {peak_kib / 1024:.1f} MiB" + ("" if status == 0 else f" (status {status})"))


def write_macro_file(path, asm_path):
    """One module for every macro name that the program's code calls."""
    names = sorted(set(re.findall(r"^\t([A-Z0-9]+\?[A-Z]*)\t", open(asm_path).read(), re.M)))
    with open(path, "w") as out:
        out.write("; Macro file of the benchmark programs.\n")
        for name in names:
            out.write(f"{name}\tmacro\n\tendm\n\tENDMOD\n")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--kzlw", default=os.path.join(ROOT, "build", "kzlw"))
    parser.add_argument("--against", help="a second compiler, measured side by side with the first")
    parser.add_argument("--repeat", type=int, default=3, help="runs per measurement, the fastest counts")
    parser.add_argument("--cpu", action="store_true", help="CPU seconds (user + system) in place of wall time")
    parser.add_argument("sizes", nargs="*", type=int, default=[10000, 100000, 1000000])
    args = parser.parse_args()
    kzlw = os.path.abspath(args.kzlw)
    kzlws = [kzlw] + ([os.path.abspath(args.against)] if args.against else [])
    global REPEAT, CPU
    REPEAT = max(1, args.repeat)
    CPU = args.cpu

    with tempfile.TemporaryDirectory() as work:
        # The macro file: taken from a first, small compile of the same units.
        subprocess.run([sys.executable, os.path.join(HERE, "gen_program.py"), "1000",
                        os.path.join(work, "probe.bas")], check=True)
        open(os.path.join(work, "BENCHLIB.MAC"), "w").close()
        compile_program(kzlw, work, "probe", "BENCHLIB")
        write_macro_file(os.path.join(work, "BENCHLIB.MAC"), os.path.join(work, "probe.ASM"))

        fixed_cost(kzlws, work)
        print(f"{'lines':>10} {'seconds':>9} {'us/line':>8} {'peak MiB':>9} {'-c sec':>8}"
              f" {'wc -w sec':>10} {'x wc -w':>8} {'-c/plain':>9} {'mem/src':>8}")
        previous = {}  # compiler: (lines, seconds) of the size before, for the linearity
        for size in args.sizes:
            name = f"prog{size}"
            subprocess.run([sys.executable, os.path.join(HERE, "gen_program.py"), str(size),
                            os.path.join(work, name + ".bas")], check=True)
            lines = sum(1 for _ in open(os.path.join(work, name + ".bas")))
            source = os.path.join(work, name + ".bas")
            # Each round runs every compiler and wc -w once, so that they
            # meet the same load.
            runs = timed_side_by_side([compile_argv(k, name, "BENCHLIB") for k in kzlws]
                                      + [["wc", "-w", source]], work)
            wc_seconds = runs[-1][0]
            c_runs = timed_side_by_side([compile_argv(k, name, "BENCHLIB", ["-c"]) for k in kzlws], work)
            errors = open(os.path.join(work, name + ".ER")).read().strip()  # of the last compile
            for k, (seconds, peak_kib, status), c_run in zip(kzlws, runs, c_runs):
                if status != 0 or errors:
                    print(f"compile of {lines} lines failed (status {status}):\n{errors[:2000]}")
                    return 1
                c_seconds = c_run[0]
                ratio_mem = peak_kib * 1024 / os.path.getsize(source)
                label = f"  {k}" if len(kzlws) > 1 else ""
                print(f"{lines:>10} {seconds:>9.2f} {seconds / lines * 1e6:>8.2f} {peak_kib / 1024:>9.1f}"
                      f" {c_seconds:>8.2f} {wc_seconds:>10.3f} {seconds / wc_seconds:>8.1f}"
                      f" {c_seconds / seconds:>9.2f} {ratio_mem:>8.1f}{label}")
                if k in previous:
                    before = previous[k]
                    print(f"{'':>10} {lines / before[0]:.1f} times the lines of the size before:"
                          f" {seconds / before[1]:.1f} times the time")
                previous[k] = (lines, seconds)
    return 0


if __name__ == "__main__":
    sys.exit(main())
