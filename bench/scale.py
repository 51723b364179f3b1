#!/usr/bin/python3
"""Measures how the planner's cost grows with the size of a task: every
scalable family of bench/gen.py and bench/gen_pddl.py, from the size of the
largest published instance up to ten times it, in every search mode, each
mode of a family stopping at the first size it fails (time or memory).

  bench/scale.py [--bin build/conformist] [--modes sample,ehc,gbfs,alt,default]
                 [--families bomb,ring,...] [--time-limit 60]
                 [--memory-limit 8000] [--jobs 4] [--out DIR]
  bench/scale.py --report DIR      rewrites the table and plot of DIR/runs.jsonl

Each run records wall time, peak resident memory (from the rusage of the
finished process), plan length and, for the sampled search, the initial
worlds sampled. Writes DIR/runs.jsonl (a line per run, as runs finish),
DIR/results.md (a table per family and the growth exponent of each mode: the
least-squares slope of log time against log size over the solved sizes) and
DIR/scale.png (time against size, log-log, a panel per family, an x where
a mode failed). Without
--out, DIR is a new folder under the system's temporary folder.
"""
import argparse
import concurrent.futures
import datetime
import json
import math
import os
import re
import signal
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

MODES = {
    "sample": ["--search", "sample"],
    "ehc": ["--search", "ehc"],
    "gbfs": ["--search", "gbfs"],
    "alt": ["--search", "alt"],
    "default": [],
}


