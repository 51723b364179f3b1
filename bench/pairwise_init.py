#!/usr/bin/env python3
"""Writes a domain whose initial state is a long list of `initially`
statements, each a pairwise exclusion -x | -y, as translated benchmark
domains have them.  Times the normalisation and the initial belief state:

    bench/pairwise_init.py 700 240000 > /tmp/pairs.al
    time build/conformist /tmp/pairs.al

Usage: pairwise_init.py FLUENTS STATEMENTS [random]
Without "random" the pairs are taken in order (all distinct while they
last); with it they are drawn at random, repeats included.
"""
import random
import sys


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__)
    fluents, statements = int(sys.argv[1]), int(sys.argv[2])
    drawn = len(sys.argv) > 3 and sys.argv[3] == "random"
    names = ["holding_object_%d" % i for i in range(fluents)]
    out = ["fluent " + ", ".join(names) + ";\n",
           "action grab;\n",
           "grab causes %s;\n" % names[0]]

    def pairs():
        if drawn:
            rng = random.Random(1)
            while True:
                i, j = rng.randrange(fluents), rng.randrange(fluents)
                if i != j:
                    yield i, j
        while True:
            for i in range(fluents):
                for j in range(i + 1, fluents):
                    yield i, j

    source = pairs()
    for _ in range(statements):
        i, j = next(source)
        out.append("initially -%s | -%s;\n" % (names[i], names[j]))
    out.append("goal %s;\n" % names[0])
    sys.stdout.write("".join(out))


if __name__ == "__main__":
    main()
