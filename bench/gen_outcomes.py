#!/usr/bin/env python3
"""Writes action-language tasks whose laws have many outcomes on a few
fluents, the inputs on which a time limit is hardest to keep: the belief
states split into a case per outcome and the validator's encoding has a
choice per law and step.

  gen_outcomes.py options N   one action, one law of N options over p and q
  gen_outcomes.py laws N      one action with N laws [p | q] on the same two
                              fluents (2^N outcomes)
  gen_outcomes.py chain N     N laws [p(i) | q(i)] if r(i-1) on a chain of
                              fluents, so that no law can be applied apart
"""
import argparse


def options(n):
    opts = " | ".join("p" if i % 2 == 0 else "q" for i in range(n))
    return ["fluent p, q;", "action a;", f"a causes [{opts}];",
            "initially -p, -q;", "goal p | q;"]


def laws(n):
    return (["fluent p, q, r;", "action a, b;"]
            + ["a causes [p | q];"] * n
            + ["b causes r if p;", "b causes r if q;",
               "initially -p, -q, -r;", "goal r;"])


def chain(n):
    out = ["fluent " + ", ".join(f"p({i}), q({i}), r({i})"
                                 for i in range(n + 1)) + ";",
           "action a, b;"]
    for i in range(1, n + 1):
        out.append(f"a causes [p({i}) | q({i})] if r({i - 1});")
        out.append(f"b causes r({i}) if p({i});")
        out.append(f"b causes r({i}) if q({i});")
    out.append("initially r(0), " + ", ".join(
        f"-p({i}), -q({i}), -r({i})" for i in range(1, n + 1)) + ";")
    out.append(f"goal r({n});")
    return out


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("family", choices=["options", "laws", "chain"])
    ap.add_argument("n", type=int)
    args = ap.parse_args()
    lines = {"options": options, "laws": laws, "chain": chain}[args.family](
        args.n)
    print("\n".join(lines))


if __name__ == "__main__":
    main()
