#!/usr/bin/python3
"""Runs the planner in several configurations over a set of instances, a
few runs at a time, checks every plan it prints, and writes a table per
family and a cactus plot.

  bench/planners.py [--bin build/conformist] [--gen | --folder DIR ...]
                    [--config NAME=OPTIONS ...] [--time-limit 60] [--jobs 2]
                    [--out build/bench/heuristic] [--filter REGEX]
                    [--peers ../shared/bench/peer-plans.tsv [--versus T0]]
                    [--baseline NAME=OTHER/runs.json]

Instances: --gen writes bench/gen.py's families into a temporary folder;
--folder takes every *.al file below DIR and every folder holding a PDDL
domain and problem (d.pddl and p.pddl, or domain.pddl and one other .pddl).
A family is the folder below DIR plus the instance name up to its first
"-" or "_" without trailing digits (cff/bomb, ipc5/uts).

Each configuration is a name and the options added to the command line,
e.g. --config default= --config ehc="--search ehc".  Every run gets
--time-limit (and is killed 10 s later if it still runs).  A printed plan
counts as solved only when it checks: with --validate when the planner
has it, else by replaying it with -e, which must end in a goal state.

Writes OUT/results.md (per family and configuration: solved, median time
over the solved, median plan length, median states expanded, median states
expanded per second of search; then peak resident memory), OUT/runs.json (every run) and
OUT/cactus.png (instances solved against time, one line per configuration).
OUT is build/bench/heuristic unless --out says otherwise; the recorded
results are under bench/heuristic/.

--peers names a table of other planners' runs on the same instances (tab
separated: planner, instance as a folder below DIR, status, seconds, plan
length; "#" lines are comments), such as ../shared/bench/peer-plans.tsv.
results.md then has a second table, per family: every configuration and
every peer planner side by side, each with instances decided (a checked
plan, or a proof that there is none), median time over the decided and
median plan length.  The planner's "No plan was found." is a proof, so it
counts as decided; a peer's "noplan" counts only where some configuration
proved the same, and only the instances run here are counted.  A third
table sets every configuration against one peer, T0 unless --versus names
another, on the instances both solve: how many plans are no longer than
the peer's, the geometric mean of length over the peer's, how many runs
are faster, the median time over the peer's; and the median and largest
peak memory (the planner's maximum resident set) over the instances
solved.

--baseline names the runs.json of an earlier sweep (such as one of an older
build); a fourth table sets every configuration against each of its
configurations, on the instances both solve: the median peak memory over
the baseline's, and the instances that the baseline plans within 100 MB
and the configuration does not.  The plot needs matplotlib
(scripts/setup.sh --bench installs it).

--slurm runs the same sweep as a Slurm job array instead, one task per
instance and configuration, and writes the same files (bench/slurm.py).
"""
import argparse
import concurrent.futures
import json
import math
import os
import re
import statistics
import subprocess
import sys
import tempfile
import threading
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

GEN_FAMILIES = [
    ("bomb", ["bomb", "{n}", "1"], [10, 20, 40, 60, 80, 100]),
    ("bomb-clog", ["bomb", "{n}", "1", "--clog"], [10, 20, 40, 60, 80]),
    ("bomb-4-clog", ["bomb", "{n}", "4", "--clog"], [10, 20, 40, 60]),
    ("ring", ["ring", "{n}"], [6, 8, 10, 12, 14, 16]),
    ("safe", ["safe", "{n}"], [10, 30, 50, 70, 100]),
    ("grid", ["grid", "{n}"], [8, 16, 24, 32, 40]),
    ("cube", ["cube", "{n}"], [8, 12, 16, 20, 24]),
    ("grid-center", ["grid", "{n}", "--center"], [15, 31, 45, 61]),
    ("cube-center", ["cube", "{n}", "--center"], [7, 11, 15, 21]),
]


def family_of(rel):
    parts = rel.split(os.sep)
    name = re.sub(r"\.al$", "", parts[-1])
    head = re.sub(r"\d+$", "", re.split(r"[-_]", name)[0]) or name
    return "/".join(parts[:-1] + [head])


