#!/usr/bin/python3
"""An independent check of a plan by simulation: the grounded domain that
the planner writes with --emit-al is read here, sampled initial worlds are
drawn from its initial formula, and the plan is run from each with a random
outcome of every outcome law at every step.  A run that meets a step that
cannot be taken (an impossibility condition holds, no executability
condition holds, or two firing effects make a fluent both true and false)
or ends outside the goal is a counterexample.  Nothing here shares code
with the planner; it cannot prove a plan valid, only find where it is not.

  scripts/simulate.py --bin build/conformist DOMAIN [PROBLEM] --plan FILE
                      [--runs 2000] [--seed 1]

FILE holds one action a line in the competition's form, "(dunk p1 t1)", as
--plan-file writes it.  Exit status 0 when every run reaches the goal, 1
with the first counterexample otherwise, 2 on input this script cannot read.
"""
import argparse
import random
import re
import subprocess
import sys
import tempfile

# A literal is (fluent, value); a formula is ("lit", l), ("and", [...]) or
# ("or", [...]).


def tokens(text):
    text = re.sub(r"%[^\n]*", "", text)
    return re.findall(r"-?[A-Za-z_][A-Za-z0-9_]*(?:\([^()]*\))?|[(),|;\[\]]",
                      text)


def parse_literal(tok):
    tok = tok.replace(" ", "")
    return (tok[1:], False) if tok.startswith("-") else (tok, True)


def parse_formula(toks, i):
    """or of ands of atoms; ',' binds tighter than '|'."""
    def atom(i):
        if toks[i] == "(":
            f, i = disjunction(i + 1)
            assert toks[i] == ")", toks[i]
            return f, i + 1
        return ("lit", parse_literal(toks[i])), i + 1

    def conjunction(i):
        parts = []
        f, i = atom(i)
        parts.append(f)
        while toks[i] == ",":
            f, i = atom(i + 1)
            parts.append(f)
        return ("and", parts), i

    def disjunction(i):
        parts = []
        f, i = conjunction(i)
        parts.append(f)
        while toks[i] == "|":
            f, i = conjunction(i + 1)
            parts.append(f)
        return ("or", parts), i

    return disjunction(i)


def holds(f, w):
    kind, x = f
    if kind == "lit":
        return w[x[0]] == x[1]
    if kind == "and":
        return all(holds(g, w) for g in x)
    return any(holds(g, w) for g in x)


def literal_list(toks, i, stop):
    lits = []
    while toks[i] not in stop:
        if toks[i] != ",":
            lits.append(parse_literal(toks[i]))
        i += 1
    return lits, i


class Domain:
    def __init__(self, text):
        self.fluents, self.laws, self.choices = [], {}, {}
        self.executable, self.impossible = {}, {}
        self.initial, self.goal = [], []
        toks = tokens(text)
        i = 0
        while i < len(toks):
            t = toks[i]
            if t in ("fluent", "action"):
                names, i = literal_list(toks, i + 1, (";",))
                if t == "fluent":
                    self.fluents += [n for n, _ in names]
            elif t in ("initially", "goal"):
                f, i = parse_formula(toks, i + 1)
                (self.initial if t == "initially" else self.goal).append(f)
            elif t in ("executable", "impossible"):
                a = toks[i + 1].replace(" ", "")
                cond, i = ([], i + 2) if toks[i + 2] == ";" else \
                    literal_list(toks, i + 3, (";",))
                table = self.executable if t == "executable" else self.impossible
                table.setdefault(a, []).append(cond)
            elif i + 1 < len(toks) and toks[i + 1] == "causes":
                a = t.replace(" ", "")
                if toks[i + 2] == "[":
                    options, option, j = [], [], i + 3
                    while toks[j] != "]":
                        if toks[j] == "|":
                            options.append(option)
                            option = []
                        elif toks[j] != ",":
                            option.append(parse_literal(toks[j]))
                        j += 1
                    options.append(option)
                    body, i = ([], j + 1) if toks[j + 1] == ";" else \
                        literal_list(toks, j + 2, (";",))
                    self.choices.setdefault(a, []).append((options, body))
                else:
                    head, j = literal_list(toks, i + 2, (";", "if"))
                    body, i = ([], j) if toks[j] == ";" else \
                        literal_list(toks, j + 1, (";",))
                    self.laws.setdefault(a, []).append((head, body))
            else:
                # A static law: no part of planning.
                while toks[i] != ";":
                    i += 1
            i += 1

    def actions(self):
        return set(self.laws) | set(self.choices)


