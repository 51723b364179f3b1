#!/usr/bin/env python3
"""Compares the outputs of two builds of the planner, ignoring time figures.

  bench/compare.py --ref OLD_BINARY [--new build/conformist] [--jobs 4]
                   [--large] [--keep DIR]

Runs both binaries on generated instances of every bench family and on the
example domains, first as a plan search and then as "-e" replays of the
plan found (forwards, and backwards, which usually stops at an action that
is not executable).  Standard output, standard error and the exit status
must agree; lines holding "(sec)" are left out.  A search must agree byte
for byte.  In a replay the clauses of a state are printed in the order of
their record addresses, which a different allocation pattern may change,
so a clause line "<{...}>" is compared as the set of its clauses.

Exit status 0 when every run agrees, 1 otherwise.
"""
import argparse
import concurrent.futures
import glob
import os
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

INSTANCES = [
    (["bomb", "{n}", "1"], [2, 5, 10, 20, 30, 40]),
    (["bomb", "{n}", "1", "--clog"], [2, 5, 10, 20, 30]),
    (["bomb", "{n}", "4"], [3, 10, 20]),
    (["bomb", "{n}", "4", "--clog"], [3, 10, 20]),
    (["ring", "{n}"], [3, 4, 5, 6, 7, 8, 9, 10]),
    (["grid", "{n}"], [3, 4, 8, 16, 24]),
    (["cube", "{n}"], [3, 5, 8, 12]),
]
LARGE = [
    (["bomb", "{n}", "1"], [60]),
    (["bomb", "{n}", "1", "--clog"], [40, 60]),
    (["bomb", "{n}", "4"], [40]),
    (["bomb", "{n}", "4", "--clog"], [40]),
    (["ring", "{n}"], [11]),
    (["grid", "{n}"], [32]),
    (["cube", "{n}"], [16]),
]

TIME_LINE = "(sec)"
CLAUSE_LINE = re.compile(r"^<\{(.*)\}>$")


def generate(families, workdir):
    domains = []
    for args, sizes in families:
        for n in sizes:
            gen = [a.replace("{n}", str(n)) for a in args]
            name = "-".join(a.lstrip("-") for a in gen) + ".al"
            path = os.path.join(workdir, name)
            with open(path, "w") as f:
                subprocess.run([sys.executable, os.path.join(HERE, "gen.py")]
                               + gen, stdout=f, check=True)
            domains.append(path)
    return domains


def run(binary, domain, extra):
    proc = subprocess.run([binary, domain] + extra, capture_output=True,
                          text=True, errors="replace")
    return proc.returncode, proc.stdout, proc.stderr


def strip_times(text):
    return [line for line in text.split("\n") if TIME_LINE not in line]


def clause_set(line):
    m = CLAUSE_LINE.match(line)
    if not m:
        return None
    return sorted(re.findall(r"\{[^{}]*\}", m.group(1)))


def same_lines(a, b, as_sets):
    if len(a) != len(b):
        return False
    for x, y in zip(a, b):
        if x == y:
            continue
        if not as_sets:
            return False
        sx, sy = clause_set(x), clause_set(y)
        if sx is None or sx != sy:
            return False
    return True


def first_difference(a, b):
    for i, (x, y) in enumerate(zip(a, b)):
        if x != y:
            return f"line {i + 1}:\n  ref: {x[:200]}\n  new: {y[:200]}"
    return f"length {len(a)} against {len(b)}"


def compare(ref, new, domain, extra):
    """Returns (description, problem or None, stdout of the reference)."""
    as_sets = "-e" in extra
    r = run(ref, domain, extra)
    n = run(new, domain, extra)
    label = os.path.basename(domain) + ("" if not extra else
                                        " -e (%d actions)" % (len(extra) - 1))
    if r[0] != n[0]:
        return label, f"exit status {r[0]} against {n[0]}", r[1]
    for what, x, y in (("stdout", r[1], n[1]), ("stderr", r[2], n[2])):
        a, b = strip_times(x), strip_times(y)
        if not same_lines(a, b, as_sets):
            return label, f"{what} differs at {first_difference(a, b)}", r[1]
    return label, None, r[1]


def plan_of(stdout):
    lines = stdout.split("\n")
    for i, line in enumerate(lines):
        if line.startswith("Found a plan of length") and i + 1 < len(lines):
            return re.findall(r'"([^"]*)"', lines[i + 1])
    return None


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--ref", required=True, help="reference binary")
    ap.add_argument("--new", default=os.path.join(ROOT, "build", "conformist"))
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--large", action="store_true",
                    help="add the larger instances (a few seconds each)")
    ap.add_argument("--keep", help="write the domains here and keep them")
    args = ap.parse_args()

    workdir = args.keep or tempfile.mkdtemp(prefix="compare-")
    os.makedirs(workdir, exist_ok=True)
    families = INSTANCES + (LARGE if args.large else [])
    domains = generate(families, workdir)
    domains += sorted(glob.glob(os.path.join(ROOT, "examples", "*.al")))

    failures = 0
    runs = 0
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        searches = [pool.submit(compare, args.ref, args.new, d, [])
                    for d in domains]
        replays = []
        for d, fut in zip(domains, searches):
            label, problem, out = fut.result()
            runs += 1
            if problem:
                failures += 1
                print(f"DIFF {label}: {problem}")
            plan = plan_of(out)
            if plan:
                for p in (plan, plan[::-1]):
                    replays.append(pool.submit(compare, args.ref, args.new,
                                               d, ["-e"] + p))
        for fut in replays:
            label, problem, _ = fut.result()
            runs += 1
            if problem:
                failures += 1
                print(f"DIFF {label}: {problem}")

    if not args.keep:
        for f in glob.glob(os.path.join(workdir, "*.al")):
            os.remove(f)
        os.rmdir(workdir)
    print(f"{runs} runs compared, {failures} with differences")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