def find_instances(folder):
    """(name, family, command arguments) for every instance below folder."""
    found = []
    for dirpath, dirnames, filenames in os.walk(folder):
        dirnames.sort()
        rel = os.path.relpath(dirpath, folder)
        pddl = sorted(f for f in filenames if f.endswith(".pddl"))
        domain = next((f for f in ("d.pddl", "domain.pddl") if f in pddl), None)
        problems = [f for f in pddl if f != domain]
        if domain and len(problems) == 1:
            args = [os.path.join(dirpath, domain), os.path.join(dirpath, problems[0])]
            found.append((rel, family_of(rel), args))
            continue
        for f in sorted(filenames):
            if f.endswith(".al"):
                name = os.path.normpath(os.path.join(rel, f))
                found.append((name, family_of(name), [os.path.join(dirpath, f)]))
    return found


def generate(tmp):
    found = []
    for family, pattern, sizes in GEN_FAMILIES:
        for n in sizes:
            args = [a.replace("{n}", str(n)) for a in pattern]
            path = os.path.join(tmp, "-".join(a.strip("-") for a in args) + ".al")
            with open(path, "w") as f:
                subprocess.run([sys.executable, os.path.join(HERE, "gen.py")] + args,
                               stdout=f, check=True)
            found.append((os.path.basename(path), family, [path]))
    return found


def number(pattern, text, kind=int):
    m = re.search(pattern, text)
    return kind(m.group(1)) if m else None


def has_validate(binary, tmp):
    """Whether --validate really checks: an empty plan for a goal that does
    not hold at the start must be refused with status 2."""
    domain = os.path.join(tmp, "probe.al")
    plan = os.path.join(tmp, "probe.plan")
    with open(domain, "w") as f:
        f.write("fluent p;\naction a;\na causes p;\ninitially -p;\ngoal p;\n")
    open(plan, "w").close()
    r = subprocess.run([binary, domain, "--validate", plan], capture_output=True,
                       text=True)
    return r.returncode == 2


def check_plan(binary, inst_args, plan, can_validate, tmp):
    """True when the plan is conformant by the planner's own checks."""
    if can_validate:
        fd, path = tempfile.mkstemp(dir=tmp, suffix=".plan")
        with os.fdopen(fd, "w") as f:
            f.write(" ".join(f'"{a}"' for a in plan) + "\n")
        r = subprocess.run([binary] + inst_args + ["--validate", path],
                           capture_output=True, text=True, timeout=600)
        os.unlink(path)
        # 0: conformant, 2: fails; anything else is no verdict at all.
        if r.returncode in (0, 2):
            return r.returncode == 0
    if not plan:
        return True
    r = subprocess.run([binary] + inst_args + ["-e"] + plan, capture_output=True,
                       text=True, timeout=600)
    states = [l for l in r.stdout.splitlines() if l.startswith("CState:") or
              l.startswith(" (GOAL)") or l.startswith("<{")]
    return (r.returncode == 0 and "STOP:" not in r.stdout and
            "ERROR" not in r.stdout and len(states) > 0 and
            states[-1].rstrip().endswith("(GOAL)"))


GNU_TIME = "/usr/bin/time"


def run_measured(cmd, kill_after):
    """(stdout, exit status, wall seconds, peak resident memory in MB) of
    cmd, killed after kill_after seconds (status -1, no output).  The peak
    is the planner's own maximum resident set as wait4 gives it.  A child
    forked from this script starts its count at this script's size (some
    40 MB with the plot's library), so where GNU time is there it forks the
    planner from its own small process and reports the planner's wait4
    figure; without it the peak is the child's, never below this script's
    size."""
    with tempfile.TemporaryFile(mode="w+") as out, \
            tempfile.NamedTemporaryFile(mode="r") as peak_file:
        wrapped = ([GNU_TIME, "-f", "%M", "-o", peak_file.name] + cmd
                   if os.access(GNU_TIME, os.X_OK) else cmd)
        start = time.monotonic()
        p = subprocess.Popen(wrapped, stdout=out, stderr=subprocess.DEVNULL,
                             stdin=subprocess.DEVNULL, text=True,
                             start_new_session=True)
        killed = []

        def kill():
            killed.append(True)
            os.killpg(p.pid, 9)

        timer = threading.Timer(kill_after, kill)
        timer.start()
        _, wstatus, usage = os.wait4(p.pid, 0)
        timer.cancel()
        wall = time.monotonic() - start
        # Popen must not wait for a child that wait4 has already reaped.
        p.returncode = os.waitstatus_to_exitcode(wstatus)
        peak = usage.ru_maxrss / 1024  # kilobytes on Linux
        if wrapped is not cmd:
            # GNU time writes "Command exited with non-zero status N" before
            # the figure when the planner fails.
            lines = peak_file.read().split()
            peak = int(lines[-1]) / 1024 if lines and lines[-1].isdigit() else None
        if killed:
            return "", -1, wall, peak
        out.seek(0)
        return out.read(), p.returncode, wall, peak


