#!/usr/bin/env python3
"""Writes conformant planning tasks in PDDL, a domain file d.pddl and a
problem file p.pddl in DIR, shaped after the families of the conformant
tracks of IPC-5 and IPC-6 and of Conformant-FF, at any size.

  gen_pddl.py bomb N T --out DIR        N bombs, each armed or not (unknown),
                                        T toilets that clog after a dunk
  gen_pddl.py ring N --out DIR          ring of N windows, position unknown,
                                        windows closed or not; lock them all
  gen_pddl.py keyring N --out DIR       ring of N locked windows, position
                                        and the one key's window unknown;
                                        close them all
  gen_pddl.py cube N --out DIR          N by N by N cube, position unknown;
                                        reach the centre
  gen_pddl.py emptyroom N --out DIR     the same in an N by N room
  gen_pddl.py comm P S --out DIR        P packets that may be noisy, S stages
  gen_pddl.py coins F P E C [--seed K] --out DIR
                                        F floors, P positions a floor, E
                                        elevators on unknown floors, C coins
                                        at unknown positions of known floors

  gen_pddl.py --check PDDL_FOLDER [--bin build/conformist]
        grounds a generated task next to a published one of the same size
        with the planner's --emit-al and compares them: equal line sets
        where the names agree, else equal counts of fluents, actions and laws.
"""
import argparse
import os
import random
import re
import subprocess
import sys
import tempfile

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.dirname(HERE)


def bomb(n, t):
    domain = """(define (domain bomb)
  (:requirements :typing)
  (:types bomb toilet)
  (:predicates (armed ?x) (narmed ?x) (clogged ?x) (nclogged ?x))
  (:action dunk
    :parameters (?bomb - bomb ?toilet - toilet)
    :precondition (nclogged ?toilet)
    :effect (and (when (armed ?bomb) (and (not (armed ?bomb)) (narmed ?bomb)))
                 (clogged ?toilet) (not (nclogged ?toilet))))
  (:action flush
    :parameters (?toilet - toilet)
    :effect (when (clogged ?toilet)
              (and (not (clogged ?toilet)) (nclogged ?toilet))))
)
"""
    bombs = [f"bomb{i}" for i in range(1, n + 1)]
    toilets = [f"toilet{j}" for j in range(1, t + 1)]
    init = [f"(oneof (armed {b}) (narmed {b}))" for b in bombs]
    init += [f"(nclogged {x})" for x in toilets]
    problem = (
        f"(define (problem bomb-{n}-{t})\n  (:domain bomb)\n"
        f"  (:objects {' '.join(bombs)} - bomb {' '.join(toilets)} - toilet)\n"
        "  (:init (and\n    " + "\n    ".join(init) + "))\n"
        "  (:goal (and " + " ".join(f"(narmed {b})" for b in bombs) + ")))\n")
    return domain, problem


def ring(n):
    w = [f"w{i}" for i in range(1, n + 1)]

    def action(name, effects):
        return (f"  (:action {name}\n    :effect (and\n      "
                + "\n      ".join(effects) + "))\n")

    fwd = [f"(when (pos {w[i]}) (and (pos {w[(i + 1) % n]}) (not (pos {w[i]}))))"
           for i in range(n)]
    bwd = [f"(when (pos {w[i]}) (and (pos {w[i - 1]}) (not (pos {w[i]}))))"
           for i in range(n)]
    close = [f"(when (pos {x}) (closed {x}))" for x in w]
    lock = [f"(when (and (pos {x}) (closed {x})) (locked {x}))" for x in w]
    domain = (
        "(define (domain ring)\n  (:requirements :typing :equality)\n"
        "  (:types window)\n"
        f"  (:constants {' '.join(w)} - window)\n"
        "  (:predicates (pos ?w - window) (closed ?w - window) (locked ?w - window))\n"
        + action("fwd", fwd) + action("bwd", bwd) + action("close", close)
        + action("lock", lock) + ")\n")
    init = [f"(or (not (locked {x})) (closed {x}))" for x in w]
    init.append("(oneof " + " ".join(f"(pos {x})" for x in w) + ")")
    problem = (
        f"(define (problem ring-p-{n})\n  (:domain ring)\n"
        "  (:init (and\n    " + "\n    ".join(init) + "))\n"
        "  (:goal (and " + " ".join(f"(locked {x})" for x in w) + ")))\n")
    return domain, problem


