#!/usr/bin/env python3
"""Writes scalable conformant planning domains in the planner's action
language to standard output.

  gen.py bomb N T [--clog]   bomb in the toilet: N packages, T toilets
  gen.py ring N              ring of N rooms, windows to close
  gen.py safe N              a safe with N combinations, one of them right
  gen.py grid N [--center]   N by N grid, unknown start, reach a corner
                             (or the centre cell, N odd)
  gen.py cube N [--center]   N by N by N cube, unknown start, reach a corner
                             (or the centre cell, N odd)
  gen.py ringlock N          ring of N rooms, windows to close and lock,
                             moves both ways
  gen.py blocks N [--flat]   N blocks in stacks of unknown shape; build one
                             tower (or put every block on the table)
  gen.py dial N              a safe whose dial turns one way round N
                             positions; the combination is unknown
  gen.py clash N             N lamps whose switch may be wired both ways:
                             pressing it is not safe until it is fixed

The last four have actions with complementary effect heads: in ringlock,
blocks and dial they never fire together in a reachable world, in clash
they do until the switch is fixed.
"""
import argparse
import sys


def exactly_one(names):
    lines = ["initially " + " | ".join(names) + ";"]
    for i, a in enumerate(names):
        for b in names[i + 1:]:
            lines.append(f"initially -{a} | -{b};")
    return lines


def bomb(n, t, clog):
    pkgs = [f"p{i}" for i in range(1, n + 1)]
    toilets = [f"t{j}" for j in range(1, t + 1)]
    armed = [f"armed({p})" for p in pkgs]
    out = [
        f"% Bomb in the toilet: {n} packages, {t} toilets"
        + (", toilets clog after each dunk." if clog else ", no clogging."),
        "% One package is armed; every package must be dunked.",
        "",
        "fluent " + ", ".join(armed) + ";",
    ]
    if clog:
        out.append("fluent " + ", ".join(f"clogged({x})" for x in toilets) + ";")
    dunks = [f"dunk({p},{x})" for p in pkgs for x in toilets]
    acts = dunks + ([f"flush({x})" for x in toilets] if clog else [])
    out += ["", "action " + ", ".join(acts) + ";", ""]
    for p in pkgs:
        for x in toilets:
            if clog:
                out.append(f"executable dunk({p},{x}) if -clogged({x});")
                out.append(f"dunk({p},{x}) causes -armed({p}), clogged({x});")
            else:
                out.append(f"dunk({p},{x}) causes -armed({p});")
    if clog:
        for x in toilets:
            out.append(f"flush({x}) causes -clogged({x});")
    out.append("")
    out += exactly_one(armed)
    if clog:
        out += [f"initially -clogged({x});" for x in toilets]
    out += ["", "goal " + ", ".join(f"-{a}" for a in armed) + ";"]
    return out


def ring(n):
    rooms = [f"r{i}" for i in range(1, n + 1)]
    at = [f"at({r})" for r in rooms]
    out = [
        f"% A ring of {n} rooms with unknown position and windows; close all.",
        "",
        "fluent " + ", ".join(at) + ";",
        "fluent " + ", ".join(f"closed({r})" for r in rooms) + ";",
        "",
        "action cw, ccw, close;",
        "",
    ]
    for i in range(n):
        nxt, prv = at[(i + 1) % n], at[(i - 1) % n]
        out.append(f"cw causes {nxt}, -{at[i]} if {at[i]};")
        out.append(f"ccw causes {prv}, -{at[i]} if {at[i]};")
        out.append(f"close causes closed({rooms[i]}) if {at[i]};")
    out.append("")
    out += exactly_one(at)
    out += ["", "goal " + ", ".join(f"closed({r})" for r in rooms) + ";"]
    return out


def safe(n):
    combs = [f"comb({i})" for i in range(1, n + 1)]
    out = [
        f"% A safe with {n} possible combinations; one of them opens it.",
        "",
        "fluent open, " + ", ".join(combs) + ";",
        "",
        "action " + ", ".join(f"try({i})" for i in range(1, n + 1)) + ";",
        "",
    ]
    for i in range(1, n + 1):
        out.append(f"try({i}) causes open if comb({i});")
    out.append("")
    out += exactly_one(combs)
    out += ["initially -open;", "", "goal open;"]
    return out