def run_one(binary, inst, config, limit, can_validate, tmp):
    name, family, inst_args = inst
    cname, options = config
    cmd = [binary] + inst_args + options + ["--time-limit", str(limit)]
    out, status, wall, peak = run_measured(cmd, limit + 10)
    rec = {"instance": name, "family": family, "config": cname, "status": status,
           "time": wall, "memory": peak,
           "search": number(r"Search: ([\d.]+)", out, float),
           "expanded": number(r"Total CNF-states explored: (\d+)", out),
           "length": None, "solved": False, "verdict": "unsolved"}
    m = re.search(r"Found a plan of length (\d+):\n(.*)\n", out)
    if m and status == 0:
        plan = re.findall(r'"([^"]*)"', m.group(2))
        rec["length"] = int(m.group(1))
        ok = check_plan(binary, inst_args, plan, can_validate, tmp)
        rec["solved"] = ok
        rec["verdict"] = "solved" if ok else "PLAN FAILS"
    elif "No plan was found." in out:
        rec["verdict"] = "no plan"
    elif status == 4:
        rec["verdict"] = "time limit"
    return rec


def median(xs):
    xs = [x for x in xs if x is not None]
    return statistics.median(xs) if xs else None


def fmt(x, digits=2):
    if x is None:
        return "-"
    if isinstance(x, float):
        return f"{x:.{digits}f}"
    return str(x)


def write_table(runs, configs, out, command, peers=None, versus="T0",
                baseline=None):
    families = sorted({r["family"] for r in runs})
    lines = ["# Heuristic search benchmark", "",
             "Per family and configuration: instances solved (plan checked), "
             "median wall time over the solved, median plan length, median "
             "states expanded, median states expanded per second of search.", "",
             "Produced by:", "", "```", command, "```", ""]
    names = [c for c, _ in configs]
    lines.append("| family | n | " + " | ".join(
        f"{c}: solved / time / length / expanded / per s" for c in names) + " |")
    lines.append("|---|---|" + "---|" * len(names))
    totals = {c: 0 for c in names}
    for fam in families:
        cells = []
        insts = {r["instance"] for r in runs if r["family"] == fam}
        for c in names:
            rs = [r for r in runs if r["family"] == fam and r["config"] == c]
            ok = [r for r in rs if r["solved"]]
            totals[c] += len(ok)
            rate = [r["expanded"] / r["search"] for r in ok
                    if r["expanded"] is not None and r["search"]]
            cells.append(" / ".join([
                str(len(ok)), fmt(median([r["time"] for r in ok])),
                fmt(median([r["length"] for r in ok]), 0),
                fmt(median([r["expanded"] for r in ok]), 0),
                fmt(median(rate), 0)]))
        lines.append(f"| {fam} | {len(insts)} | " + " | ".join(cells) + " |")
    lines.append("| **all** | {} | ".format(len({r["instance"] for r in runs})) +
                 " | ".join(f"**{totals[c]}**" for c in names) + " |")
    if any(r.get("memory") is not None for r in runs):
        lines += ["", "Peak resident memory (MB) per family and configuration: "
                  "median over the solved / largest over all runs.", "",
                  "| family | " + " | ".join(names) + " |",
                  "|---|" + "---|" * len(names)]
        for fam in families:
            cells = []
            for c in names:
                rs = [r for r in runs if r["family"] == fam and r["config"] == c]
                ok = [r["memory"] for r in rs if r["solved"]]
                cells.append(fmt(median(ok), 0) + " / " + fmt(
                    max((r["memory"] for r in rs if r.get("memory") is not None),
                        default=None), 0))
            lines.append(f"| {fam} | " + " | ".join(cells) + " |")
    bad = [r for r in runs if r["verdict"] == "PLAN FAILS"]
    lines += ["", f"Plans that failed the check: {len(bad)}."]
    for r in bad:
        lines.append(f"- {r['config']} on {r['instance']}")
    lines.append("")
    if peers is not None:
        lines += peer_table(runs, configs, peers)
        if versus in peers:
            lines += versus_table(runs, configs, versus, peers[versus])
    if baseline is not None:
        lines += baseline_table(runs, configs, *baseline)
    with open(os.path.join(out, "results.md"), "w") as f:
        f.write("\n".join(lines))


