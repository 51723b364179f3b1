#!/usr/bin/env python3
"""bench/check_docs.py on a small tree of its own: a text whose figures
occur in the results it names passes; a stale figure, a figure that names
no results, a named file that does not exist and a figures.md behind its
runs each fail, with the line at fault."""
import json
import os
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))

RESULTS = """# Heuristic search benchmark

| family | n | sample: solved / time / length |
|---|---|---|
| cube | 35 | 35 / 0.09 / 351 |
| **all** | 35 | **35** |
"""

RUNS = [{"instance": f"cube-{i}", "family": "cube", "config": "sample",
         "status": 0, "time": 0.1, "search": 0.05, "expanded": 10,
         "length": 12, "solved": i < 30, "verdict": "solved" if i < 30 else
         "time limit"} for i in range(35)]

CASES = [
    # (README text, the fault expected at line 1, or None)
    ("`sample` solves 35 of the 35 cubes (`bench/heuristic/cube/`).", None),
    ("`sample` solves 34 of the 35 cubes (`bench/heuristic/cube/`).",
     "34 is not in"),
    ("`sample` solves 35 of the 35 cubes.", "figures without a results file"),
    ("`sample` solves 35 of the 35 cubes (`bench/heuristic/cubes/`).",
     "bench/heuristic/cubes does not exist"),
    ("| a | b |\n|---|---|\n| sample | 35 of the 35 |\n\nFrom "
     "`bench/heuristic/cube/results.md`.", None),
    ("| a | b |\n|---|---|\n| sample | 33 of the 35 |\n\nFrom "
     "`bench/heuristic/cube/results.md`.", "33 is not in"),
    ("It decides 30 of the 35 (`bench/heuristic/figures.md`).", None),
    ("A figure in code is a command: `--time-limit 600`, 35 of the 35 "
     "(`bench/heuristic/cube/`).", None),
]


def run(root, text, stale=False):
    os.makedirs(os.path.join(root, "bench", "heuristic", "cube"), exist_ok=True)
    os.makedirs(os.path.join(root, "docs"), exist_ok=True)
    with open(os.path.join(root, "bench", "heuristic", "cube", "results.md"), "w") as f:
        f.write(RESULTS)
    with open(os.path.join(root, "bench", "heuristic", "cube", "runs.json"), "w") as f:
        json.dump(RUNS, f)
    subprocess.run([sys.executable, os.path.join(HERE, "figures.py"), "--root",
                    root], check=True)
    if stale:
        with open(os.path.join(root, "bench", "heuristic", "cube", "runs.json"), "w") as f:
            json.dump(RUNS[:-1], f)
    with open(os.path.join(root, "README.md"), "w") as f:
        f.write(text + "\n")
    return subprocess.run([sys.executable, os.path.join(HERE, "check_docs.py"),
                           "--root", root], capture_output=True, text=True)


def main():
    failures = 0
    for text, fault in CASES + [(CASES[0][0], "figures.md is not what the runs give")]:
        stale = fault is not None and "figures.md" in fault
        with tempfile.TemporaryDirectory() as root:
            r = run(root, text, stale)
        ok = (r.returncode == 0) if fault is None else (
            r.returncode == 1 and fault in r.stdout)
        if not ok:
            failures += 1
            print(f"FAIL: {text!r}: expected {fault or 'no fault'}, got "
                  f"status {r.returncode}:\n{r.stdout}{r.stderr}")
    total = len(CASES) + 1
    print(f"{total - failures} passed, {failures} failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
