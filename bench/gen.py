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


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    sub = ap.add_subparsers(dest="family", required=True)
    b = sub.add_parser("bomb")
    b.add_argument("n", type=int)
    b.add_argument("t", type=int)
    b.add_argument("--clog", action="store_true")
    sub.add_parser("ring").add_argument("n", type=int)
    sub.add_parser("safe").add_argument("n", type=int)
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
    else:
        lines = corner(args.n, 2 if args.family == "grid" else 3, args.center)
    sys.stdout.write("\n".join(lines) + "\n")


if __name__ == "__main__":
    main()
