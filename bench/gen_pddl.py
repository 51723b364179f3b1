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

  gen_pddl.py slipgrid N K [--seed S] --out DIR
                                        N by N grid, K obstacles; moves may
                                        slip one cell along the other axis
  gen_pddl.py trail N --out DIR         trail of N cells; every third step
                                        forward may drift beside it
  gen_pddl.py catmouse W H --out DIR    W by H grid, a mouse runs for its
                                        hole, a cat closes in on it

  gen_pddl.py --outcome-set published|large --out DIR
        writes the three families above at the sizes of the published
        non-deterministic collection, or up to about ten times them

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


# Actions with outcomes, written as the non-deterministic conformant
# collection writes them: one conditional oneof per cell.

def slipgrid(n, obstacles, seed):
    """An n by n grid, robot known at the bottom-left corner, that must reach
    the top-right one.  A move right or left may also slip one cell up, a
    move up or down one cell right; an obstacle cell stops a move (or a
    slip) into it, the robot staying where it was on that axis.  Obstacles
    lie inside the border, as many as fit without a pocket."""
    rng = random.Random(seed)
    xs = [f"x{i}" for i in range(n)]
    ys = [f"y{i}" for i in range(n)]
    free = [(i, j) for i in range(n) for j in range(n)
            if 0 < i < n - 1 and 0 < j < n - 1]
    rng.shuffle(free)
    # No free cell gets an obstacle both to its right and above it: moves
    # right and up then bring every cell nearer the goal, so a plan exists.
    blocked = set()
    for i, j in free:
        if len(blocked) == obstacles:
            break
        pockets = [(i - 1, j), (i, j - 1)]
        if any(c not in blocked and (c[0] + 1, c[1]) in blocked | {(i, j)}
               and (c[0], c[1] + 1) in blocked | {(i, j)} for c in pockets):
            continue
        blocked.add((i, j))

    def open_(i, j):
        return 0 <= i < n and 0 <= j < n and (i, j) not in blocked

    def action(name, main, slip):
        effects = []
        for i in range(n):
            for j in range(n):
                if (i, j) in blocked:
                    continue
                here = f"(atx {xs[i]}) (aty {ys[j]})"
                di, dj = main
                moves = open_(i + di, j + dj)
                if moves:
                    if di:
                        step = (f"(and (not (atx {xs[i]})) "
                                f"(atx {xs[i + di]}))")
                    else:
                        step = (f"(and (not (aty {ys[j]})) "
                                f"(aty {ys[j + dj]}))")
                    effects.append(f"(when (and {here}) {step})")
                # The slip lands beside the cell the move reaches.
                si, sj = slip
                if not moves:
                    di, dj = 0, 0
                if open_(i + di + si, j + dj + sj):
                    if si:
                        opt = (f"(oneof (atx {xs[i]}) (and (not (atx {xs[i]}))"
                               f" (atx {xs[i + si]})))")
                    else:
                        opt = (f"(oneof (aty {ys[j]}) (and (not (aty {ys[j]}))"
                               f" (aty {ys[j + sj]})))")
                    effects.append(f"(when (and {here}) {opt})")
        return (f"  (:action {name}\n    :effect (and\n      "
                + "\n      ".join(effects) + "))\n")

    domain = (
        "(define (domain slipgrid)\n"
        "  (:requirements :typing :non-deterministic)\n"
        "  (:types xpos ypos)\n"
        f"  (:constants {' '.join(xs)} - xpos {' '.join(ys)} - ypos)\n"
        "  (:predicates (atx ?x - xpos) (aty ?y - ypos))\n"
        + action("right", (1, 0), (0, 1)) + action("left", (-1, 0), (0, 1))
        + action("up", (0, 1), (1, 0)) + action("down", (0, -1), (1, 0))
        + ")\n")
    problem = (
        f"(define (problem slipgrid-{n}-{obstacles})\n  (:domain slipgrid)\n"
        f"  (:init (atx {xs[0]}) (aty {ys[0]}))\n"
        f"  (:goal (and (atx {xs[-1]}) (aty {ys[-1]}))))\n")
    return domain, problem


def trail(n):
    """A robot follows a trail of n cells; on every third cell a step
    forward may drift beside the trail, from where a correction brings it
    back onto the cell it was heading for."""
    cs = [f"c{i}" for i in range(n)]
    ds = [f"d{i}" for i in range(n)]
    fwd, fix = [], []
    for i in range(n - 1):
        onto = f"(and (not (at {cs[i]})) (at {cs[i + 1]}))"
        if i % 3 == 2:
            fwd.append(f"(when (at {cs[i]}) (oneof {onto} "
                       f"(and (not (at {cs[i]})) (at {ds[i + 1]}))))")
            fix.append(f"(when (at {ds[i + 1]}) "
                       f"(and (not (at {ds[i + 1]})) (at {cs[i + 1]})))")
        else:
            fwd.append(f"(when (at {cs[i]}) {onto})")
    used = [ds[i + 1] for i in range(n - 1) if i % 3 == 2]
    domain = (
        "(define (domain trail)\n"
        "  (:requirements :typing :non-deterministic)\n"
        "  (:types cell)\n"
        f"  (:constants {' '.join(cs + used)} - cell)\n"
        "  (:predicates (at ?c - cell))\n"
        "  (:action forward\n    :effect (and\n      " + "\n      ".join(fwd)
        + "))\n"
        "  (:action correct\n    :effect (and\n      " + "\n      ".join(fix)
        + "))\n)\n")
    problem = (
        f"(define (problem trail-{n})\n  (:domain trail)\n"
        f"  (:init (at {cs[0]}))\n  (:goal (at {cs[-1]})))\n")
    return domain, problem


