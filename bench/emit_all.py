#!/usr/bin/env python3
"""Grounds every domain and problem pair of a folder with --emit-al and
keeps each emitted file, so that two builds can be compared file by file.

  bench/emit_all.py FOLDER OUT [--bin build/conformist] [--jobs 4]
  bench/emit_all.py --diff OUT_A OUT_B

A folder holding a domain file (d.pddl or domain.pddl) gives one pair per
other .pddl file in it.  OUT gets one .al file per pair that grounded and
a summary.tsv (pair, exit status, first line of standard error).  --diff
reports the pairs emitted by both that differ, and the pairs that only one
of them emitted; exit status 1 when any emitted file differs.
"""
import argparse
import concurrent.futures
import os
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def pairs(folder):
    found = []
    for dirpath, _, files in sorted(os.walk(folder)):
        domains = [f for f in files if f in ("d.pddl", "domain.pddl")]
        if len(domains) != 1:
            continue
        for f in sorted(files):
            if f.endswith(".pddl") and f != domains[0]:
                rel = os.path.relpath(os.path.join(dirpath, f), folder)
                found.append((rel, os.path.join(dirpath, domains[0]),
                              os.path.join(dirpath, f)))
    return found


def key(rel):
    return rel.replace(os.sep, "__")[:-len(".pddl")]


def emit(binary, out, pair):
    rel, domain, problem = pair
    target = os.path.join(out, key(rel) + ".al")
    try:
        proc = subprocess.run([binary, domain, problem, "--emit-al", target],
                              capture_output=True, text=True, timeout=600)
        status, error = proc.returncode, proc.stderr.strip()
    except subprocess.TimeoutExpired:
        status, error = "timeout", ""
    return rel, status, error.splitlines()[0] if error else ""


def read_summary(out):
    rows = {}
    with open(os.path.join(out, "summary.tsv")) as f:
        for line in f:
            rel, status, error = line.rstrip("\n").split("\t")
            rows[rel] = (status, error)
    return rows


def diff(a, b):
    ra, rb = read_summary(a), read_summary(b)
    same = differ = 0
    for rel in sorted(set(ra) | set(rb)):
        sa = ra.get(rel, ("absent", ""))[0]
        sb = rb.get(rel, ("absent", ""))[0]
        if sa == "0" and sb == "0":
            with open(os.path.join(a, key(rel) + ".al"), "rb") as fa, \
                    open(os.path.join(b, key(rel) + ".al"), "rb") as fb:
                if fa.read() == fb.read():
                    same += 1
                else:
                    differ += 1
                    print(f"differs: {rel}")
        elif sa == "0" or sb == "0":
            print(f"emitted by one only: {rel} ({sa} against {sb}): "
                  f"{ra.get(rel, ('', ''))[1] or rb.get(rel, ('', ''))[1]}")
    print(f"{same} identical, {differ} different, {len(set(ra) | set(rb))} "
          "pairs")
    return 1 if differ else 0


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("folder", nargs="?")
    ap.add_argument("out", nargs="?")
    ap.add_argument("--bin", default=os.path.join(ROOT, "build", "conformist"))
    ap.add_argument("--jobs", type=int, default=4)
    ap.add_argument("--diff", nargs=2, metavar=("OUT_A", "OUT_B"))
    args = ap.parse_args()
    if args.diff:
        sys.exit(diff(*args.diff))
    if not args.folder or not args.out:
        ap.error("FOLDER and OUT are needed")
    os.makedirs(args.out, exist_ok=True)
    todo = pairs(args.folder)
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        rows = list(pool.map(lambda p: emit(args.bin, args.out, p), todo))
    emitted = 0
    with open(os.path.join(args.out, "summary.tsv"), "w") as f:
        for rel, status, error in rows:
            f.write(f"{rel}\t{status}\t{error}\n")
            emitted += status == 0
    print(f"{emitted} of {len(rows)} pairs emitted into {args.out}")


if __name__ == "__main__":
    main()