def read_peers(path):
    """{planner: {instance: (status, seconds, length)}} from a peer table."""
    peers = {}
    with open(path) as f:
        for line in f:
            if line.startswith("#") or not line.strip():
                continue
            cols = line.rstrip("\n").split("\t")
            if cols[0] == "planner" or len(cols) < 5:
                continue
            planner, inst, status, seconds, length = cols[:5]
            peers.setdefault(planner, {})[inst] = (
                status, float(seconds), int(length) if length.isdigit() else None)
    return peers


def peer_table(runs, configs, peers):
    """Per family: decided / median time / median length, for every
    configuration and every peer planner."""
    insts = {r["instance"]: r["family"] for r in runs}
    proved = {r["instance"] for r in runs if r["verdict"] == "no plan"}
    columns = []  # (name, {instance: (decided, seconds, length)})
    for c, _ in configs:
        columns.append((c, {r["instance"]: (r["solved"] or r["verdict"] == "no plan",
                                            r["time"], r["length"])
                            for r in runs if r["config"] == c}))
    for planner in sorted(peers):
        columns.append((planner, {
            i: (st == "solved" or (st == "noplan" and i in proved), sec, length)
            for i, (st, sec, length) in peers[planner].items() if i in insts}))
    lines = ["## Beside the peer planners", "",
             "Per family: instances decided (a checked plan, or a proof that "
             "there is none) / median time over the decided (s) / median plan "
             "length. The peers' figures are their own runs on this machine; "
             "a peer's \"no plan\" counts where a configuration here proved "
             "it.", ""]
    lines.append("| family | n | " + " | ".join(n for n, _ in columns) + " |")
    lines.append("|---|---|" + "---|" * len(columns))
    totals = [0] * len(columns)
    for fam in sorted(set(insts.values())):
        members = [i for i, f in insts.items() if f == fam]
        cells = []
        for k, (_, cells_of) in enumerate(columns):
            done = [cells_of[i] for i in members if i in cells_of and cells_of[i][0]]
            totals[k] += len(done)
            cells.append(" / ".join([str(len(done)),
                                     fmt(median([d[1] for d in done])),
                                     fmt(median([d[2] for d in done]), 0)]))
        lines.append(f"| {fam} | {len(members)} | " + " | ".join(cells) + " |")
    lines.append(f"| **all** | {len(insts)} | " +
                 " | ".join(f"**{t}**" for t in totals) + " |")
    lines.append("")
    return lines


def geometric_mean(xs):
    return math.exp(sum(math.log(x) for x in xs) / len(xs)) if xs else None


def share(k, n):
    return f"{k}/{n} ({100 * k / n:.0f} %)" if n else "-"


# Runs shorter than this are counted at this time in ratios, as a timer
# that prints 0.00 would make them infinitely fast.
SHORTEST = 0.001


