#!/usr/bin/env python3
"""Compares the outputs of two builds of the planner, ignoring time figures.

  bench/compare.py --ref OLD_BINARY [--new build/conformist] [--jobs 4]
                   [--large] [--keep DIR] [--new-env VAR=VALUE]

Runs both binaries on generated instances of every bench family and on the
example domains, first as a plan search and then as "-e" replays of the
plan found (forwards, and backwards, which usually stops at an action that
is not executable).  Standard output, standard error and the exit status
must agree; lines holding "(sec)" are left out.  A search must agree byte
for byte.  In a replay the clauses of a state are printed in the order
their records were created (older builds: of their addresses), so a clause
line "<{...}>" is compared as the set of its clauses.

A "DNF Cost" figure past 64 bits, which older builds printed wrapped round,
is not compared.  The corpus holds every family of gen.py, among them
domains whose actions have complementary effect heads.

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
    (["safe", "{n}"], [3, 10, 30]),
    # Complementary effect heads that never fire together in a reachable
    # world.
    (["ringlock", "{n}"], [3, 4, 5, 6]),
    (["blocks", "{n}"], [2, 3, 4]),
    (["blocks", "{n}", "--flat"], [2, 3, 4]),
    (["dial", "{n}"], [3, 5, 8, 12]),
]
# Heads that do fire together: builds that read a clash of effects as no
# outcome differ from older ones here, and the runs are reported apart.
CLASHING = [
    (["clash", "{n}"], [1, 2, 3, 5]),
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
# Builds before costs saturated printed a DNF cost past 64 bits wrapped
# round; the new figure is then a bound in exponent form.
DNF_COST = re.compile(r"^(Building domain\.\.\.CNF Cost: \d+, DNF Cost: )(\S+)$")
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


NEW_ENV = dict(os.environ)


def run(binary, domain, extra, env=None):
    proc = subprocess.run([binary, domain] + extra, capture_output=True,
                          text=True, errors="replace", env=env)
    return proc.returncode, proc.stdout, proc.stderr


def strip_times(text):
    return [line for line in text.split("\n") if TIME_LINE not in line]


def clause_set(line):
    m = CLAUSE_LINE.match(line)
    if not m:
        return None
    return sorted(re.findall(r"\{[^{}]*\}", m.group(1)))


def wrapped_dnf_cost(x, y):
    mx, my = DNF_COST.match(x), DNF_COST.match(y)
    return (mx is not None and my is not None and mx.group(1) == my.group(1)
            and "e+" in my.group(2))


def same_lines(a, b, as_sets):
    if len(a) != len(b):
        return False
    for x, y in zip(a, b):
        if x == y or wrapped_dnf_cost(x, y):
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
    n = run(new, domain, extra, NEW_ENV)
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


def compare_all(pool, ref, new, domains):
    """Compares the search on every domain and replays of the reference's
    plans; returns (runs, differences as printable lines)."""
    searches = [pool.submit(compare, ref, new, d, []) for d in domains]
    replays, found = [], []
    for d, fut in zip(domains, searches):
        label, problem, out = fut.result()
        found.append((label, problem))
        plan = plan_of(out)
        if plan:
            for p in (plan, plan[::-1]):
                replays.append(pool.submit(compare, ref, new, d, ["-e"] + p))
    found += [fut.result()[:2] for fut in replays]
    return len(found), [f"DIFF {label}: {problem}"
                        for label, problem in found if problem]


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--ref", required=True, help="reference binary")
    ap.add_argument("--new", default=os.path.join(ROOT, "build", "conformist"))
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--large", action="store_true",
                    help="add the larger instances (a few seconds each)")
    ap.add_argument("--keep", help="write the domains here and keep them")
    ap.add_argument("--new-env", action="append", default=[],
                    metavar="VAR=VALUE",
                    help="run the new binary with this variable set, e.g. "
                    "GLIBC_TUNABLES=glibc.malloc.tcache_count=0 to see "
                    "whether a build's output depends on the allocator")
    args = ap.parse_args()
    for setting in args.new_env:
        var, _, value = setting.partition("=")
        NEW_ENV[var] = value

    workdir = args.keep or tempfile.mkdtemp(prefix="compare-")
    os.makedirs(workdir, exist_ok=True)
    families = INSTANCES + (LARGE if args.large else [])
    domains = generate(families, workdir)
    domains += sorted(glob.glob(os.path.join(ROOT, "examples", "*.al")))
    clashing = generate(CLASHING, workdir)

    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        runs, diffs = compare_all(pool, args.ref, args.new, domains)
        clash_runs, clash_diffs = compare_all(pool, args.ref, args.new,
                                              clashing)
    for line in diffs:
        print(line)
    for line in clash_diffs:
        print("(clashing heads) " + line)

    if not args.keep:
        for f in glob.glob(os.path.join(workdir, "*.al")):
            os.remove(f)
        os.rmdir(workdir)
    print(f"{runs} runs compared, {len(diffs)} with differences")
    print(f"{clash_runs} runs on domains whose effects clash, "
          f"{len(clash_diffs)} with differences (not counted)")
    return 1 if diffs else 0


if __name__ == "__main__":
    sys.exit(main())
