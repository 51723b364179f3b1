#!/usr/bin/python3
"""A differential oracle for the planner: random small action-language
domains with outcome laws, every search mode on each, and every answer
checked world by world.  A printed plan must be executable and reach the goal
from every initial world for every outcome of every step; "No plan was
found." must agree with an exhaustive breadth-first search over belief
states (sets of worlds); --optimal's length must be the breadth-first
optimum.  Nothing here shares code with the planner.

  scripts/oracle.py --bin build/conformist [--minutes 30] [--seed 1]
                    [--jobs 3] [--out DIR]

Writes DIR/summary.txt and, for every disagreement, the domain and the
planner's output to DIR/disagreement-N.al / .out.  Ends with status 1 when
some answer disagrees.
"""
import argparse
import concurrent.futures
import itertools
import os
import random
import re
import subprocess
import sys
import tempfile
import time

# ------------------------------------------------------------------------
# Domains: fluents 0..n-1, a world is a bit mask; a literal is (fluent,
# value).  A formula is ("lit", l), ("and", [f...]) or ("or", [f...]).


def lit_text(l):
    return ("" if l[1] else "-") + "f%d" % l[0]


def formula_text(f):
    kind, body = f
    if kind == "lit":
        return lit_text(body)
    sep = ", " if kind == "and" else " | "
    return "(" + sep.join(formula_text(g) for g in body) + ")"


def holds(f, w):
    kind, body = f
    if kind == "lit":
        return bool(w >> body[0] & 1) == body[1]
    if kind == "and":
        return all(holds(g, w) for g in body)
    return any(holds(g, w) for g in body)


def random_literals(rng, n, most):
    fluents = rng.sample(range(n), rng.randint(0, min(most, n)))
    return [(f, rng.random() < 0.5) for f in fluents]


def random_formula(rng, n, depth):
    if depth == 0 or rng.random() < 0.3:
        return ("lit", (rng.randrange(n), rng.random() < 0.5))
    kind = rng.choice(["and", "or"])
    return (kind, [random_formula(rng, n, depth - 1)
                   for _ in range(rng.randint(2, 3))])


