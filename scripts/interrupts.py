#!/usr/bin/python3
"""Interrupts runs of the planner at random moments and checks how they
end.  Each run is a random task (a family of bench/gen.py at a random size,
a random small domain with outcome laws from scripts/oracle.py, or a PDDL
instance of --pddl DIR) in a random mode, sent SIGINT or SIGTERM after a
random delay, sometimes a second SIGINT soon after.

After one signal the run must end with status 0 (it ended first), 130
(SIGINT) or 143 (SIGTERM), print the statistics block (the portfolio's
lines for --search auto), and any plan it prints must pass --validate and
be what --plan-file holds.  After a second SIGINT it must end at once.  A
run that outlives its signal by more than --slack seconds is a hang.

  scripts/interrupts.py --bin build-sanitize/conformist [--check BIN]
                        [--minutes 30] [--seed 1] [--jobs 2]
                        [--pddl DIR] [--out DIR]

--check is the binary whose --validate judges the plans (default --bin).
Writes DIR/summary.txt and DIR/finding-N.txt; ends with status 1 on a
finding.
"""
import argparse
import concurrent.futures
import os
import random
import re
import signal
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)
sys.path.insert(0, HERE)
import oracle  # noqa: E402

# bench/gen.py families and sizes whose runs last from a few milliseconds
# to longer than any delay here.
FAMILIES = [
    ("bomb", lambda r: [str(r.randint(5, 80)), str(r.randint(1, 10))]),
    ("bomb", lambda r: [str(r.randint(5, 40)), str(r.randint(1, 5)),
                        "--clog"]),
    ("ring", lambda r: [str(r.randint(3, 12))]),
    ("grid", lambda r: [str(r.randint(3, 12))]),
    ("blocks", lambda r: [str(r.randint(3, 7))]),
    ("dial", lambda r: [str(r.randint(3, 20))]),
    ("clash", lambda r: [str(r.randint(2, 8))]),
]
MODES = [
    [], ["--search", "ehc"], ["--search", "gbfs"], ["--search", "alt"],
    ["--search", "sample"], ["--search", "sample", "--anytime"],
    ["--search", "ehc", "--anytime"], ["--search", "auto"],
    ["--search", "auto", "--jobs", "2"], ["--optimal"],
]
PLAN = re.compile(r"Found a plan of length (\d+):\n([^\n]*)")


def make_task(rng, folder, pddl):
    """Writes a task into folder; returns the planner's file arguments."""
    pick = rng.random()
    if pddl and pick < 0.25:
        inst = rng.choice(pddl)
        return [os.path.join(inst, "d.pddl"), os.path.join(inst, "p.pddl")]
    path = os.path.join(folder, "task.al")
    if pick < 0.6:
        family, size = rng.choice(FAMILIES)
        text = subprocess.run([sys.executable, os.path.join(ROOT, "bench",
                                                            "gen.py"),
                               family] + size(rng), capture_output=True,
                              text=True, check=True).stdout
    else:
        text = oracle.Domain(rng).text()
    with open(path, "w") as f:
        f.write(text)
    return [path]


def one_run(args, seed, pddl):
    rng = random.Random(seed)
    with tempfile.TemporaryDirectory() as folder:
        task = make_task(rng, folder, pddl)
        mode = rng.choice(MODES)
        plan_file = os.path.join(folder, "out.plan")
        cmd = [args.bin] + task + mode + ["--plan-file", plan_file]
        sig = rng.choice([signal.SIGINT, signal.SIGTERM])
        delay = rng.uniform(0, 2)
        second = rng.random() < 0.2
        env = dict(os.environ, ASAN_OPTIONS="detect_leaks=0")
        start = time.monotonic()
        proc = subprocess.Popen(cmd, stdout=subprocess.PIPE,
                                stderr=subprocess.PIPE, env=env)
        try:
            proc.wait(delay)
        except subprocess.TimeoutExpired:
            proc.send_signal(sig)
            if second:
                time.sleep(rng.uniform(0, 0.05))
                proc.send_signal(signal.SIGINT)
        signalled = time.monotonic()
        try:
            out, err = proc.communicate(timeout=args.slack + 30)
        except subprocess.TimeoutExpired:
            proc.kill()
            out, err = proc.communicate()
        ended = time.monotonic()
        out = out.decode("utf-8", "replace")
        err = err.decode("utf-8", "replace")
        record = {"seed": seed, "cmd": " ".join(cmd), "signal": int(sig),
                  "delay": delay, "second": second, "status": proc.returncode,
                  "latency": ended - signalled, "interrupted": False}
        wrong = judge(args, proc.returncode, sig, second, out, err,
                      ended - signalled, task, plan_file, record)
        if wrong:
            with open(task[-1] if task[-1].endswith(".al") else os.devnull) \
                    as f:
                record["task"] = f.read() if task[-1].endswith(".al") else \
                    " ".join(task)
        return record, wrong, out, err


