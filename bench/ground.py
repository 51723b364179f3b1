#!/usr/bin/env python3
"""Grounds every PDDL instance of a folder with --emit-al and writes a
per-family table (instances, ground fluents and actions, grounding time)
to build/bench/grounding.md, or to --out (bench/grounding.md is the
recorded table).  Instances under non-deterministic/ must be refused
and are counted apart.  With --solve SECONDS it also runs the default
search on each deterministic instance under that time limit, two at a
time, and adds the number solved per family.

  bench/ground.py FOLDER [--bin build/conformist] [--solve 60] [--jobs 2]
                  [--out FILE]

FOLDER holds one folder per instance with a domain file (d.pddl or
domain.pddl) and a problem file; when it is absent the script says so and
stops with status 0.
"""
import argparse
import concurrent.futures
import os
import re
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

EMITTED = re.compile(r"(\d+) fluents, (\d+) actions, read in ([0-9.e-]+) s")


def instances(folder):
    """(family, name, domain, problem, deterministic) for every instance."""
    found = []
    for dirpath, _, files in sorted(os.walk(folder)):
        pddl = sorted(f for f in files if f.endswith(".pddl"))
        domains = [f for f in pddl if f in ("d.pddl", "domain.pddl")]
        if len(pddl) != 2 or len(domains) != 1:
            continue
        problem = [f for f in pddl if f != domains[0]][0]
        rel = os.path.relpath(dirpath, folder)
        group, name = os.path.split(rel)
        tokens = re.split(r"[-_]", name)
        family = tokens[0] if tokens[0] != "uts" else "_".join(tokens[:2])
        family = f"{group}/{family}" if group else family
        found.append((family, name, os.path.join(dirpath, domains[0]),
                      os.path.join(dirpath, problem),
                      "non-deterministic" not in rel.split(os.sep)))
    return found


def ground(binary, domain, problem, out):
    proc = subprocess.run([binary, domain, problem, "--emit-al", out],
                          capture_output=True, text=True, timeout=600)
    m = EMITTED.search(proc.stdout)
    if proc.returncode != 0 or not m:
        return {"ok": False, "error": proc.stderr.strip()}
    return {"ok": True, "fluents": int(m.group(1)),
            "actions": int(m.group(2)), "time": float(m.group(3))}


def solve(binary, domain, problem, seconds):
    start = time.perf_counter()
    proc = subprocess.run([binary, domain, problem, "--time-limit",
                           str(seconds)], capture_output=True, text=True)
    m = re.search(r"Found a plan of length (\d+):", proc.stdout)
    return {"solved": m is not None, "length": int(m.group(1)) if m else None,
            "wall": time.perf_counter() - start, "status": proc.returncode}


def span(values):
    lo, hi = min(values), max(values)
    return f"{lo}" if lo == hi else f"{lo}–{hi}"


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("folder")
    ap.add_argument("--bin", default=os.path.join(ROOT, "build", "conformist"))
    ap.add_argument("--solve", type=float, default=0,
                    help="also search with this time limit (seconds)")
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--out",
                    default=os.path.join(ROOT, "build", "bench", "grounding.md"))
    args = ap.parse_args()
    if not os.path.isdir(args.folder):
        print(f"{args.folder}: no such folder; nothing to ground.")
        return 0

    rows = instances(args.folder)
    failures = []
    families = {}
    refused = accepted = 0
    with tempfile.TemporaryDirectory() as tmp:
        for i, (family, name, dom, prob, det) in enumerate(rows):
            r = ground(args.bin, dom, prob, os.path.join(tmp, f"{i}.al"))
            if not det:
                if r["ok"]:
                    accepted += 1
                    failures.append(f"{family}/{name}: accepted, not refused")
                else:
                    refused += 1
                continue
            if not r["ok"]:
                failures.append(f"{family}/{name}: {r['error']}")
                continue
            families.setdefault(family, []).append((name, dom, prob, r))

    if args.solve > 0:
        jobs = [(f, n, d, p) for f, items in families.items()
                for (n, d, p, _) in items]
        with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
            results = pool.map(lambda j: solve(args.bin, j[2], j[3],
                                               args.solve), jobs)
            solved = {}
            for (f, n, _, _), s in zip(jobs, results):
                solved.setdefault(f, []).append((n, s))

    lines = ["# Grounding of the PDDL benchmark instances", "",
             f"Folder: `{os.path.basename(os.path.normpath(args.folder))}`; "
             f"binary: `{os.path.basename(args.bin)}`. Ground fluents "
             "and actions are counted after pruning; the time is the "
             "reading and grounding time the planner reports (timer 0).", ""]
    header = "| family | instances | ground fluents | ground actions | " \
             "grounding time (max) |"
    rule = "|---|---:|---:|---:|---:|"
    if args.solve > 0:
        header += f" solved in {args.solve:g} s |"
        rule += "---:|"
    lines += [header, rule]
    for family in sorted(families):
        items = families[family]
        rs = [r for (_, _, _, r) in items]
        row = (f"| {family} | {len(items)} | "
               f"{span([r['fluents'] for r in rs])} | "
               f"{span([r['actions'] for r in rs])} | "
               f"{max(r['time'] for r in rs):.3f} s |")
        if args.solve > 0:
            row += f" {sum(s['solved'] for (_, s) in solved[family])} |"
        lines.append(row)
    lines += ["", f"Non-deterministic instances refused: {refused} of "
              f"{refused + accepted}.", ""]
    if failures:
        lines += ["Failures:", ""] + [f"- {f}" for f in failures] + [""]
    os.makedirs(os.path.dirname(os.path.abspath(args.out)), exist_ok=True)
    with open(args.out, "w") as out:
        out.write("\n".join(lines))
    print("\n".join(lines))
    print(f"Wrote {args.out}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