def corner(n, dims, center=False):
    names = "xyz"[:dims]
    coords = {a: [f"{a}({i})" for i in range(1, n + 1)] for a in names}
    moves = {"x": ("right", "left"), "y": ("up", "down"), "z": ("in", "out")}
    shape = " by ".join([str(n)] * dims)
    out = [
        f"% A {shape} {'grid' if dims == 2 else 'cube'} with unknown start; "
        + ("reach the centre." if center else "reach the far corner."),
        "",
        "fluent " + ", ".join(sum(coords.values(), [])) + ";",
        "",
        "action " + ", ".join(m for a in names for m in moves[a]) + ";",
        "",
    ]
    for a in names:
        axis, (inc, dec) = coords[a], moves[a]
        for i in range(n - 1):
            out.append(f"{inc} causes {axis[i + 1]}, -{axis[i]} if {axis[i]};")
            out.append(f"{dec} causes {axis[i]}, -{axis[i + 1]} if {axis[i + 1]};")
    out.append("")
    for a in names:
        out += exactly_one(coords[a])
    target = (n - 1) // 2 if center else n - 1
    out += ["", "goal " + ", ".join(coords[a][target] for a in names) + ";"]
    return out


def ringlock(n):
    rooms = [f"r{i}" for i in range(1, n + 1)]
    at = [f"at({r})" for r in rooms]
    out = [
        f"% A ring of {n} rooms, position and windows unknown; lock every window.",
        "",
        "fluent " + ", ".join(at) + ";",
        "fluent " + ", ".join(f"closed({r})" for r in rooms) + ";",
        "fluent " + ", ".join(f"locked({r})" for r in rooms) + ";",
        "",
        "action fwd, bwd, close, lock;",
        "",
    ]
    for i in range(n):
        out.append(f"fwd causes {at[(i + 1) % n]}, -{at[i]} if {at[i]};")
    for i in range(n):
        out.append(f"bwd causes {at[(i - 1) % n]}, -{at[i]} if {at[i]};")
    for r in rooms:
        out.append(f"close causes closed({r}) if at({r});")
    for r in rooms:
        out.append(f"lock causes locked({r}) if at({r}), closed({r});")
    out.append("")
    out += exactly_one(at)
    out += [f"initially -locked({r}) | closed({r});" for r in rooms]
    out += ["", "goal " + ", ".join(f"locked({r})" for r in rooms) + ";"]
    return out


def blocks(n, flat):
    bs = [f"b{i}" for i in range(1, n + 1)]
    places = bs + ["table"]
    out = [
        f"% {n} blocks; each stands on the table or on the next one, unknown "
        "which;",
        "% " + ("put every block on the table." if flat else
                "build the tower " + " on ".join(bs) + "."),
        "",
        "fluent " + ", ".join(f"on({b},{x})" for b in bs for x in places
                              if x != b) + ";",
        "fluent " + ", ".join(f"clear({b})" for b in bs) + ";",
        "",
    ]
    moves = [(b, t) for b in bs for t in places if t != b]
    out += ["action " + ", ".join(f"move({b},{t})" for b, t in moves) + ";", ""]
    for b, t in moves:
        cond = f"clear({b})" + (f", clear({t})" if t != "table" else "")
        out.append(f"executable move({b},{t}) if {cond};")
        # The old support is released; a block already on t loses and
        # regains on(b,t), which the executability condition rules out
        # unless t is the table.
        for x in places:
            if x == b:
                continue
            out.append(f"move({b},{t}) causes -on({b},{x}) if on({b},{x});")
            if x != "table" and x != t:
                out.append(f"move({b},{t}) causes clear({x}) if on({b},{x});")
        out.append(f"move({b},{t}) causes on({b},{t})"
                   + (f", -clear({t})" if t != "table" else "")
                   + (f" if -on({b},table);" if t == "table" else ";"))
    out.append("")
    for i, b in enumerate(bs):
        below = [x for x in places if x != b]
        out += exactly_one([f"on({b},{x})" for x in below])
        nxt = bs[i + 1] if i + 1 < n else None
        for x in below:
            if x not in ("table", nxt):
                out.append(f"initially -on({b},{x});")
    for i, b in enumerate(bs):
        above = bs[i - 1] if i > 0 else None
        if above:
            out.append(f"initially clear({b}) | on({above},{b});")
            out.append(f"initially -clear({b}) | -on({above},{b});")
        else:
            out.append(f"initially clear({b});")
    goal = ([f"on({b},table)" for b in bs] if flat else
            [f"on({bs[i]},{bs[i + 1]})" for i in range(n - 1)]
            + [f"on({bs[-1]},table)"])
    out += ["", "goal " + ", ".join(goal) + ";"]
    return out


