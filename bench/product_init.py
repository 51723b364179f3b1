#!/usr/bin/env python3
"""Writes a domain whose initial state is one short disjunction of
conjunctions, (a0, b0) | (a1, b1) | ... , whose clause form holds 2^TERMS
clauses of TERMS literals.  Times the simplification of a large initial
belief state and the first search step on it:

    bench/product_init.py 16 > /tmp/product.al
    time build/conformist /tmp/product.al

With 17 terms or more (16 with "impure") the clause form passes the default
of --max-literals and the run is refused; raise it to time them.  With
"impure" one more term (-a0, c) makes a fluent occur in both signs, so the
vivification cannot skip its cycle.

Usage: product_init.py TERMS [impure]
"""
import sys


def main():
    if len(sys.argv) < 2:
        sys.exit(__doc__)
    n = int(sys.argv[1])
    impure = len(sys.argv) > 2 and sys.argv[2] == "impure"
    names = ["a%d" % i for i in range(n)] + ["b%d" % i for i in range(n)]
    terms = ["(a%d, b%d)" % (i, i) for i in range(n)]
    if impure:
        names.append("c")
        terms.append("(-a0, c)")
    goal = "a1" if impure else "a0"
    sys.stdout.write("fluent %s;\naction x;\nx causes %s;\n"
                     "initially %s;\ngoal %s;\n"
                     % (", ".join(names), goal, " | ".join(terms), goal))


if __name__ == "__main__":
    main()