def cnf(f):
    """The clauses of f, each a list of literals."""
    kind, x = f
    if kind == "lit":
        return [[x]]
    if kind == "and":
        return [c for g in x for c in cnf(g)]
    clauses = [[]]
    for g in x:
        clauses = [a + b for a in clauses for b in cnf(g)]
    return clauses


def sample_world(fluents, clauses, rng):
    """A world of the clauses, by random choices and unit propagation with
    backtracking; None when they have none."""
    order = fluents[:]
    rng.shuffle(order)

    def propagate(w):
        changed = True
        while changed:
            changed = False
            for c in clauses:
                if any(w.get(v) == s for v, s in c):
                    continue
                free = [(v, s) for v, s in c if v not in w]
                if not free:
                    return False
                if len(free) == 1:
                    w[free[0][0]] = free[0][1]
                    changed = True
        return True

    def search(w, k):
        if not propagate(w):
            return None
        while k < len(order) and order[k] in w:
            k += 1
        if k == len(order):
            return w
        for value in rng.sample([True, False], 2):
            v = dict(w)
            v[order[k]] = value
            r = search(v, k + 1)
            if r is not None:
                return r
        return None

    return search({}, 0)


def step(dom, a, w, rng):
    """The world after a, or the reason a cannot be taken in w."""
    def all_hold(c):
        return all(w[v] == s for v, s in c)
    for cond in dom.impossible.get(a, []):
        if all_hold(cond):
            return None, "an impossibility condition holds"
    if a in dom.executable and not any(all_hold(c) for c in dom.executable[a]):
        return None, "no executability condition holds"
    made = set()
    for head, body in dom.laws.get(a, []):
        if all_hold(body):
            made |= set(head)
    for options, body in dom.choices.get(a, []):
        if all_hold(body):
            made |= set(rng.choice(options))
    for v, s in made:
        if (v, not s) in made:
            return None, f"its effects make {v} both true and false"
    nxt = dict(w)
    for v, s in made:
        nxt[v] = s
    return nxt, None


def al_name(line):
    """The planner's name of a competition-form step, "(a x y)" -> a(x,y)."""
    parts = line.strip().strip("()").split()
    if not parts:
        return None
    name = parts[0] + ("(" + ",".join(parts[1:]) + ")" if parts[1:] else "")
    # The action language has no "-" in names; the grounder writes "_".
    return name.replace("-", "_")


def main():
    ap = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    ap.add_argument("--bin", default="build/conformist")
    ap.add_argument("files", nargs="+")
    ap.add_argument("--plan", required=True)
    ap.add_argument("--runs", type=int, default=2000)
    ap.add_argument("--seed", type=int, default=1)
    a = ap.parse_args()
    with tempfile.TemporaryDirectory() as tmp:
        path = tmp + "/domain.al"
        p = subprocess.run([a.bin] + a.files + ["--emit-al", path, "--quiet",
                                                "--time-limit", "1"],
                           capture_output=True, text=True)
        try:
            text = open(path).read()
        except OSError:
            text = ""
    if not text:
        print(f"simulate: no grounded domain ({p.stderr.strip()})",
              file=sys.stderr)
        return 2
    dom = Domain(text)
    names = {n.lower(): n for n in dom.actions()}
    plan = []
    for line in open(a.plan):
        n = al_name(line)
        if n is None:
            continue
        if n.lower() not in names:
            print(f"simulate: the plan's step {line.strip()} is no action",
                  file=sys.stderr)
            return 2
        plan.append(names[n.lower()])
    clauses = [c for f in dom.initial for c in cnf(f)]
    rng = random.Random(a.seed)
    for run in range(a.runs):
        w = sample_world(dom.fluents, clauses, rng)
        if w is None:
            print("simulate: the initial formula has no world")
            return 2
        for k, act in enumerate(plan):
            w, why = step(dom, act, w, rng)
            if w is None:
                print(f"run {run + 1}: step {k + 1} ({act}) cannot be taken: "
                      f"{why}")
                return 1
        if not all(holds(g, w) for g in dom.goal):
            print(f"run {run + 1}: the plan ends outside the goal")
            return 1
    print(f"{a.runs} runs of {len(plan)} steps reach the goal")
    return 0


if __name__ == "__main__":
    sys.exit(main())
