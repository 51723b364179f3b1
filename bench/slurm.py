#!/usr/bin/python3
"""Runs a sweep of bench/planners.py on a Slurm cluster: one job array, one
task per instance and configuration, each task the same run_one as a local
sweep, its record written to a file of its own; the records come back to
planners.py, which writes the same runs.json, results.md and plot.

  bench/planners.py --slurm [--slurm-dir DIR] [--slurm-option OPT ...] ...

DIR (default: a new folder under build/bench/slurm) must be on a file
system that the nodes share with the submitting machine, as must the
planner binary, the instances and bench/ itself; each task runs
"python3 bench/planners.py --slurm-task DIR" there.  --jobs bounds the tasks that run
at once (the array's "%" limit).  Each --slurm-option goes to sbatch as it
is (--slurm-option=--partition=short, --slurm-option=--mem=8G).

A task that ends without its record (a node lost, the task killed by
Slurm) is reported as verdict "lost", status -2.
"""
import json
import math
import os
import subprocess
import sys
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)

# Seconds a task may run past its time limit: planners.py kills the planner
# 10 s after it, and a plan is then checked.
CHECK_SECONDS = 600


def task_file(workdir):
    return os.path.join(workdir, "tasks.json")


def record_file(workdir, index):
    return os.path.join(workdir, "records", f"{index}.json")


def write_tasks(workdir, binary, jobs, limit, can_validate):
    """Writes the tasks of the sweep; jobs are (instance, config) pairs."""
    os.makedirs(os.path.join(workdir, "records"), exist_ok=True)
    os.makedirs(os.path.join(workdir, "logs"), exist_ok=True)
    tasks = [{"instance": list(inst[:2]) + [list(inst[2])],
              "config": [config[0], list(config[1])]} for inst, config in jobs]
    with open(task_file(workdir), "w") as f:
        json.dump({"binary": binary, "limit": limit,
                   "can_validate": can_validate, "tasks": tasks}, f, indent=1)


def sbatch_command(workdir, count, limit, at_once, options):
    minutes = math.ceil((limit + 10 + CHECK_SECONDS) / 60)
    script = os.path.join(HERE, "planners.py")
    return (["sbatch", "--parsable", "--wait", "--job-name=conformist-sweep",
             f"--array=0-{count - 1}%{max(1, at_once)}",
             "--ntasks=1", "--cpus-per-task=1", f"--time={minutes}",
             f"--output={os.path.join(workdir, 'logs', '%a.out')}",
             f"--chdir={ROOT}"] + options +
            [f"--wrap={sys.executable} {script} --slurm-task {workdir}"])


def run_sweep(binary, jobs, limit, can_validate, at_once, workdir, options,
              report=None):
    """Runs every (instance, config) pair of jobs as one task of a job
    array and returns their records, in the order of jobs.  report(n, rec)
    is called as each record arrives."""
    if not jobs:
        print("slurm: no instances to run", file=sys.stderr)
        return []
    workdir = os.path.abspath(workdir)
    write_tasks(workdir, binary, jobs, limit, can_validate)
    cmd = sbatch_command(workdir, len(jobs), limit, at_once, options)
    print("slurm: " + " ".join(cmd), file=sys.stderr)
    sbatch = subprocess.Popen(cmd, stdout=subprocess.PIPE, stderr=subprocess.PIPE,
                              text=True)
    seen = set()
    while True:
        done = sbatch.poll() is not None
        for i in range(len(jobs)):
            if i not in seen and os.path.exists(record_file(workdir, i)):
                seen.add(i)
                if report:
                    report(len(seen), read_record(workdir, i, jobs[i]))
        if done:
            break
        time.sleep(1)
    out, err = sbatch.communicate()
    if sbatch.returncode != 0 and not seen:
        sys.exit(f"slurm: sbatch failed (status {sbatch.returncode}): "
                 f"{err.strip() or out.strip()}")
    records = [read_record(workdir, i, jobs[i]) for i in range(len(jobs))]
    for i in range(len(jobs)):
        if i not in seen and report:
            report(len(seen) + 1, records[i])
            seen.add(i)
    return records


def read_record(workdir, index, job):
    try:
        with open(record_file(workdir, index)) as f:
            return json.load(f)
    except (OSError, ValueError):
        (name, family, _), (config, _) = job
        return {"instance": name, "family": family, "config": config,
                "status": -2, "time": 0.0, "search": None, "expanded": None,
                "length": None, "solved": False, "verdict": "lost"}


def run_task(workdir, run_one):
    """One task of the array: its index is SLURM_ARRAY_TASK_ID.  run_one is
    the local sweep's run of one instance (planners.run_one), passed in so
    that this back end does not import the sweep that imports it."""
    import tempfile
    index = int(os.environ["SLURM_ARRAY_TASK_ID"])
    with open(task_file(workdir)) as f:
        sweep = json.load(f)
    task = sweep["tasks"][index]
    name, family, args = task["instance"]
    config = (task["config"][0], task["config"][1])
    with tempfile.TemporaryDirectory() as tmp:
        rec = run_one(sweep["binary"], (name, family, args), config,
                               sweep["limit"], sweep["can_validate"], tmp)
    path = record_file(workdir, index)
    with open(path + ".tmp", "w") as f:
        json.dump(rec, f)
    os.replace(path + ".tmp", path)