def comm_stages(packets):
    # The larger published comm tasks have 6 stages for every 5 packets,
    # less 3 (comm_27_25 ... comm_75_65); the smaller ones 3 more stages
    # than packets.
    return max(packets + 3, (6 * packets) // 5 - 3)


# (family, generator, arguments for a size, sizes, what the size counts,
# published largest). The first size is the published largest (or, where
# the issue gave figures, a smaller one as well), the last at least ten
# times it, closer together where the sampled search stops early, so that
# the exponent rests on more than two sizes.
FAMILIES = [
    ("bomb", "gen", lambda n: ["bomb", n, n // 10],
     [100, 200, 300, 500, 700, 1000], "packages, a tenth as many toilets",
     "cff bomb 100 packages"),
    ("bomb-t10", "gen", lambda n: ["bomb", n, 10],
     [100, 200, 300, 500, 700, 1000], "packages, 10 toilets",
     "cff bomb 100 packages"),
    ("ring", "gen", lambda n: ["ring", n], [35, 60, 100, 150, 250, 350],
     "rooms", "cff ring 35"),
    ("ringlock", "gen", lambda n: ["ringlock", n],
     [35, 60, 100, 150, 200, 250, 350],
     "rooms", "cff ring 35"),
    ("grid", "gen", lambda n: ["grid", n], [120, 200, 400, 700, 1200],
     "cells a side", "emptyroom 120"),
    ("cube", "gen", lambda n: ["cube", n], [60, 119, 200, 400, 700, 1190],
     "cells a side", "cube 119"),
    ("blocks", "gen", lambda n: ["blocks", n], [6, 10, 15, 20, 25, 30, 45, 60],
     "blocks", "blocks-right 6"),
    ("dial", "gen", lambda n: ["dial", n], [100, 150, 200, 300, 400, 700, 1000],
     "positions", "cff safe 100"),
    ("safe", "gen", lambda n: ["safe", n], [100, 200, 300, 400, 500, 700, 1000],
     "combinations", "cff safe 100"),
    ("pddl-bomb", "pddl", lambda n: ["bomb", n, 10],
     [100, 200, 300, 500, 700, 1000], "bombs, 10 toilets (clogging)",
     "cff bomb_b100-t10"),
    ("pddl-ring", "pddl", lambda n: ["ring", n],
     [35, 60, 100, 150, 200, 250, 350],
     "windows", "cff ring-35"),
    ("pddl-cube", "pddl", lambda n: ["cube", n], [119, 200, 400, 700, 1190],
     "cells a side", "cube-d119"),
    ("pddl-emptyroom", "pddl", lambda n: ["emptyroom", n],
     [120, 200, 400, 700, 1200], "cells a side", "emptyroom-d120"),
    ("pddl-comm", "pddl", lambda n: ["comm", n, comm_stages(n)],
     [65, 100, 150, 200, 300, 400, 650], "packets (stages: 6/5 of them less 3)",
     "ipc5 comm_c-25 (65 packets)"),
    ("pddl-coins", "pddl", lambda n: ["coins", 10, 10, 5, n],
     [11, 20, 50, 100, 200], "coins (10 floors, 10 positions, 5 elevators)",
     "ipc5 coins_p-30 (20 coins)"),
]


def instance(family, size, folder):
    """Writes the instance and returns the planner's input arguments."""
    _, kind, make, _, _, _ = next(f for f in FAMILIES if f[0] == family)
    args = [str(a) for a in make(size)]
    if kind == "gen":
        path = os.path.join(folder, f"{family}-{size}.al")
        with open(path, "w") as f:
            subprocess.run([sys.executable, os.path.join(HERE, "gen.py")] + args,
                           stdout=f, check=True)
        return [path]
    out = os.path.join(folder, f"{family}-{size}")
    subprocess.run([sys.executable, os.path.join(HERE, "gen_pddl.py")] + args
                   + ["--out", out], check=True)
    return [os.path.join(out, "d.pddl"), os.path.join(out, "p.pddl")]


def number(pattern, text):
    m = re.search(pattern, text)
    return int(m.group(1)) if m else None


def run_one(binary, inputs, mode, limit, memory, extra):
    cmd = ([binary] + inputs + MODES[mode] + extra
           + ["--time-limit", str(limit), "--memory-limit", str(memory)])
    start = time.monotonic()
    with tempfile.TemporaryFile() as out, tempfile.TemporaryFile() as err:
        proc = subprocess.Popen(cmd, stdout=out, stderr=err,
                                start_new_session=True)
        def kill():
            try:
                os.killpg(proc.pid, signal.SIGKILL)
            except ProcessLookupError:
                pass
        # The planner checks its own limit; this only ends a run that hangs.
        timer = threading.Timer(limit + 10, kill)
        timer.start()
        try:
            _, status, usage = os.wait4(proc.pid, 0)
        finally:
            timer.cancel()
        wall = time.monotonic() - start
        proc.returncode = os.waitstatus_to_exitcode(status)
        killed = proc.returncode < 0
        out.seek(0)
        text = out.read().decode(errors="replace")
        err.seek(0)
        errtext = err.read().decode(errors="replace")
    code = proc.returncode
    length = number(r"Found a plan of length (\d+):", text)
    if code == 0 and length is not None:
        verdict = "solved"
    elif code == 0 and "No plan was found." in text:
        verdict = "no plan"
    elif code == 4 or killed:
        verdict = "time limit"
    elif code == 3 or "Out of memory" in errtext:
        verdict = "memory limit"
    else:
        verdict = f"status {code}"
    return {"time": wall, "peak_mb": usage.ru_maxrss / 1024.0, "status": code,
            "verdict": verdict, "length": length,
            "worlds": number(r"Initial worlds sampled: (\d+)", text),
            "error": ((errtext.strip() or text.strip()).splitlines() or [""])[-1]
            if verdict.startswith("status") else None}


def chain(binary, family, mode, sizes, args, folder, log, lock):
    """Runs one mode of one family size by size until a size fails."""
    for size in sizes:
        with tempfile.TemporaryDirectory(dir=folder) as tmp:
            inputs = instance(family, size, tmp)
            rec = run_one(binary, inputs, mode, args.time_limit, args.memory_limit,
                          args.planner_options.split())
        rec.update({"family": family, "mode": mode, "size": size})
        with lock:
            with open(log, "a") as f:
                f.write(json.dumps(rec) + "\n")
            print(f"{family} {size} {mode}: {rec['verdict']} {rec['time']:.2f} s "
                  f"{rec['peak_mb']:.0f} MB length {rec['length']} "
                  f"worlds {rec['worlds']}", flush=True)
        if rec["verdict"] != "solved":
            return


def exponent(points):
    """Least-squares slope of log time against log size, or None."""
    pts = [(math.log(n), math.log(max(t, 1e-3))) for n, t in points]
    if len(pts) < 2:
        return None
    mx = sum(x for x, _ in pts) / len(pts)
    my = sum(y for _, y in pts) / len(pts)
    sxx = sum((x - mx) ** 2 for x, _ in pts)
    if sxx == 0:
        return None
    return sum((x - mx) * (y - my) for x, y in pts) / sxx


def load(log):
    with open(log) as f:
        return [json.loads(line) for line in f if line.strip()]


def fmt(x, digits=2):
    if x is None:
        return "-"
    if isinstance(x, float):
        return f"{x:.{digits}f}"
    return str(x)


def report(folder, command):
    # A size measured again (a second invocation) counts by its last run.
    latest = {}
    for r in load(os.path.join(folder, "runs.jsonl")):
        latest[(r["family"], r["mode"], r["size"])] = r
    runs = list(latest.values())
    try:
        with open(os.path.join(folder, "commands")) as f:
            commands = [c for c in f.read().splitlines() if c]
    except OSError:
        commands = [command]
    order = {f[0]: i for i, f in enumerate(FAMILIES)}
    modes = [m for m in MODES if any(r["mode"] == m for r in runs)]
    families = sorted({r["family"] for r in runs}, key=lambda f: order.get(f, 99))
    by = {}
    for r in runs:
        by.setdefault((r["family"], r["mode"]), []).append(r)
    lines = ["# How the cost grows with the size of the task", "",
             "Runs of " + ", ".join(f"`{c}`" for c in commands)
             + f"; written on {datetime.date.today()}, "
             f"{machine()}. Time is wall time in seconds, memory the peak "
             "resident set in MB; a mode stops at the first size it fails. "
             "The exponent is the least-squares slope of log time against "
             "log size over the solved sizes (time grows about as "
             "size^exponent); it needs two solved sizes.", "",
             "## Growth exponents", "",
             "| family | size counts | " + " | ".join(modes) + " |",
             "|---|---|" + "---|" * len(modes)]
    for fam in families:
        row = next((f for f in FAMILIES if f[0] == fam), None)
        cells = []
        for m in modes:
            rs = by.get((fam, m), [])
            solved = [(r["size"], r["time"]) for r in rs if r["verdict"] == "solved"]
            e = exponent(solved)
            top = max(solved)[0] if solved else None
            if not rs:
                cells.append("-")
            elif solved:
                last = max(rs, key=lambda r: r["size"])
                top_time = max(solved)[1]
                stop = ("" if last["verdict"] == "solved" else
                        f"; {last['verdict']} at {last['size']}")
                cells.append((f"{e:.2f}" if e is not None else "n/a")
                             + f" (to {top}, {top_time:.1f} s{stop})")
            else:
                cells.append(f"none ({rs[0]['verdict']} at {rs[0]['size']})")
        lines.append(f"| {fam} | {row[4] if row else ''} | " + " | ".join(cells) + " |")
    lines += ["", "(to N, T s; F at M): the largest size solved, its time, "
              "and how the first size not solved failed.", ""]
    for fam in families:
        row = next((f for f in FAMILIES if f[0] == fam), None)
        lines += [f"## {fam}", "",
                  f"Size: {row[4]}; the published largest: {row[5]}." if row else "",
                  "", "| mode | size | result | time (s) | peak MB | plan length | worlds sampled |",
                  "|---|---|---|---|---|---|---|"]
        for m in modes:
            for r in sorted(by.get((fam, m), []), key=lambda r: r["size"]):
                result = r["verdict"] + (f": {r['error']}" if r.get("error") else "")
                lines.append(f"| {m} | {r['size']} | {result} | {fmt(r['time'])} | "
                             f"{fmt(r['peak_mb'], 0)} | {fmt(r['length'])} | "
                             f"{fmt(r['worlds'])} |")
            if by.get((fam, m)):
                e = exponent([(r["size"], r["time"]) for r in by[(fam, m)]
                              if r["verdict"] == "solved"])
                lines.append(f"| {m} | exponent | {fmt(e)} | | | | |")
        lines.append("")
    with open(os.path.join(folder, "results.md"), "w") as f:
        f.write("\n".join(lines))
    plot(folder, families, modes, by)


def plot(folder, families, modes, by):
    try:
        import matplotlib
        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
        from matplotlib.ticker import NullFormatter, ScalarFormatter
    except ImportError:
        print("bench/scale.py: no plot: matplotlib is missing "
              "(install Debian's python3-matplotlib: apt-get install "
              "python3-matplotlib)", file=sys.stderr)
        return
    cols = 4
    rows = max(1, math.ceil(len(families) / cols))
    fig, axes = plt.subplots(rows, cols, figsize=(4 * cols, 3.2 * rows),
                             squeeze=False)
    for ax, fam in zip(axes.flat, families):
        for m in modes:
            color = f"C{list(MODES).index(m)}"
            rs = by.get((fam, m), [])
            pts = sorted((r["size"], r["time"]) for r in rs if r["verdict"] == "solved")
            # The size a mode failed at, marked where its run ended.
            for r in rs:
                if r["verdict"] != "solved":
                    ax.plot([r["size"]], [max(r["time"], 1e-3)], marker="x",
                            color=color, linestyle="none")
            if not pts:
                continue
            e = exponent(pts)
            label = m + (f" (n^{e:.2f})" if e is not None else "")
            ax.plot([p[0] for p in pts], [max(p[1], 1e-3) for p in pts],
                    marker="o", color=color, label=label)
        ax.set_xscale("log")
        ax.set_yscale("log")
        # Sizes as plain numbers: the default 2x10^2 labels of the minor
        # ticks run into each other.
        ax.xaxis.set_major_formatter(ScalarFormatter())
        ax.xaxis.set_minor_formatter(NullFormatter())
        ax.set_xticks(sorted({r["size"] for m in modes for r in by.get((fam, m), [])}))
        ax.set_title(fam, fontsize=10)
        ax.set_xlabel("size")
        ax.set_ylabel("seconds")
        ax.grid(True, which="both", alpha=0.3)
        if any(line.get_label()[:1] != "_" for line in ax.lines):
            ax.legend(fontsize=7)
    for ax in list(axes.flat)[len(families):]:
        ax.set_visible(False)
    fig.tight_layout()
    fig.savefig(os.path.join(folder, "scale.png"), dpi=100)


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
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("--bin", default=os.path.join(ROOT, "build", "conformist"))
    ap.add_argument("--modes", default=",".join(MODES))
    ap.add_argument("--families", default=",".join(f[0] for f in FAMILIES))
    ap.add_argument("--time-limit", type=float, default=60)
    ap.add_argument("--memory-limit", type=int, default=8000, metavar="MB")
    ap.add_argument("--jobs", type=int, default=4)
    # The bounds on the size of the initial clause form and on the ground
    # actions guard a user from a long wait; here time and memory are
    # bounded, and the pairwise exclusions of grid 1200 or cube 1190 pass
    # both default clause bounds, comm 650 the default action bound.
    ap.add_argument("--planner-options", metavar="OPTIONS",
                    default="--max-clauses 100000000 --max-literals 200000000 "
                    "--max-actions 5000000",
                    help="added to every run (default: %(default)s)")
    ap.add_argument("--out", metavar="DIR")
    ap.add_argument("--report", metavar="DIR")
    args = ap.parse_args()
    command = "bench/scale.py " + " ".join(sys.argv[1:])
    if args.report:
        report(args.report, command)
        print(os.path.join(args.report, "results.md"))
        return
    modes = args.modes.split(",")
    families = args.families.split(",")
    for m in modes:
        if m not in MODES:
            ap.error(f"unknown mode {m} (one of {', '.join(MODES)})")
    known = {f[0]: f for f in FAMILIES}
    for fam in families:
        if fam not in known:
            ap.error(f"unknown family {fam} (one of {', '.join(known)})")
    if not os.access(args.bin, os.X_OK):
        sys.exit(f"bench/scale.py: no planner at {args.bin} (build it first)")
    folder = args.out or tempfile.mkdtemp(prefix="conformist-scale-")
    os.makedirs(folder, exist_ok=True)
    log = os.path.join(folder, "runs.jsonl")
    with open(os.path.join(folder, "commands"), "a") as f:
        f.write(command + "\n")
    lock = threading.Lock()
    # Modes in the outer loop, so that with few workers every family's
    # first mode is measured before any family's second.
    chains = [(fam, m) for m in modes for fam in families]
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        futures = [pool.submit(chain, args.bin, fam, m, known[fam][3], args,
                               folder, log, lock) for fam, m in chains]
        for fut in futures:
            fut.result()
    report(folder, command)
    print(os.path.join(folder, "results.md"))


if __name__ == "__main__":
    main()