def room(n, axes, name):
    """A robot in an n-cell line along each axis, cell unknown, that must
    reach the cell n // 2 + 1 on every axis; a move into a wall does nothing."""
    p = [f"p{i}" for i in range(1, n + 1)]
    # (axis, the move that adds one, the move that takes one away)
    moves = [("x", "right", "left"), ("y", "down", "up"), ("z", "out", "in")][:axes]
    acts = []
    for axis, inc, dec in moves:
        up = [f"(when ({axis} {p[i]}) (and (not ({axis} {p[i]})) ({axis} {p[i + 1]})))"
              for i in range(n - 1)]
        down = [f"(when ({axis} {p[i + 1]}) (and (not ({axis} {p[i + 1]})) ({axis} {p[i]})))"
                for i in range(n - 1)]
        for act, effects in ((inc, up), (dec, down)):
            acts.append(f"  (:action {act}\n    :effect (and\n      "
                        + "\n      ".join(effects) + "))\n")
    domain = (
        f"(define (domain {name})\n  (:requirements :typing :equality)\n"
        "  (:types pos)\n"
        f"  (:constants {' '.join(p)} - pos)\n"
        "  (:predicates " + " ".join(f"({a} ?p - pos)" for a, _, _ in moves) + ")\n"
        + "".join(acts) + ")\n")
    centre = p[n // 2]
    init = ["(oneof " + " ".join(f"({a} {x})" for x in p) + ")" for a, _, _ in moves]
    problem = (
        f"(define (problem {name}-d{n})\n  (:domain {name})\n"
        "  (:init (and\n    " + "\n    ".join(init) + "))\n"
        "  (:goal (and " + " ".join(f"({a} {centre})" for a, _, _ in moves) + ")))\n")
    return domain, problem


def comm(packets, stages):
    domain = """(define (domain comm)
  (:requirements :negative-preconditions :typing :equality)
  (:types packet stage)
  (:constants s0 - stage)
  (:predicates (next-stage ?s ?t - stage) (current-stage ?s - stage)
               (in-channel ?p - packet) (seq-number ?p - packet ?s - stage)
               (read ?p - packet) (noisy ?p - packet) (bad ?p - packet)
               (ok ?p - packet))
  (:action reset
    :parameters (?s - stage)
    :precondition (current-stage ?s)
    :effect (and (not (current-stage ?s)) (current-stage s0)))
  (:action advance
    :parameters (?s ?t - stage)
    :precondition (and (next-stage ?s ?t) (current-stage ?s))
    :effect (and (current-stage ?t) (not (current-stage ?s))))
  (:action obtain
    :parameters (?p - packet ?s - stage)
    :precondition (and (seq-number ?p ?s) (current-stage ?s))
    :effect (when (in-channel ?p) (and (not (in-channel ?p)) (read ?p))))
  (:action certify
    :parameters (?p - packet)
    :precondition (read ?p)
    :effect (and (when (noisy ?p) (bad ?p)) (when (not (noisy ?p)) (ok ?p))))
  (:action request-copy
    :parameters (?p - packet ?s - stage)
    :precondition (current-stage ?s)
    :effect (when (and (bad ?p) (seq-number ?p ?s))
              (and (in-channel ?p) (not (read ?p)) (not (noisy ?p)) (not (bad ?p)))))
)
"""
    if stages < packets:
        sys.exit("gen_pddl.py: comm needs at least as many stages as packets "
                 "(packet i is numbered for stage i)")
    s = [f"s{i}" for i in range(stages)]
    pk = [f"p{i}" for i in range(packets)]
    init = ["(current-stage s0)"]
    for i, x in enumerate(pk):
        init.append(f"(in-channel {x}) (seq-number {x} {s[i]}) "
                    f"(oneof (noisy {x}) (not (noisy {x})))")
    init += [f"(next-stage {s[i]} {s[i + 1]})" for i in range(stages - 1)]
    problem = (
        f"(define (problem comm_{stages}_{packets})\n  (:domain comm)\n"
        f"  (:objects {' '.join(s[1:])} - stage {' '.join(pk)} - packet)\n"
        "  (:init (and\n    " + "\n    ".join(init) + "))\n"
        "  (:goal (and " + " ".join(f"(ok {x})" for x in pk) + ")))\n")
    return domain, problem


def coins(floors, positions, elevators, ncoins, seed):
    domain = """(define (domain coins)
  (:requirements :conditional-effects :equality :typing)
  (:types elevator floor pos coin)
  (:predicates (dec_f ?f ?g - floor) (dec_p ?p ?q - pos)
               (in ?e - elevator ?f - floor) (at ?f - floor ?p - pos)
               (shaft ?e - elevator ?p - pos) (inside ?e - elevator)
               (coin-at ?c - coin ?f - floor ?p - pos) (have ?c - coin))
  (:action go-up
    :parameters (?e - elevator ?f ?nf - floor)
    :precondition (dec_f ?nf ?f)
    :effect (when (in ?e ?f) (and (in ?e ?nf) (not (in ?e ?f)))))
  (:action go-down
    :parameters (?e - elevator ?f ?nf - floor)
    :precondition (dec_f ?f ?nf)
    :effect (when (in ?e ?f) (and (in ?e ?nf) (not (in ?e ?f)))))
  (:action step-in
    :parameters (?e - elevator ?f - floor ?p - pos)
    :precondition (and (at ?f ?p) (shaft ?e ?p))
    :effect (when (in ?e ?f) (and (inside ?e) (not (at ?f ?p)))))
  (:action step-out
    :parameters (?e - elevator ?f - floor ?p - pos)
    :precondition (and (inside ?e) (shaft ?e ?p))
    :effect (when (in ?e ?f) (and (at ?f ?p) (not (inside ?e)))))
  (:action move-left
    :parameters (?f - floor ?p ?np - pos)
    :precondition (and (at ?f ?p) (dec_p ?p ?np))
    :effect (and (not (at ?f ?p)) (at ?f ?np)))
  (:action move-right
    :parameters (?f - floor ?p ?np - pos)
    :precondition (and (at ?f ?p) (dec_p ?np ?p))
    :effect (and (not (at ?f ?p)) (at ?f ?np)))
  (:action collect
    :parameters (?c - coin ?f - floor ?p - pos)
    :precondition (at ?f ?p)
    :effect (when (coin-at ?c ?f ?p) (and (have ?c) (not (coin-at ?c ?f ?p)))))
)
"""
    if elevators > positions:
        sys.exit("gen_pddl.py: coins needs at least as many positions as "
                 "elevators (each elevator has a shaft of its own)")
    rng = random.Random(seed)
    es = [f"e{i}" for i in range(elevators)]
    fs = [f"f{i}" for i in range(floors)]
    ps = [f"p{i}" for i in range(positions)]
    cs = [f"c{i}" for i in range(ncoins)]
    init = [f"(dec_f {fs[i + 1]} {fs[i]})" for i in range(floors - 1)]
    init += [f"(dec_p {ps[i + 1]} {ps[i]})" for i in range(positions - 1)]
    shafts = sorted(rng.sample(range(positions), elevators))
    for e, sh in zip(es, shafts):
        init.append(f"(shaft {e} {ps[sh]})")
        init.append("(oneof " + " ".join(f"(in {e} {f})" for f in fs) + ")")
    for c in cs:
        f = rng.choice(fs)
        init.append("(oneof " + " ".join(f"(coin-at {c} {f} {p})" for p in ps) + ")")
    init.append(f"(at {fs[0]} {ps[0]})")
    problem = (
        f"(define (problem coins_{floors}_{positions}_{elevators}_{seed})\n"
        "  (:domain coins)\n"
        f"  (:objects {' '.join(es)} - elevator {' '.join(fs)} - floor "
        f"{' '.join(ps)} - pos {' '.join(cs)} - coin)\n"
        "  (:init (and\n    " + "\n    ".join(init) + "))\n"
        "  (:goal (and " + " ".join(f"(have {c})" for c in cs) + ")))\n")
    return domain, problem


def keyring(n):
    """The ring of n windows, all locked, with one key: the position is one
    of the first n // 2 + 1 windows and the key at one of the others. The
    same task as the non-deterministic one of the benchmarks without the
    drift of an unlocked window, so every effect is deterministic."""
    w = [f"w{i}" for i in range(1, n + 1)]

    def action(name, effects, pre=None):
        head = f"  (:action {name}\n"
        if pre:
            head += f"    :precondition {pre}\n"
        return head + "    :effect (and\n      " + "\n      ".join(effects) + "))\n"

    fwd = [f"(when (pos {w[i]}) (and (pos {w[(i + 1) % n]}) (not (pos {w[i]}))))"
           for i in range(n)]
    bwd = [f"(when (pos {w[i]}) (and (pos {w[i - 1]}) (not (pos {w[i]}))))"
           for i in range(n)]
    unlocked_here = [f"(and (pos {x}) (not (locked {x})))" for x in w]
    opn = [f"(when {c} (not (closed {x})))" for c, x in zip(unlocked_here, w)]
    close = [f"(when {c} (closed {x}))" for c, x in zip(unlocked_here, w)]
    lock = [f"(when (pos {x}) (locked {x}))" for x in w]
    unlock = [f"(when (pos {x}) (not (locked {x})))" for x in w]
    pick = [f"(when (and (pos {x}) (key-at {x})) (has-key))" for x in w]
    put = ["(when (has-key) (not (has-key)))"]
    put += [f"(when (and (has-key) (pos {x})) (key-at {x}))" for x in w]
    domain = (
        "(define (domain ring)\n  (:requirements :typing :equality)\n"
        "  (:types window)\n"
        f"  (:constants {' '.join(w)} - window)\n"
        "  (:predicates (key-at ?w - window) (has-key) (pos ?w - window)\n"
        "    (closed ?w - window) (locked ?w - window))\n"
        + action("fwd", fwd) + action("bwd", bwd) + action("open", opn)
        + action("close", close) + action("lock", lock, "(has-key)")
        + action("unlock", unlock, "(has-key)") + action("pick-up", pick)
        + action("put-down", put) + ")\n")
    start = n // 2 + 1
    init = [f"(locked {x})" for x in w]
    init.append("(oneof " + " ".join(f"(pos {x})" for x in w[:start]) + ")")
    init.append("(oneof " + " ".join(f"(key-at {x})" for x in w[start:]) + ")")
    problem = (
        f"(define (problem ring-p-{n})\n  (:domain ring)\n"
        "  (:init (and\n    " + "\n    ".join(init) + "))\n"
        "  (:goal (and " + " ".join(f"(closed {x})" for x in w) + ")))\n")
    return domain, problem


FAMILIES = {
    "bomb": (("n", "t"), lambda a: bomb(a.n, a.t)),
    "ring": (("n",), lambda a: ring(a.n)),
    "keyring": (("n",), lambda a: keyring(a.n)),
    "cube": (("n",), lambda a: room(a.n, 3, "cube")),
    "emptyroom": (("n",), lambda a: room(a.n, 2, "emptyroom")),
    "comm": (("packets", "stages"), lambda a: comm(a.packets, a.stages)),
    "coins": (("floors", "positions", "elevators", "coins"),
              lambda a: coins(a.floors, a.positions, a.elevators, a.coins, a.seed)),
}


def write(family, sizes, out, seed=1):
    """Writes the task family(sizes) to out/d.pddl and out/p.pddl."""
    names, make = FAMILIES[family]
    ns = argparse.Namespace(seed=seed, **dict(zip(names, sizes)))
    domain, problem = make(ns)
    os.makedirs(out, exist_ok=True)
    for fname, text in (("d.pddl", domain), ("p.pddl", problem)):
        with open(os.path.join(out, fname), "w") as f:
            f.write(text)


# (family, sizes, published instance below the benchmark folder); each is a
# published instance of the largest size, or the largest of the sizes that
# a grounding in this check stays quick on.
CHECKS = [
    ("bomb", (100, 10), "cff/bomb_b100-t10"),
    ("bomb", (100, 100), "cff/bomb_b100-t100"),
    ("ring", (35,), "cff/ring-35"),
    ("cube", (119,), "cube/cube-d119-g59"),
    ("cube", (8,), "cube/cube_d8-g5"),
    ("emptyroom", (120,), "sqr-center/emptyroom-d120-g60"),
    ("comm", (65, 75), "ipc5/comm_c-25"),
    ("comm", (20, 21), "ipc5/comm_c-16"),
    ("coins", (10, 10, 5, 20), "ipc5/coins_p-30"),
    ("coins", (3, 8, 2, 6), "ipc5/coins_p-16"),
]


def emit(binary, folder, tmp):
    out = os.path.join(tmp, "emitted.al")
    r = subprocess.run([binary, os.path.join(folder, "d.pddl"),
                        os.path.join(folder, "p.pddl"), "--emit-al", out],
                       capture_output=True, text=True)
    if r.returncode != 0:
        return None, r.stderr.strip() or r.stdout.strip()
    with open(out) as f:
        return f.read().splitlines(), None


def counts(lines):
    """Counts of the emitted lines by kind; the writer puts one fluent, one
    action and one law on a line."""
    c = {"fluents": 0, "actions": 0, "laws": 0, "initially": 0, "goal": 0}
    for line in lines:
        if not line.strip() or line.startswith("%"):
            continue
        head = line.split(" ", 1)[0]
        key = {"fluent": "fluents", "action": "actions"}.get(head, head)
        c[key if key in c else "laws"] += 1
    return c


def check(folder, binary):
    """Prints one line per published instance; returns the number that differ."""
    bad = 0
    with tempfile.TemporaryDirectory() as tmp:
        for family, sizes, rel in CHECKS:
            published = os.path.join(folder, rel)
            if not os.path.isdir(published):
                print(f"{rel}: not in {folder}, skipped")
                continue
            mine = os.path.join(tmp, "gen")
            write(family, sizes, mine)
            a, err_a = emit(binary, published, tmp)
            b, err_b = emit(binary, mine, tmp)
            label = f"{family} {' '.join(map(str, sizes))} vs {rel}"
            if a is None or b is None:
                print(f"{label}: grounding failed: {err_a or err_b}")
                bad += 1
                continue
            ca, cb = counts(a), counts(b)
            desc = ", ".join(f"{cb[k]} {k}" for k in ("fluents", "actions", "laws"))
            if sorted(a) == sorted(b):
                print(f"{label}: the same grounded lines ({desc})")
            elif ca == cb:
                print(f"{label}: the same counts, other names or order ({desc})")
            else:
                bad += 1
                print(f"{label}: DIFFERENT: published "
                      + ", ".join(f"{ca[k]} {k}" for k in ca)
                      + "; generated " + ", ".join(f"{cb[k]} {k}" for k in cb))
    return bad


def main():
    if "--check" in sys.argv:
        ap = argparse.ArgumentParser()
        ap.add_argument("--check", required=True, metavar="PDDL_FOLDER")
        ap.add_argument("--bin", default=os.path.join(ROOT, "build", "conformist"))
        args = ap.parse_args()
        sys.exit(1 if check(args.check, args.bin) else 0)
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = ap.add_subparsers(dest="family", required=True)
    for family, (names, _) in FAMILIES.items():
        p = sub.add_parser(family)
        for n in names:
            p.add_argument(n, type=int)
        if family == "coins":
            p.add_argument("--seed", type=int, default=1)
        p.add_argument("--out", required=True, metavar="DIR")
    args = ap.parse_args()
    names, _ = FAMILIES[args.family]
    write(args.family, [getattr(args, n) for n in names], args.out,
          getattr(args, "seed", 1))


if __name__ == "__main__":
    main()