def dial(n):
    pos = [f"d({i})" for i in range(1, n + 1)]
    combs = [f"comb({i})" for i in range(1, n + 1)]
    out = [
        f"% A safe whose dial turns one way round {n} positions, starting at "
        "the first;",
        "% one combination, unknown, opens it when the handle is pulled.",
        "",
        "fluent open, " + ", ".join(pos + combs) + ";",
        "",
        "action turn, pull;",
        "",
    ]
    for i in range(n):
        out.append(f"turn causes {pos[(i + 1) % n]}, -{pos[i]} if {pos[i]};")
    for i in range(n):
        out.append(f"pull causes open if {pos[i]}, {combs[i]};")
    out.append("")
    out += exactly_one(combs)
    out += ["initially d(1);"] + [f"initially -{p};" for p in pos[1:]]
    out += ["initially -open;", "", "goal open;"]
    return out


def clash(n):
    lamps = range(1, n + 1)
    out = [
        f"% {n} lamps; a switch wired up turns its lamp on, wired down turns "
        "it off,",
        "% and may be wired both ways: press it only once fixed.",
        "",
        "fluent " + ", ".join(f"on({i}), up({i}), down({i})" for i in lamps)
        + ";",
        "",
        "action " + ", ".join(f"press({i}), fix({i}), lift({i})" for i in lamps)
        + ";",
        "",
    ]
    for i in lamps:
        out.append(f"press({i}) causes on({i}) if up({i});")
        out.append(f"press({i}) causes -on({i}) if down({i});")
        out.append(f"fix({i}) causes -down({i});")
        out.append(f"lift({i}) causes up({i});")
    out.append("")
    out += [f"initially -on({i});" for i in lamps]
    out += ["", "goal " + ", ".join(f"on({i})" for i in lamps) + ";"]
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = ap.add_subparsers(dest="family", required=True)
    b = sub.add_parser("bomb")
    b.add_argument("n", type=int)
    b.add_argument("t", type=int)
    b.add_argument("--clog", action="store_true")
    sub.add_parser("ring").add_argument("n", type=int)
    sub.add_parser("safe").add_argument("n", type=int)
    sub.add_parser("ringlock").add_argument("n", type=int)
    bl = sub.add_parser("blocks")
    bl.add_argument("n", type=int)
    bl.add_argument("--flat", action="store_true")
    sub.add_parser("dial").add_argument("n", type=int)
    sub.add_parser("clash").add_argument("n", type=int)
    for name in ("grid", "cube"):
        g = sub.add_parser(name)
        g.add_argument("n", type=int)
        g.add_argument("--center", action="store_true")
    args = ap.parse_args()
    if args.family == "bomb":
        lines = bomb(args.n, args.t, args.clog)
    elif args.family == "ring":
        lines = ring(args.n)
    elif args.family == "safe":
        lines = safe(args.n)
    elif args.family == "ringlock":
        lines = ringlock(args.n)
    elif args.family == "blocks":
        lines = blocks(args.n, args.flat)
    elif args.family == "dial":
        lines = dial(args.n)
    elif args.family == "clash":
        lines = clash(args.n)
    else:
        lines = corner(args.n, 2 if args.family == "grid" else 3, args.center)
    sys.stdout.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
