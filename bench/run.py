#!/usr/bin/env python3
"""Runs the planner over ranges of generated instances and writes a table
of median wall time, plan length and the record counts of the statistics
block to build/bench/results.md, or to --out (bench/results.md is the
recorded table).

  bench/run.py [--bin build/conformist] [--runs 3] [--timeout 120] [--quick]
               [--out FILE]
"""
import argparse
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

# (family arguments for gen.py, sizes); the quick set is a smoke run.
FAMILIES = [
    (["bomb", "{n}", "1"], [5, 10, 20, 40, 60, 80]),
    (["bomb", "{n}", "1", "--clog"], [5, 10, 20, 40, 60]),
    (["bomb", "{n}", "4"], [10, 20, 40]),
    (["bomb", "{n}", "4", "--clog"], [10, 20, 40]),
    (["ring", "{n}"], [4, 6, 8, 10, 12]),
    (["grid", "{n}"], [4, 8, 16, 24, 32]),
    (["cube", "{n}"], [3, 5, 8, 12, 16]),
]
QUICK = [(["bomb", "{n}", "1", "--clog"], [2, 4]), (["ring", "{n}"], [3, 4]),
         (["grid", "{n}"], [3])]

COUNTS = {
    "states": r"Total states allocated: (\d+)",
    "clauses": r"Total clauses allocated: (\d+)",
    "generated": r"Total CNF-states generated: (\d+)",
    "explored": r"Total CNF-states explored: (\d+)",
}


def run_once(binary, domain, timeout):
    start = time.perf_counter()
    try:
        proc = subprocess.run([binary, domain], capture_output=True,
                              text=True, timeout=timeout)
    except subprocess.TimeoutExpired:
        return None
    elapsed = time.perf_counter() - start
    out = proc.stdout
    m = re.search(r"Found a plan of length (\d+):", out)
    row = {"time": elapsed, "status": proc.returncode,
           "plan": m.group(1) if m else
           ("none" if "No plan was found." in out else "?")}
    for key, pattern in COUNTS.items():
        m = re.search(pattern, out)
        row[key] = m.group(1) if m else "?"
    return row


def machine():
    try:
        with open("/proc/cpuinfo") as f:
            for line in f:
                if line.startswith("model name"):
                    return line.split(":", 1)[1].strip()
    except OSError:
        pass
    return "unknown CPU"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", default=os.path.join(ROOT, "build", "conformist"))
    ap.add_argument("--runs", type=int, default=3)
    ap.add_argument("--timeout", type=float, default=120)
    ap.add_argument("--quick", action="store_true")
    ap.add_argument("--out",
                    default=os.path.join(ROOT, "build", "bench", "results.md"))
    args = ap.parse_args()
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)

    rows = []
    with tempfile.TemporaryDirectory() as tmp:
        for family, sizes in (QUICK if args.quick else FAMILIES):
            for n in sizes:
                gen_args = [a.format(n=n) for a in family]
                name = "-".join(a.lstrip("-") for a in gen_args)
                domain = os.path.join(tmp, name + ".al")
                with open(domain, "w") as f:
                    subprocess.run([sys.executable, os.path.join(HERE, "gen.py")]
                                   + gen_args, stdout=f, check=True)
                runs = []
                for _ in range(args.runs):
                    r = run_once(args.bin, domain, args.timeout)
                    if r is None:
                        break
                    runs.append(r)
                if len(runs) < args.runs:
                    rows.append((gen_args, None))
                    print(f"{name}: time-out after {args.timeout:g} s",
                          flush=True)
                    # Larger sizes of this family would only time out too.
                    break
                last = runs[-1]
                last["median"] = statistics.median(r["time"] for r in runs)
                rows.append((gen_args, last))
                print(f"{name}: {last['median']:.3f} s, plan {last['plan']}",
                      flush=True)

    with open(args.out, "w") as f:
        f.write("# Benchmark results\n\n")
        f.write(f"Median wall time of {args.runs} runs per instance "
                "(seconds, whole process), plan length, and the record "
                "counts of the statistics block.  Machine: "
                f"{machine()}, {os.cpu_count()} logical CPUs; one run "
                "at a time.\n\n")
        f.write("| instance | median time (s) | plan length | states "
                "allocated | clauses allocated | CNF-states generated | "
                "CNF-states explored |\n")
        f.write("|---|---|---|---|---|---|---|\n")
        for gen_args, r in rows:
            inst = " ".join(gen_args)
            if r is None:
                f.write(f"| {inst} | time-out ({args.timeout:g} s) "
                        "| | | | | |\n")
                continue
            f.write(f"| {inst} | {r['median']:.3f} | {r['plan']} | "
                    f"{r['states']} | {r['clauses']} | {r['generated']} | "
                    f"{r['explored']} |\n")
        f.write("\nProduced by:\n\n```\n")
        f.write("python3 bench/run.py " + " ".join(
            a for a in (["--runs", str(args.runs), "--timeout",
                         f"{args.timeout:g}"] + (["--quick"] if args.quick
                                                 else []))) + "\n")
        f.write("```\n\nEach instance is `python3 bench/gen.py <instance> > "
                "x.al` followed by `build/conformist x.al`.\n")
    print(f"Wrote {args.out}")


if __name__ == "__main__":
    main()