def judge(args, status, sig, second, out, err, latency, task, plan_file,
          record):
    if latency > args.slack:
        return "ended %.2f s after the signal" % latency
    expected = {0, 128 + int(sig)}
    if second:
        expected.add(130)
    # A task the run refuses (a clash, outcomes under --optimal) ends with 1
    # before the signal can matter; its message says so.
    if status == 1 and "ERROR:" in err and "Internal" not in err:
        return None
    # Before the planner's handlers are in place (the sanitizers' start-up)
    # the signal ends it by default, with nothing printed.
    if status == -int(sig) and not out:
        record["before_start"] = True
        return None
    if status not in expected:
        return "status %s: %s" % (status, err.strip()[-300:])
    if status == 0:
        return None
    record["interrupted"] = True
    if second:
        return None  # ends at once: nothing more is promised
    if "STATISTICS" not in out and "Portfolio total time" not in out:
        return "no statistics after the signal"
    m = PLAN.search(out)
    if not m:
        return None
    plan = re.findall(r'"([^"]*)"', m.group(2))
    record["plan"] = len(plan)
    if len(plan) != int(m.group(1)):
        return "plan length %s but %d steps" % (m.group(1), len(plan))
    try:
        with open(plan_file) as f:
            filed = [line.strip() for line in f if line.strip()]
    except OSError:
        return "a plan printed but no plan file"
    shown = ["(" + re.sub(r"[(,]", " ", a).replace(")", "").strip() + ")"
             for a in plan]
    if [re.sub(r"\s+", " ", x) for x in filed] != \
            [re.sub(r"\s+", " ", x) for x in shown]:
        return "the plan file differs from the printed plan"
    check = subprocess.run([args.check] + task + ["--validate", plan_file],
                           capture_output=True, text=True, timeout=600)
    if check.returncode != 0:
        return "the printed plan does not pass --validate (status %d)" % \
            check.returncode
    return None


def main():
    # A background job of a shell without job control starts with SIGINT
    # ignored, and the planner keeps a signal it was started ignoring
    # ignored: the runs get the default, through a handler of our own.
    signal.signal(signal.SIGINT, signal.default_int_handler)
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--check", default="")
    ap.add_argument("--minutes", type=float, default=30)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=2)
    ap.add_argument("--slack", type=float, default=4)
    ap.add_argument("--pddl", default="")
    ap.add_argument("--out", default="")
    args = ap.parse_args()
    args.bin = os.path.abspath(args.bin)
    args.check = os.path.abspath(args.check or args.bin)
    pddl = []
    if args.pddl:
        for top, _, files in os.walk(args.pddl):
            if "d.pddl" in files and "p.pddl" in files:
                pddl.append(top)
        pddl.sort()
    out = args.out or tempfile.mkdtemp(prefix="conformist-interrupts-")
    os.makedirs(out, exist_ok=True)
    end = time.monotonic() + args.minutes * 60
    counts = {"runs": 0, "interrupted": 0, "interrupted_with_plan": 0,
              "before_start": 0, "findings": 0}
    worst = 0.0
    seed = args.seed
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        pending = set()
        while time.monotonic() < end or pending:
            while time.monotonic() < end and len(pending) < args.jobs:
                pending.add(pool.submit(one_run, args, seed, pddl))
                seed += 1
            done, pending = concurrent.futures.wait(
                pending, return_when=concurrent.futures.FIRST_COMPLETED)
            for fut in done:
                record, wrong, stdout, stderr = fut.result()
                counts["runs"] += 1
                if record.get("before_start"):
                    counts["before_start"] += 1
                if record["interrupted"]:
                    counts["interrupted"] += 1
                    if not record["second"]:
                        worst = max(worst, record["latency"])
                    if "plan" in record:
                        counts["interrupted_with_plan"] += 1
                if wrong:
                    n = counts["findings"]
                    counts["findings"] += 1
                    with open(os.path.join(out, "finding-%d.txt" % n),
                              "w") as f:
                        f.write("%s\n%r\n\n%s\n--- stderr\n%s\n" % (
                            wrong, record, stdout[-5000:], stderr[-3000:]))
                    print("seed %d: %s" % (record["seed"], wrong), flush=True)
    summary = " ".join("%s=%d" % kv for kv in counts.items())
    summary += " worst_latency=%.2f" % worst
    with open(os.path.join(out, "summary.txt"), "w") as f:
        f.write(summary + "\n")
    print(summary)
    sys.exit(1 if counts["findings"] else 0)


if __name__ == "__main__":
    main()
