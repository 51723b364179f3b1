#!/usr/bin/env python3
"""Runs the default search on every PDDL domain and problem pair of a
folder and on the --emit-al file of the same pair, and compares the two
runs: the plan (its names made legal as --emit-al makes them, clash
suffixes left out) and every line of the output but the times must agree.

  bench/emit_search.py FOLDER [--bin build/conformist] [--time-limit 20]
                       [--jobs 4] [--only SUBSTRING]

A pair where either run reaches the time limit is counted apart, as the
counts at a time limit do not compare.  Exit status 1 when any pair that
finished differs.
"""
import argparse
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
from emit_all import pairs  # noqa: E402

ROOT = os.path.dirname(HERE)
PLAN = re.compile(r'"([^"]*)"')


def legal(name):
    """The legal spelling --emit-al gives a name that does not clash."""
    head, paren, rest = name.partition("(")
    def part(s, parameter):
        out = "".join(c if c.isascii() and c.isalnum() else "_" for c in s)
        if parameter and out.isdigit():
            return out
        if not out or not out[0].isalpha():
            out = "x" + out
        return out
    if not paren:
        return part(head, False)
    params = rest[:-1].split(",")
    return part(head, False) + "(" + ",".join(part(p, True) for p in params) \
        + ")"


CLASH = re.compile(r'_\d+(?=\(|")')


def normalised(text, rename):
    lines = []
    for line in text.splitlines():
        if "(sec)" in line:
            continue
        if line.startswith('"'):
            # The clash suffixes of --emit-al are not guessed: names are
            # compared without them.
            if rename:
                line = PLAN.sub(lambda m: '"' + legal(m.group(1)) + '"', line)
            line = CLASH.sub("", line)
        lines.append(line)
    return lines


def run(binary, args, seconds):
    proc = subprocess.run([binary] + args + ["--time-limit", str(seconds)],
                          capture_output=True, text=True)
    return proc.returncode, proc.stdout, proc.stderr


def compare(binary, seconds, pair):
    rel, domain, problem = pair
    with tempfile.TemporaryDirectory() as tmp:
        al = os.path.join(tmp, "task.al")
        e = subprocess.run([binary, domain, problem, "--emit-al", al],
                           capture_output=True, text=True)
        if e.returncode != 0:
            return rel, "refused", ""
        a = run(binary, [domain, problem], seconds)
        b = run(binary, [al], seconds)
    if "Time limit reached." in a[1] + b[1]:
        return rel, "time limit", ""
    if a[0] != b[0] or a[2] != b[2]:
        return rel, "differs", f"status {a[0]} against {b[0]}"
    la, lb = normalised(a[1], True), normalised(b[1], False)
    if la != lb:
        first = next(i for i in range(min(len(la), len(lb)) + 1)
                     if i == min(len(la), len(lb)) or la[i] != lb[i])
        shown = lambda lines: lines[first] if first < len(lines) else "(end)"
        return rel, "differs", f"{shown(la)!r} against {shown(lb)!r}"
    return rel, "same", ""


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("folder")
    ap.add_argument("--bin", default=os.path.join(ROOT, "build", "conformist"))
    ap.add_argument("--time-limit", type=float, default=20)
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--only", default="")
    args = ap.parse_args()
    todo = [p for p in pairs(args.folder) if args.only in p[0]]
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        rows = list(pool.map(lambda p: compare(args.bin, args.time_limit, p),
                             todo))
    counts = {}
    for rel, verdict, detail in rows:
        counts[verdict] = counts.get(verdict, 0) + 1
        if verdict == "differs":
            print(f"differs: {rel}: {detail}")
    print(", ".join(f"{n} {v}" for v, n in sorted(counts.items())))
    sys.exit(1 if counts.get("differs") else 0)


if __name__ == "__main__":
    main()