class Domain:
    def __init__(self, rng):
        self.n = rng.randint(2, 5)
        self.actions = ["a%d" % i for i in range(rng.randint(1, 5))]
        # laws[a]: list of (options, condition); a deterministic law has one
        # option.
        self.laws = {}
        self.executable = {}
        for a in self.actions:
            laws = []
            for _ in range(rng.randint(1, 3)):
                cond = random_literals(rng, self.n, 2)
                if rng.random() < 0.5:
                    options = [random_literals(rng, self.n, 2)
                               for _ in range(rng.randint(2, 3))]
                else:
                    lits = random_literals(rng, self.n, 2)
                    if not lits:
                        lits = [(rng.randrange(self.n), rng.random() < 0.5)]
                    options = [lits]
                laws.append((options, cond))
            self.laws[a] = laws
            self.executable[a] = [random_literals(rng, self.n, 2)
                                  for _ in range(rng.choice([0, 0, 1, 2]))]
        while True:
            self.init = random_formula(rng, self.n, 3)
            if any(holds(self.init, w) for w in range(1 << self.n)):
                break
        self.goal = random_formula(rng, self.n, rng.randint(1, 2))

    def has_outcomes(self):
        return any(len(o) > 1 for laws in self.laws.values() for o, _ in laws)

    def text(self):
        out = ["fluent " + ", ".join("f%d" % i for i in range(self.n)) + ";",
               "action " + ", ".join(self.actions) + ";"]
        for a in self.actions:
            for options, cond in self.laws[a]:
                if len(options) == 1:
                    head = ", ".join(lit_text(l) for l in options[0])
                else:
                    head = "[" + " | ".join(
                        ", ".join(lit_text(l) for l in o) for o in options) + "]"
                law = "%s causes %s" % (a, head)
                if cond:
                    law += " if " + ", ".join(lit_text(l) for l in cond)
                out.append(law + ";")
            for cond in self.executable[a]:
                out.append("executable %s%s;" % (
                    a, " if " + ", ".join(lit_text(l) for l in cond)
                    if cond else ""))
        out.append("initially " + formula_text(self.init) + ";")
        out.append("goal " + formula_text(self.goal) + ";")
        return "\n".join(out) + "\n"

    # --- the semantics, world by world ------------------------------------

    def successors(self, a, w):
        """The worlds a reaches from w, or None when a cannot be used there."""
        if self.executable[a] and not any(
                all(bool(w >> f & 1) == v for f, v in c)
                for c in self.executable[a]):
            return None
        fired = [options for options, cond in self.laws[a]
                 if all(bool(w >> f & 1) == v for f, v in cond)]
        out = set()
        for combo in itertools.product(*fired):
            lits = set(l for option in combo for l in option)
            if any((f, not v) in lits for f, v in lits):
                return None  # some outcome would make a fluent both ways
            nw = w
            for f, v in lits:
                nw = nw | (1 << f) if v else nw & ~(1 << f)
            out.add(nw)
        return out

    def initial(self):
        return frozenset(w for w in range(1 << self.n) if holds(self.init, w))

    def step(self, belief, a):
        out = set()
        for w in belief:
            s = self.successors(a, w)
            if s is None:
                return None
            out |= s
        return frozenset(out)

    def at_goal(self, belief):
        return all(holds(self.goal, w) for w in belief)

    def plan_works(self, plan):
        belief = self.initial()
        for a in plan:
            if a not in self.actions:
                return False
            belief = self.step(belief, a)
            if belief is None:
                return False
        return self.at_goal(belief)

    def shortest(self, most=200000):
        """The length of a shortest plan, None when there is none, or -1 when
        the search passed `most` belief states."""
        start = self.initial()
        if self.at_goal(start):
            return 0
        seen = {start}
        frontier = [start]
        depth = 0
        while frontier:
            depth += 1
            nxt = []
            for b in frontier:
                for a in self.actions:
                    s = self.step(b, a)
                    if s is None or s in seen:
                        continue
                    if self.at_goal(s):
                        return depth
                    seen.add(s)
                    nxt.append(s)
                    if len(seen) > most:
                        return -1
            frontier = nxt
        return None


# ------------------------------------------------------------------------

MODES = {
    "default": [],
    "ehc": ["--search", "ehc"],
    "gbfs": ["--search", "gbfs"],
    "alt": ["--search", "alt"],
    "sample": ["--search", "sample"],
    "anytime": ["--search", "sample", "--anytime"],
    "auto": ["--search", "auto"],
    "optimal": ["--optimal"],
}

PLAN = re.compile(r"Found a plan of length (\d+):\n([^\n]*)")


def judge(domain, mode, proc, best):
    """None when the answer agrees, else what is wrong."""
    out = proc.stdout
    if proc.returncode == 4:
        return None  # the time limit: no answer to judge
    if proc.returncode != 0:
        return "status %d: %s" % (proc.returncode, proc.stderr.strip()[-300:])
    if "STATISTICS" not in out and "Portfolio total time" not in out:
        return "no statistics"
    m = PLAN.search(out)
    if m:
        plan = re.findall(r'"([^"]*)"', m.group(2))
        if len(plan) != int(m.group(1)):
            return "plan length %s but %d steps" % (m.group(1), len(plan))
        if not domain.plan_works(plan):
            return "plan fails: " + " ".join(plan)
        if mode == "optimal" and best is not None and best >= 0 \
                and len(plan) != best:
            return "--optimal plan of %d steps, shortest %d" % (len(plan), best)
        if best is None:
            return "a working plan where the search found none"
        return None
    if re.search(r"No plan was found\.", out):
        if best is not None and best >= 0:
            return "no plan, but one of %d steps exists" % best
        return None
    return "neither a plan nor \"No plan was found.\""