def catmouse(w, h):
    """A mouse on a w by h grid runs for the hole in the far corner of its
    side; a cat, somewhere in the opposite half, moves at every step to a
    neighbouring cell no farther from the mouse, or stays, which one is not
    known.  A cat on the mouse's cell catches it; the hole is the mouse's."""
    cells = [(i, j) for j in range(h) for i in range(w)]
    name = {c: f"c{c[0]}_{c[1]}" for c in cells}
    hole = (w - 1, 0)
    mouse = (0, 0)
    cats = [c for c in cells if c[1] >= h - 1 - (h - 1) // 3 and c != hole]

    def nbrs(c):
        return [(c[0] + di, c[1] + dj)
                for di, dj in ((1, 0), (-1, 0), (0, 1), (0, -1))
                if 0 <= c[0] + di < w and 0 <= c[1] + dj < h]

    def dist(a, b):
        return abs(a[0] - b[0]) + abs(a[1] - b[1])

    actions = []
    for a in cells:
        for b in nbrs(a):
            effects = [f"(not (mouse {name[a]}))", f"(mouse {name[b]})",
                       f"(when (cat {name[b]}) (caught))"]
            for c in cells:
                if c == hole:
                    continue
                opts = ["(cat " + name[c] + ")" if c != b else
                        f"(and (cat {name[c]}) (caught))"]
                for n in nbrs(c):
                    if n == hole or dist(n, b) > dist(c, b):
                        continue
                    catch = " (caught)" if n == b else ""
                    opts.append(f"(and (not (cat {name[c]})) (cat {name[n]}){catch})")
                effects.append(f"(when (cat {name[c]}) (oneof {' '.join(opts)}))")
            actions.append(
                f"  (:action run-{name[a]}-{name[b]}\n"
                f"    :precondition (and (mouse {name[a]}) (not (caught)))\n"
                "    :effect (and\n      " + "\n      ".join(effects) + "))\n")
    domain = (
        "(define (domain catmouse)\n"
        "  (:requirements :typing :negative-preconditions :non-deterministic)\n"
        "  (:types cell)\n"
        f"  (:constants {' '.join(name[c] for c in cells)} - cell)\n"
        "  (:predicates (mouse ?c - cell) (cat ?c - cell) (caught))\n"
        + "".join(actions) + ")\n")
    problem = (
        f"(define (problem catmouse-{w}-{h})\n  (:domain catmouse)\n"
        f"  (:init (mouse {name[mouse]})\n"
        "    (oneof " + " ".join(f"(cat {name[c]})" for c in cats) + "))\n"
        f"  (:goal (and (mouse {name[hole]}) (not (caught)))))\n")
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
    "slipgrid": (("n", "obstacles"), lambda a: slipgrid(a.n, a.obstacles, a.seed)),
    "trail": (("n",), lambda a: trail(a.n)),
    "catmouse": (("w", "h"), lambda a: catmouse(a.w, a.h)),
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


# The families of actions with outcomes at the sizes of the published
# collection, and up to about ten times them.
OUTCOME_SETS = {
    "published": [("slipgrid", (5, 5)), ("slipgrid", (6, 5)),
                  ("slipgrid", (7, 6)), ("slipgrid", (8, 6)),
                  ("slipgrid", (9, 7)), ("slipgrid", (10, 8)),
                  ("trail", (100,)), ("trail", (125,)), ("trail", (150,)),
                  ("trail", (175,)), ("trail", (200,)),
                  ("catmouse", (4, 5)), ("catmouse", (5, 6)),
                  ("catmouse", (5, 8))],
    "large": [("slipgrid", (15, 20)), ("slipgrid", (20, 40)),
              ("slipgrid", (32, 80)), ("trail", (500,)), ("trail", (1000,)),
              ("trail", (2000,)), ("catmouse", (8, 10)),
              ("catmouse", (12, 14)), ("catmouse", (16, 20))],
}


def outcome_set(which, out):
    """Writes every instance of one set, each in a folder of its own."""
    for family, sizes in OUTCOME_SETS[which]:
        write(family, sizes, os.path.join(
            out, "-".join([family] + [str(x) for x in sizes])))


def main():
    if "--outcome-set" in sys.argv:
        ap = argparse.ArgumentParser()
        ap.add_argument("--outcome-set", required=True,
                        choices=sorted(OUTCOME_SETS))
        ap.add_argument("--out", required=True, metavar="DIR")
        args = ap.parse_args()
        outcome_set(args.outcome_set, args.out)
        return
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
        if family in ("coins", "slipgrid"):
            p.add_argument("--seed", type=int, default=1)
        p.add_argument("--out", required=True, metavar="DIR")
    args = ap.parse_args()
    names, _ = FAMILIES[args.family]
    write(args.family, [getattr(args, n) for n in names], args.out,
          getattr(args, "seed", 1))


if __name__ == "__main__":
    main()
