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
the time of the run's last output, peak MB, status, statistics printed) and
prints it.  The last output (the statistics block, written at once) comes
before the process's end, when the system takes back its memory: wall minus
last output is that teardown.
"""
import argparse
import os
import resource
import subprocess
import sys
import tempfile
import threading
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
    """Runs cmd; returns (wall seconds, seconds to the last output, peak
    resident MB, status, stdout)."""
    start = time.monotonic()
    proc = subprocess.Popen(cmd, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL)
    chunks = []
    last = [0.0]

    def read():
        while True:
            data = proc.stdout.read1(65536)
            if not data:
                return
            chunks.append(data)
            last[0] = time.monotonic() - start

    reader = threading.Thread(target=read)
    reader.start()
    # A run that ignores its own limit by far is ended here.
    deadline = limit * 4 + 60
    while True:
        pid, status, usage = os.wait4(proc.pid, os.WNOHANG)
        if pid != 0:
            break
        if time.monotonic() - start > deadline:
            proc.kill()
        time.sleep(0.005)
    wall = time.monotonic() - start
    reader.join()
    text = b"".join(chunks).decode("utf-8", "replace")
    code = os.waitstatus_to_exitcode(status)
    # The portfolio's modes are its children: their peak counts too.
    peak = usage.ru_maxrss / 1024
    return wall, last[0], peak, code, text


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
        wall, last, peak, code, text = run([args.bin] + task + extra + limits,
                                           args.limit)
        stats = "yes" if "STATISTICS" in text or "Portfolio total time" in text \
            else "no"
        line = "\t".join([args.label or args.bin, mode, f"{args.limit:g}",
                          f"{wall:.2f}", f"{wall - args.limit:+.2f}",
                          f"{last:.2f}", f"{peak:.0f}", str(code), stats])
        print(line, flush=True)
        lines.append(line)
    if args.out:
        new = not os.path.exists(args.out)
        with open(args.out, "a") as f:
            if new:
                f.write("label\tmode\tlimit\twall\tovershoot\tlast_output"
                        "\tpeak_mb\tstatus\tstatistics\n")
            f.write("".join(l + "\n" for l in lines))


if __name__ == "__main__":
    main()