def versus_table(runs, configs, peer, peer_runs):
    """Per family and over all, every configuration against one peer
    planner on the instances both solve, and its peak memory."""
    lines = [f"## Against {peer}, and the peak memory", "",
             f"Per family, on the instances that the configuration and {peer} "
             f"both solve: plans no longer than {peer}'s / geometric mean of "
             f"length over {peer}'s / runs faster than {peer} / median of time "
             f"over {peer}'s; then over the instances the configuration "
             "solves: median / largest peak memory (MB).", ""]
    names = [c for c, _ in configs]
    lines.append("| family | " + " | ".join(
        f"{c}: both / no longer / length ratio / faster / time ratio / memory"
        for c in names) + " |")
    lines.append("|---|" + "---|" * len(names))

    def cells(rs):
        both = [(r, peer_runs[r["instance"]]) for r in rs if r["solved"] and
                r["instance"] in peer_runs and
                peer_runs[r["instance"]][0] == "solved" and
                peer_runs[r["instance"]][2]]
        n = len(both)
        shorter = sum(1 for r, p in both if r["length"] <= p[2])
        lengths = [max(r["length"], 1) / p[2] for r, p in both]
        faster = sum(1 for r, p in both if r["time"] < p[1])
        times = [max(r["time"], SHORTEST) / max(p[1], SHORTEST) for r, p in both]
        memory = [r.get("memory") for r in rs if r["solved"] and
                  r.get("memory") is not None]
        return " / ".join([str(n), share(shorter, n),
                           fmt(geometric_mean(lengths), 3), share(faster, n),
                           fmt(median(times), 3),
                           fmt(median(memory), 1) + " / " +
                           fmt(max(memory) if memory else None, 1)])

    for fam in sorted({r["family"] for r in runs}):
        lines.append(f"| {fam} | " + " | ".join(
            cells([r for r in runs if r["family"] == fam and r["config"] == c])
            for c in names) + " |")
    lines.append("| **all** | " + " | ".join(
        cells([r for r in runs if r["config"] == c]) for c in names) + " |")
    lines.append("")
    return lines


def baseline_table(runs, configs, name, base_runs):
    """Every configuration against every configuration of an earlier sweep:
    peak memory on the instances both solve."""
    big = 100
    lines = [f"## Peak memory against {name}", "",
             f"Per configuration here and of {name}, on the instances both "
             f"solve: median peak memory here / median peak memory of {name} "
             f"/ their ratio; then the instances that {name} plans within "
             f"{big} MB and that take more than {big} MB here (or are not "
             "solved here).", "",
             "| configuration | baseline | both | median here | median baseline "
             f"| ratio | over {big} MB |", "|---|---|---|---|---|---|---|"]
    for c, _ in configs:
        here = {r["instance"]: r for r in runs if r["config"] == c}
        for b in sorted({r["config"] for r in base_runs}):
            base = {r["instance"]: r for r in base_runs if r["config"] == b and
                    r["instance"] in here}
            both = [i for i, r in base.items() if r["solved"] and
                    here[i]["solved"] and r.get("memory") is not None and
                    here[i].get("memory") is not None]
            mine = median([here[i]["memory"] for i in both])
            theirs = median([base[i]["memory"] for i in both])
            over = sorted(i for i, r in base.items()
                          if r["solved"] and r.get("memory") is not None and
                          r["memory"] <= big and
                          (not here[i]["solved"] or
                           (here[i].get("memory") or 0) > big))
            lines.append(f"| {c} | {b} | {len(both)} | {fmt(mine, 1)} | "
                         f"{fmt(theirs, 1)} | "
                         f"{fmt(mine / theirs if mine and theirs else None, 2)}"
                         f" | {len(over)}{': ' + ', '.join(over) if over else ''}"
                         " |")
    lines.append("")
    return lines


