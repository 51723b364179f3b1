#!/usr/bin/env python3
"""Times plan validation on a large generated domain.

  bench/validate_speed.py [--bin build/conformist] [--fluents 1000]
                          [--actions 10000] [--steps 1000] [--runs 5]
                          [--seed 1] [--keep DIR] [--grid N]

The domain has control fluents c0..c(C-1) and data fluents d0..d(D-1).
Action act(k) is executable if c(k mod C), passes control on to
c(k+1 mod C), and changes data fluents under conditions on other data
fluents (one polarity per action and fluent, so no step clashes).  The
initial state fixes c0 and leaves the data fluents to random three-literal
clauses.  The plan act(0) .. act(S-1) is valid: every step finds its
control fluent set by the step before, and the last step makes each goal
disjunction true by cases on a data fluent.  Two broken plans are timed
too: one with a step dropped in the middle (a step is not executable) and
one with the last step replaced by an action that passes control on the
same way but lacks the effects the goal needs (the goal fails in some
world).  The verdict column says valid, or where the plan fails: at a step
or at the goal.

With --grid N the domain is instead a robot on an N x N grid that starts
anywhere (exactly one x and one y coordinate, in pairwise clauses) and
moves one cell per step, each move a conditional effect per cell: the plan
walks to the lower left corner, to the upper right one, and back to the
centre, about 5N steps.  Its worlds agree on nothing, so no value folds to a constant and
every step has a possible clash per cell to rule out.  The broken plans
drop the last step (the goal fails) and replace the first by a move that
is impossible in the leftmost column (a step fails).

With --outcomes K the task is a PDDL action whose effect is a oneof of one
atom and of K oneofs of two atoms side by side, 2^K + 1 outcomes in one
law: the one-step plan is valid, the empty one fails at the goal.

With --task DOMAIN PROBLEM --plan FILE the task and plan are given (a
plan file as --plan-file writes it, such as a plan of the sampled search
on bench/gen_pddl.py's slipgrid 10 8); the broken plans drop its last
step and its first step.  --same-as OTHER runs another build on the same
plans and says whether its output is the same as this one's, line by line
but for the times (a counterexample included).

Prints the median wall time of whole runs (reading, building, checking),
the phase times of the statistics block, and the largest peak resident
memory of any run so far (the kernel's figure for the finished children).
"""
import resource
import argparse
import os
import random
import re
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def domain(fluents, actions, steps, rng):
    control = max(2, fluents // 2)
    data = fluents - control
    c = [f"c{i}" for i in range(control)]
    d = [f"d{i}" for i in range(data)]
    out = [f"% Validation benchmark: {fluents} fluents, {actions} actions.",
           "fluent " + ", ".join(c + d) + ";",
           "action " + ", ".join(f"act({k})" for k in range(actions)) + ";"]
    goal_pairs = [rng.sample(range(data), 3) for _ in range(5)]
    for k in range(actions):
        a = f"act({k})"
        here, nxt = k % control, (k + 1) % control
        out.append(f"executable {a} if {c[here]};")
        out.append(f"{a} causes {c[nxt]}, -{c[here]};" if nxt != here
                   else f"{a} causes {c[nxt]};")
        sign = {}
        for _ in range(3):
            head, b1, b2 = rng.sample(range(data), 3)
            pol = sign.setdefault(head, rng.choice(["", "-"]))
            out.append(f"{a} causes {pol}{d[head]} if "
                       f"{rng.choice(['', '-'])}{d[b1]}, "
                       f"{rng.choice(['', '-'])}{d[b2]};")
        if k == steps - 1:
            # The goal holds after this step whatever the data: each
            # disjunction gets one literal true by cases on a third fluent.
            for x, y, z in goal_pairs:
                if x in sign or y in sign:
                    continue
                out.append(f"{a} causes {d[x]} if {d[z]};")
                out.append(f"{a} causes {d[y]} if -{d[z]};")
                sign[x] = sign[y] = ""
    out.append(f"initially {c[0]};")
    for i in range(1, control):
        out.append(f"initially -{c[i]};")
    for _ in range(data // 2):
        lits = rng.sample(range(data), 3)
        out.append("initially " + " | ".join(
            f"{rng.choice(['', '-'])}{d[v]}" for v in lits) + ";")
    out.append(f"goal {c[steps % control]};")
    for x, y, z in goal_pairs:
        out.append(f"goal {d[x]} | {d[y]};")
    return "\n".join(out) + "\n"


def grid_domain(n):
    """The grid robot's domain and its valid plan."""
    out = [f"% Validation benchmark: a robot on a {n} x {n} grid.",
           "fluent " + ", ".join(f"{v}{i}" for v in "xy"
                                 for i in range(1, n + 1)) + ";",
           "action left, right, up, down, west;"]
    for a, v, d in (("right", "x", 1), ("left", "x", -1), ("up", "y", 1),
                    ("down", "y", -1)):
        for i in range(max(1, 1 - d), min(n, n - d) + 1):
            out.append(f"{a} causes {v}{i + d}, -{v}{i} if {v}{i};")
    # A move west that is not possible from the leftmost column.
    out.append("impossible west if x1;")
    for i in range(2, n + 1):
        out.append(f"west causes x{i - 1}, -x{i} if x{i};")
    for v in "xy":
        out.append("initially " + " | ".join(f"{v}{i}"
                                             for i in range(1, n + 1)) + ";")
        for i in range(1, n + 1):
            for j in range(i + 1, n + 1):
                out.append(f"initially -{v}{i} | -{v}{j};")
    centre = (n + 1) // 2
    out.append(f"goal x{centre};")
    out.append(f"goal y{centre};")
    plan = ["left", "down"] * (n - 1) + ["right", "up"] * (n - 1) + \
        ["left", "down"] * (n - centre)
    return "\n".join(out) + "\n", plan


def outcomes_task(k):
    """The domain and problem texts of the task of 2^k + 1 outcomes."""
    atoms = " ".join(f"(p{i}) (q{i})" for i in range(1, k + 1))
    inner = " ".join(f"(oneof (p{i}) (q{i}))" for i in range(1, k + 1))
    domain = ("(define (domain outcomes) (:requirements :strips "
              f":non-deterministic) (:predicates {atoms} (r) (done)) "
              "(:action a :parameters () :effect (and (done) (oneof (r) "
              f"(and {inner})))))\n")
    problem = ("(define (problem p) (:domain outcomes) (:init) "
               "(:goal (and (done))))\n")
    return domain, problem


def run(binary, dom, plan_path):
    start = time.perf_counter()
    inputs = dom if isinstance(dom, list) else [dom]
    p = subprocess.run([binary] + inputs + ["--validate", plan_path],
                       capture_output=True, text=True)
    wall = time.perf_counter() - start
    phases = dict(re.findall(r"  (Reading|Preprocessing|Search): ([\d.]+)",
                             p.stdout))
    verdict = "valid" if "\nPlan valid.\n" in p.stdout else (
        "goal" if "\nGoal: " in p.stdout else
        "step" if "\nPlan invalid.\n" in p.stdout else "error")
    return wall, phases, verdict, p.returncode


def output_of(binary, dom, plan_path):
    """Standard output and status of one validation, the times left out."""
    inputs = dom if isinstance(dom, list) else [dom]
    p = subprocess.run([binary] + inputs + ["--validate", plan_path],
                       capture_output=True, text=True)
    lines = [line for line in p.stdout.splitlines()
             if "(sec)" not in line and not line.startswith("Total time")]
    return lines, p.returncode


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--bin", default=os.path.join(ROOT, "build", "conformist"))
    ap.add_argument("--fluents", type=int, default=1000)
    ap.add_argument("--actions", type=int, default=10000)
    ap.add_argument("--steps", type=int, default=1000)
    ap.add_argument("--runs", type=int, default=5)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--keep", help="write the domain and plans to this folder")
    ap.add_argument("--grid", type=int, metavar="N",
                    help="time the grid robot on N x N cells instead")
    ap.add_argument("--outcomes", type=int, metavar="K",
                    help="time a PDDL action of 2^K + 1 outcomes instead")
    ap.add_argument("--task", nargs=2, metavar=("DOMAIN", "PROBLEM"),
                    help="time a plan of this PDDL task instead")
    ap.add_argument("--plan", help="with --task: the plan file")
    ap.add_argument("--same-as", metavar="OTHER",
                    help="compare the output with that of this build")
    args = ap.parse_args()
    if (args.task is None) != (args.plan is None):
        sys.exit("--task and --plan go together")
    if args.grid is not None and args.grid < 2:
        sys.exit("--grid takes at least 2 cells")
    if args.outcomes is not None and not 1 <= args.outcomes <= 20:
        sys.exit("--outcomes takes 1 to 20")
    if args.grid is None and args.outcomes is None and args.task is None and \
            args.steps + max(2, args.fluents // 2) > args.actions:
        sys.exit("--actions must exceed --steps by half the fluents")

    rng = random.Random(args.seed)
    work = args.keep or tempfile.mkdtemp(prefix="validate-speed-")
    os.makedirs(work, exist_ok=True)
    dom = os.path.join(work, "domain.al")
    if args.task is not None:
        with open(args.plan) as f:
            plan = [line.strip() for line in f if line.strip()]
        plans = {"given": plan, "last dropped": plan[:-1],
                 "first dropped": plan[1:]}
        expected = {}
        title = (f"{os.path.basename(os.path.dirname(os.path.abspath(args.task[0])))}"
                 f", {len(plan)} steps")
    elif args.outcomes is not None:
        text, problem = outcomes_task(args.outcomes)
        prob = os.path.join(work, "problem.pddl")
        with open(prob, "w") as f:
            f.write(problem)
        plans = {"valid": ["a"], "empty": []}
        expected = {"valid": "valid", "empty": "goal"}
        title = (f"one action of {2 ** args.outcomes + 1} outcomes, "
                 "one step")
    elif args.grid is not None:
        text, plan = grid_domain(args.grid)
        plans = {"valid": plan, "last dropped": plan[:-1],
                 "first replaced": ["west"] + plan[1:]}
        expected = {"valid": "valid", "last dropped": "goal",
                    "first replaced": "step"}
        title = f"{args.grid} x {args.grid} grid, {len(plan)} steps"
    else:
        text = domain(args.fluents, args.actions, args.steps, rng)
        plan = [f"act({k})" for k in range(args.steps)]
        plans = {
            "valid": plan,
            "step dropped": plan[:len(plan) // 2] + plan[len(plan) // 2 + 1:],
            # Same control fluent, but without the effects that reach the
            # goal.
            "last replaced": plan[:-1] +
            [f"act({args.steps - 1 + max(2, args.fluents // 2)})"],
        }
        expected = {"valid": "valid", "step dropped": "step",
                    "last replaced": "goal"}
        title = (f"{args.fluents} fluents, {args.actions} actions, "
                 f"{args.steps} steps")
    if args.task is not None:
        inputs = list(args.task)
    else:
        if args.outcomes is not None:
            dom = os.path.join(work, "domain.pddl")
        with open(dom, "w") as f:
            f.write(text)
        inputs = [dom, prob] if args.outcomes is not None else dom

    print(f"{title}, {args.runs} runs each ({args.bin})")
    print(f"{'plan':<14} {'verdict':<8} {'median wall':>12} "
          f"{'reading':>8} {'building':>9} {'checking':>9} {'peak MB':>8}")
    ok = True
    for name, steps in plans.items():
        path = os.path.join(work, name.replace(" ", "_") + ".txt")
        with open(path, "w") as f:
            if args.task is not None:
                f.write("".join(a + "\n" for a in steps))
            else:
                f.write(" ".join(f'"{a}"' for a in steps) + "\n")
        results = [run(args.bin, inputs, path) for _ in range(args.runs)]
        peak = resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss / 1024
        walls = [r[0] for r in results]
        phases = results[walls.index(statistics.median_low(walls))][1]
        verdict = results[0][2]
        ok = ok and all(r[2] == expected.get(name, r[2]) for r in results)
        same = ""
        if args.same_as:
            same = "  same output" if output_of(args.bin, inputs, path) == \
                output_of(args.same_as, inputs, path) else "  OUTPUT DIFFERS"
        print(f"{name:<14} {verdict:<8} {statistics.median(walls):>11.3f}s "
              f"{phases.get('Reading', '?'):>8} "
              f"{phases.get('Preprocessing', '?'):>9} "
              f"{phases.get('Search', '?'):>9} {peak:>8.0f}{same}")
    if not args.keep:
        for f in os.listdir(work):
            os.remove(os.path.join(work, f))
        os.rmdir(work)
    if not ok:
        sys.exit("a verdict differs from the one the plan was built for")


if __name__ == "__main__":
    main()
