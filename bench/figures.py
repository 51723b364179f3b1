#!/usr/bin/env python3
"""Writes bench/heuristic/figures.md: the figures that the docs quote and
that the results tables do not show as such, derived from the recorded
runs (each folder's runs.json under bench/heuristic/).

  bench/figures.py [--root DIR] [--check]

Per folder and configuration: the instances, the decided (a checked plan
or a proof that there is none), the plans and the proofs, over all
instances and over the deterministic ones (outside non-deterministic/).
Per pair of configurations that COMPARISONS lists: on the instances both
solve, the median over the instances of the second's time over the
first's, and the median plan lengths.  --check writes nothing and fails
when the file is not what the runs give (bench/check_docs.py runs it).
"""
import argparse
import glob
import json
import os
import statistics
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

# (first folder, first configuration, second folder, second configuration)
COMPARISONS = [
    ("pddl", "default", "sample", "sample"),
    ("pddl", "default", "pddl", "sample"),
    ("pddl", "default", "pddl", "ehc"),
    (".", "default", ".", "ehc"),
    (".", "default", ".", "alt"),
    (".", "default", ".", "sample"),
]


def has_runs(root, folder):
    return os.path.exists(os.path.join(root, "bench", "heuristic", folder,
                                       "runs.json"))


def load(root, folder):
    with open(os.path.join(root, "bench", "heuristic", folder, "runs.json")) as f:
        return json.load(f)


# Folders whose instances all have actions of several outcomes.
NON_DETERMINISTIC_FOLDERS = {"nondeterministic"}


def deterministic(run, folder):
    return (folder not in NON_DETERMINISTIC_FOLDERS and
            not run["family"].startswith("non-deterministic"))


def decided(run):
    return run["solved"] or run["verdict"] == "no plan"


def fmt(x):
    if x is None:
        return "-"
    return f"{x:.2f}".rstrip("0").rstrip(".") if isinstance(x, float) else str(x)


def median(xs):
    xs = [x for x in xs if x is not None]
    return statistics.median(xs) if xs else None


def folder_lines(root, folder):
    runs = load(root, folder)
    name = "bench/heuristic/" + (folder + "/" if folder != "." else "")
    lines = [f"## {name}runs.json", "",
             "| configuration | instances | decided | plans | proofs | "
             "deterministic | decided | plans | proofs |",
             "|---|---|---|---|---|---|---|---|---|"]
    for config in dict.fromkeys(r["config"] for r in runs):
        rs = [r for r in runs if r["config"] == config]
        det = [r for r in rs if deterministic(r, folder)]
        cells = []
        for group in (rs, det):
            cells += [len(group), sum(decided(r) for r in group),
                      sum(r["solved"] for r in group),
                      sum(r["verdict"] == "no plan" for r in group)]
        lines.append(f"| {config} | " + " | ".join(map(str, cells)) + " |")
    some = {r["instance"] for r in runs if decided(r)}
    lines += ["", f"Decided by some configuration: {len(some)}.", ""]
    # A family without a folder comes from a generator run beside the
    # shipped instances (bench/gen_pddl.py's keyring, say).
    shipped = [r for r in runs if "/" in r["family"]]
    if shipped and len(shipped) < len(runs):
        lines += ["Of the shipped instances alone (families below a folder):", ""]
        for config in dict.fromkeys(r["config"] for r in shipped):
            rs = [r for r in shipped if r["config"] == config]
            lines.append(f"- {config}: {sum(decided(r) for r in rs)} of "
                         f"{len(rs)} decided")
        lines.append("")
    return lines


def comparison_line(root, a_folder, a, b_folder, b):
    first = {r["instance"]: r for r in load(root, a_folder) if r["config"] == a}
    second = {r["instance"]: r for r in load(root, b_folder) if r["config"] == b}
    both = [i for i in first if i in second and first[i]["solved"]
            and second[i]["solved"]]
    ratio = median([second[i]["time"] / first[i]["time"] for i in both
                    if first[i]["time"] > 0])
    la = median([first[i]["length"] for i in both])
    lb = median([second[i]["length"] for i in both])

    def name(folder, config):
        return f"{config} ({'bench/heuristic/' + folder if folder != '.' else 'bench/heuristic'})"
    return (f"| {name(a_folder, a)} | {name(b_folder, b)} | {len(both)} | "
            f"{fmt(ratio)} | {fmt(la)} | {fmt(lb)} |")


# (folder, first configuration, second configuration): the range over the
# instances both solve of the second's states expanded per second of search
# over the first's.
RATES = [
    ("simplify", "ehc-vivify", "ehc-units"),
    ("simplify", "default", "default-units"),
]


def rate_line(root, folder, a, b):
    runs = load(root, folder)

    def rates(config):
        return {r["instance"]: r["expanded"] / r["search"] for r in runs
                if r["config"] == config and r["solved"] and r["search"]
                and r["expanded"] is not None}
    first, second = rates(a), rates(b)
    ratios = sorted(second[i] / first[i] for i in first if i in second)
    low = f"{ratios[0]:.1f}" if ratios else "-"
    high = f"{ratios[-1]:.1f}" if ratios else "-"
    return (f"| bench/heuristic/{folder} | {a} | {b} | {len(ratios)} | "
            f"{low} | {high} |")


def text(root):
    lines = ["# Figures derived from the recorded runs", "",
             "Written by bench/figures.py from each folder's runs.json; "
             "bench/check_docs.py checks that it is current. Decided: a "
             "checked plan, or a proof that there is none; deterministic: "
             "the instances outside non-deterministic/.", ""]
    folders = sorted(os.path.relpath(os.path.dirname(p),
                                     os.path.join(root, "bench", "heuristic"))
                     for p in glob.glob(os.path.join(root, "bench", "heuristic",
                                                     "**", "runs.json"),
                                        recursive=True))
    for folder in folders:
        lines += folder_lines(root, folder)
    lines += ["## Pairs of configurations", "",
              "On the instances both solve: how many, the median over them of "
              "the second's time over the first's, and the median plan "
              "lengths.", "",
              "| first | second | both solve | median time ratio | "
              "first's median length | second's median length |",
              "|---|---|---|---|---|---|"]
    for c in COMPARISONS:
        if has_runs(root, c[0]) and has_runs(root, c[2]):
            lines.append(comparison_line(root, *c))
    lines += ["", "## States per second", "",
              "On the instances both solve, the second's states expanded per "
              "second of search over the first's: the lowest and the highest.",
              "", "| runs | first | second | both solve | lowest | highest |",
              "|---|---|---|---|---|---|"]
    for c in RATES:
        if has_runs(root, c[0]):
            lines.append(rate_line(root, *c))
    return "\n".join(lines) + "\n"


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--root", default=os.path.dirname(HERE))
    ap.add_argument("--check", action="store_true")
    a = ap.parse_args()
    path = os.path.join(a.root, "bench", "heuristic", "figures.md")
    new = text(a.root)
    if a.check:
        old = open(path).read() if os.path.exists(path) else ""
        if old != new:
            print("bench/heuristic/figures.md is not what the runs give: run "
                  "bench/figures.py")
            return 1
        return 0
    with open(path, "w") as f:
        f.write(new)
    return 0


if __name__ == "__main__":
    sys.exit(main())
