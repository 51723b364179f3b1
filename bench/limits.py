#!/usr/bin/python3
"""Measures how well --time-limit holds: runs one task in every mode with a
time limit and records the wall time, the overshoot (wall time minus the
limit), the peak resident memory, the exit status and whether the
statistics block was printed.  Runs one at a time, so that the figures of
one binary are not disturbed by its own other runs.

  bench/limits.py --bin build/conformist --domain D [--problem P]
                  [--limit 5] [--memory-limit 8000]
                  [--modes default,ehc,gbfs,alt,sample,auto,optimal,validate]
                  [--plan FILE]  (the plan --validate checks; found by the
                                  sampled search when not given)
                  [--label NAME] [--out FILE.tsv]

Appends a line per run to FILE.tsv (label, mode, limit, wall, overshoot,
peak MB, status, statistics printed) and prints it.
"""
import argparse
import os
import resource
import subprocess
import sys
import tempfile
import time

MODES = {
    "default": [],
    "ehc": ["--search", "ehc"],
    "gbfs": ["--search", "gbfs"],
    "alt": ["--search", "alt"],
    "sample": ["--search", "sample"],
    "auto": ["--search", "auto"],
    "optimal": ["--optimal"],
    "validate": None,  # --validate PLAN
}


def run(cmd, limit):
    """Runs cmd; returns (wall seconds, peak resident MB, status, stdout)."""
    start = time.monotonic()
    with tempfile.TemporaryFile() as out:
        proc = subprocess.Popen(cmd, stdout=out, stderr=subprocess.DEVNULL)
        # A run that ignores its own limit by far is ended here.
        deadline = limit * 4 + 60
        while True:
            pid, status, usage = os.wait4(proc.pid, os.WNOHANG)
            if pid != 0:
                break
            if time.monotonic() - start > deadline:
                proc.kill()
            time.sleep(0.01)
        wall = time.monotonic() - start
        out.seek(0)
        text = out.read().decode("utf-8", "replace")
    code = os.waitstatus_to_exitcode(status)
    # The portfolio's modes are its children: their peak counts too.
    peak = usage.ru_maxrss / 1024
    return wall, peak, code, text


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--domain", required=True)
    ap.add_argument("--problem", default="")
    ap.add_argument("--limit", type=float, default=5)
    ap.add_argument("--memory-limit", type=int, default=8000)
    ap.add_argument("--modes", default=",".join(MODES))
    ap.add_argument("--plan", default="")
    ap.add_argument("--label", default="")
    ap.add_argument("--out", default="")
    args = ap.parse_args()
    task = [args.domain] + ([args.problem] if args.problem else [])
    limits = ["--time-limit", str(args.limit),
              "--memory-limit", str(args.memory_limit)]
    plan = args.plan
    lines = []
    for mode in args.modes.split(","):
        if mode not in MODES:
            sys.exit("unknown mode " + mode)
        if mode == "validate":
            if not plan:
                fd, plan = tempfile.mkstemp(suffix=".plan")
                os.close(fd)
                subprocess.run([args.bin] + task + ["--search", "sample",
                                "--time-limit", "30", "--memory-limit",
                                str(args.memory_limit), "--plan-file", plan],
                               stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
            extra = ["--validate", plan]
        else:
            extra = MODES[mode]
        wall, peak, code, text = run([args.bin] + task + extra + limits,
                                     args.limit)
        stats = "yes" if "STATISTICS" in text or "Portfolio total time" in text \
            else "no"
        line = "\t".join([args.label or args.bin, mode, f"{args.limit:g}",
                          f"{wall:.2f}", f"{wall - args.limit:+.2f}",
                          f"{peak:.0f}", str(code), stats])
        print(line, flush=True)
        lines.append(line)
    if args.out:
        new = not os.path.exists(args.out)
        with open(args.out, "a") as f:
            if new:
                f.write("label\tmode\tlimit\twall\tovershoot\tpeak_mb\tstatus"
                        "\tstatistics\n")
            f.write("".join(l + "\n" for l in lines))


if __name__ == "__main__":
    main()