def write_cactus(runs, configs, out, limit):
    import matplotlib
    matplotlib.use("Agg")
    import matplotlib.pyplot as plt
    fig, ax = plt.subplots(figsize=(7, 4.5))
    for c, _ in configs:
        times = sorted(r["time"] for r in runs if r["config"] == c and r["solved"])
        ax.step([0] + times, list(range(len(times) + 1)), where="post", label=c)
    ax.set_xscale("symlog", linthresh=0.1)
    ax.set_xlim(0, limit)
    ax.set_xlabel("time per instance (s)")
    ax.set_ylabel("instances solved")
    ax.grid(True, alpha=0.3)
    ax.legend()
    fig.tight_layout()
    fig.savefig(os.path.join(out, "cactus.png"), dpi=110)


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--bin", default=os.path.join(ROOT, "build", "conformist"))
    ap.add_argument("--gen", action="store_true")
    ap.add_argument("--folder", action="append", default=[])
    ap.add_argument("--config", action="append", default=[])
    ap.add_argument("--time-limit", type=float, default=60)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--filter", default="")
    ap.add_argument("--out",
                    default=os.path.join(ROOT, "build", "bench", "heuristic"))
    ap.add_argument("--replot", action="store_true",
                    help="only redraw OUT/cactus.png from OUT/runs.json")
    ap.add_argument("--peers", help="a table of other planners' runs")
    ap.add_argument("--versus", default="T0",
                    help="the peer planner of the third table")
    ap.add_argument("--baseline", help="NAME=runs.json of an earlier sweep")
    ap.add_argument("--retable", action="store_true",
                    help="only rewrite OUT/results.md from OUT/runs.json")
    ap.add_argument("--slurm", action="store_true",
                    help="run the sweep as a Slurm job array (bench/slurm.py)")
    ap.add_argument("--slurm-dir", help="the array's shared folder")
    ap.add_argument("--slurm-option", action="append", default=[],
                    help="an option for sbatch, as it is")
    a = ap.parse_args()
    peers = read_peers(a.peers) if a.peers else None
    baseline = None
    if a.baseline:
        bname, _, bpath = a.baseline.rpartition("=")
        with open(bpath) as f:
            baseline = (bname or bpath, json.load(f))
    # Fail before hours of runs, not after them, when the plot cannot be drawn.
    try:
        import matplotlib  # noqa: F401
    except ImportError:
        sys.exit("bench/planners.py needs matplotlib for its plot: run "
                 "scripts/setup.sh --bench (Debian's python3-matplotlib).")
    configs = []
    for c in a.config or ["default=", "ehc=--search ehc", "gbfs=--search gbfs"]:
        name, _, opts = c.partition("=")
        configs.append((name, opts.split()))
    if a.replot or a.retable:
        with open(os.path.join(a.out, "runs.json")) as f:
            runs = json.load(f)
        for r in runs:  # sweeps recorded under the peak's first name
            if "peak_mb" in r:
                r.setdefault("memory", r.pop("peak_mb"))
        names = list(dict.fromkeys(r["config"] for r in runs))
        if a.retable:
            command = "bench/planners.py " + " ".join(
                sys.argv[1:]).replace(ROOT + "/", "")
            write_table(runs, [(n, []) for n in names], a.out, command, peers,
                        a.versus, baseline)
        else:
            write_cactus(runs, [(n, []) for n in names], a.out, a.time_limit)
        return
    binary = os.path.abspath(a.bin)
    os.makedirs(a.out, exist_ok=True)
    with tempfile.TemporaryDirectory() as tmp:
        insts = generate(tmp) if a.gen else []
        for folder in a.folder:
            insts += find_instances(folder)
        insts = [i for i in insts if re.search(a.filter, i[0])]
        can_validate = has_validate(binary, tmp)
        jobs = [(i, c) for i in insts for c in configs]
        runs = []

        def report(n, r):
            print(f"[{n}/{len(jobs)}] {r['config']:>8} {r['instance']}: "
                  f"{r['verdict']} {r['time']:.2f} s", file=sys.stderr)
        if a.slurm:
            import slurm
            os.makedirs(os.path.join(ROOT, "build", "bench"), exist_ok=True)
            workdir = a.slurm_dir or tempfile.mkdtemp(
                prefix="sweep-", dir=os.path.join(ROOT, "build", "bench"))
            runs = slurm.run_sweep(binary, jobs, a.time_limit, can_validate,
                                   a.jobs, workdir, a.slurm_option, report)
        with concurrent.futures.ThreadPoolExecutor(a.jobs) as pool:
            futures = [pool.submit(run_one, binary, i, c, a.time_limit,
                                   can_validate, tmp)
                       for i, c in ([] if a.slurm else jobs)]
            for n, fut in enumerate(concurrent.futures.as_completed(futures), 1):
                r = fut.result()
                runs.append(r)
                print(f"[{n}/{len(jobs)}] {r['config']:>8} {r['instance']}: "
                      f"{r['verdict']} {r['time']:.2f} s", file=sys.stderr)
    runs.sort(key=lambda r: (r["family"], r["instance"], r["config"]))
    command = "bench/planners.py " + " ".join(
        sys.argv[1:]).replace(ROOT + "/", "")
    with open(os.path.join(a.out, "runs.json"), "w") as f:
        json.dump(runs, f, indent=1)
    write_table(runs, configs, a.out, command, peers, a.versus, baseline)
    write_cactus(runs, configs, a.out, a.time_limit)


if __name__ == "__main__":
    # One task of a Slurm job array (bench/slurm.py writes this command).
    if len(sys.argv) == 3 and sys.argv[1] == "--slurm-task":
        import slurm
        slurm.run_task(sys.argv[2], run_one)
    else:
        main()