def one_instance(args, seed):
    rng = random.Random(seed)
    domain = Domain(rng)
    best = domain.shortest()
    findings = []
    with tempfile.NamedTemporaryFile("w", suffix=".al", delete=False) as f:
        f.write(domain.text())
        path = f.name
    try:
        for mode, extra in MODES.items():
            cmd = [args.bin, path] + extra + ["--time-limit", "10",
                                              "--memory-limit", "2000"]
            proc = subprocess.run(cmd, capture_output=True, text=True,
                                  timeout=60)
            wrong = judge(domain, mode, proc, best)
            if wrong:
                findings.append((mode, wrong, domain.text(), proc.stdout))
        # The validator's verdict on a random plan against the oracle's: a
        # check of the oracle's reading of the language as much as of the
        # validator.
        plan = [rng.choice(domain.actions) for _ in range(rng.randint(0, 4))]
        with tempfile.NamedTemporaryFile("w", suffix=".plan",
                                         delete=False) as f:
            f.write("".join("(%s)\n" % a for a in plan))
            plan_path = f.name
        proc = subprocess.run([args.bin, path, "--validate", plan_path,
                               "--time-limit", "10", "--memory-limit", "2000"],
                              capture_output=True, text=True, timeout=60)
        os.unlink(plan_path)
        works = domain.plan_works(plan)
        if proc.returncode not in (0, 2) or (proc.returncode == 0) != works:
            findings.append(("validate", "--validate status %d on %s, which %s"
                             % (proc.returncode, " ".join(plan) or "the empty plan",
                                "works" if works else "fails"),
                             domain.text(), proc.stdout))
    finally:
        os.unlink(path)
    return seed, best, findings


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("--bin", required=True)
    ap.add_argument("--minutes", type=float, default=30)
    ap.add_argument("--seed", type=int, default=1)
    ap.add_argument("--jobs", type=int, default=3)
    ap.add_argument("--out", default="")
    args = ap.parse_args()
    args.bin = os.path.abspath(args.bin)
    out = args.out or tempfile.mkdtemp(prefix="conformist-oracle-")
    os.makedirs(out, exist_ok=True)
    end = time.monotonic() + args.minutes * 60
    counts = {"instances": 0, "runs": 0, "plans_exist": 0, "no_plan": 0,
              "too_large": 0, "disagreements": 0}
    seed = args.seed
    with concurrent.futures.ThreadPoolExecutor(args.jobs) as pool:
        pending = set()
        while time.monotonic() < end or pending:
            while time.monotonic() < end and len(pending) < 2 * args.jobs:
                pending.add(pool.submit(one_instance, args, seed))
                seed += 1
            done, pending = concurrent.futures.wait(
                pending, return_when=concurrent.futures.FIRST_COMPLETED)
            for fut in done:
                s, best, findings = fut.result()
                counts["instances"] += 1
                counts["runs"] += len(MODES) + 1
                key = "too_large" if best == -1 else \
                    "no_plan" if best is None else "plans_exist"
                counts[key] += 1
                for mode, wrong, text, stdout in findings:
                    n = counts["disagreements"]
                    counts["disagreements"] += 1
                    with open(os.path.join(out, "disagreement-%d.al" % n),
                              "w") as f:
                        f.write(text)
                    with open(os.path.join(out, "disagreement-%d.out" % n),
                              "w") as f:
                        f.write("seed %d mode %s: %s\n\n%s" % (s, mode, wrong,
                                                                stdout))
                    print("seed %d mode %s: %s" % (s, mode, wrong), flush=True)
    summary = " ".join("%s=%d" % kv for kv in counts.items())
    with open(os.path.join(out, "summary.txt"), "w") as f:
        f.write(summary + "\n")
    print(summary)
    sys.exit(1 if counts["disagreements"] else 0)


if __name__ == "__main__":
    main()
