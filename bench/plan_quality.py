#!/usr/bin/python3
"""Compares the plan lengths of benchmark runs with the peers' plans.

  bench/plan_quality.py RUNS.json [--config sample] [--peers PEER-PLANS.tsv]
                        [--ref REF-RUNS.json] [--markdown]

RUNS.json is written by bench/planners.py; PEER-PLANS.tsv has one line per
peer run: planner, instance, status, seconds, plan length.  Prints, over the
instances that the configuration and T0 both solve, the share of them on
which its plan is no longer than T0's and the geometric mean of the ratio of
its length to T0's, overall and per family.  With --ref, the instances the
reference runs solve and these do not.  With --markdown, the table of plan
lengths against each peer, per family and over all: median and sum over
the instances both solve.
"""
import argparse
import collections
import json
import math
import os
import statistics

HERE = os.path.dirname(os.path.abspath(__file__))


def peer_lengths(path):
    """{planner: {instance: length}} of the solved peer runs."""
    out = collections.defaultdict(dict)
    with open(path) as f:
        for line in f:
            if line.startswith("#") or line.startswith("planner\t"):
                continue
            planner, instance, status, _, length = line.rstrip("\n").split("\t")
            if status == "solved":
                out[planner][instance] = int(length)
    return out


def solved(path, config):
    """{instance: (family, length)} of the solved runs of config."""
    with open(path) as f:
        runs = json.load(f)
    return {r["instance"]: (r["family"], r["length"]) for r in runs
            if r["config"] == config and r["solved"]}


def against(ours, theirs):
    """(share no longer, geometric mean of ratios, count) over both solved."""
    both = [i for i in ours if i in theirs]
    if not both:
        return None, None, 0
    # An empty plan against an empty plan is a ratio of 1.
    ratios = [max(ours[i][1], 1) / max(theirs[i], 1) for i in both]
    share = sum(ours[i][1] <= theirs[i] for i in both) / len(both)
    geo = math.exp(sum(math.log(r) for r in ratios) / len(ratios))
    return share, geo, len(both)


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("runs")
    ap.add_argument("--config", default="sample")
    ap.add_argument("--peers", default=os.path.join(
        HERE, "..", "..", "shared", "bench", "peer-plans.tsv"))
    ap.add_argument("--ref")
    ap.add_argument("--markdown", action="store_true")
    a = ap.parse_args()
    ours = solved(a.runs, a.config)
    peers = peer_lengths(a.peers)
    t0 = peers["T0"]

    share, geo, n = against(ours, t0)
    print(f"solved: {len(ours)}")
    print(f"against T0 on {n} instances both solve: no longer on "
          f"{100 * share:.0f} %, geometric mean of length ratios {geo:.3f}")
    families = sorted({fam for fam, _ in ours.values()})
    for fam in families:
        mine = {i: v for i, v in ours.items() if v[0] == fam}
        s, g, k = against(mine, t0)
        if k:
            print(f"  {fam:28} {k:3} instances: no longer on {100 * s:3.0f} %, "
                  f"geometric mean {g:.3f}")
    if a.ref:
        ref = solved(a.ref, a.config)
        lost = sorted(set(ref) - set(ours))
        gained = sorted(set(ours) - set(ref))
        print(f"reference solved {len(ref)}; lost {len(lost)}: {lost}; "
              f"gained {len(gained)}: {gained}")
    if a.markdown:
        print()
        print(markdown(ours, peers, families))


def median_and_sum(xs):
    return f"{statistics.median(xs):g} / {sum(xs)}" if xs else "-"


def markdown(ours, peers, families):
    """Per family and over all: for each peer, the instances both solve and
    the median / sum of plan lengths of ours and the peer's over them."""
    names = ("T0", "Conformant-FF")
    lines = ["| family | " + " | ".join(
        f"with {p}: n | ours | {p}" for p in names) + " |",
             "|---|" + "---|---|---|" * len(names)]
    for fam in families + [None]:
        cells = []
        for p in names:
            both = sorted(i for i in ours if i in peers[p] and
                          (fam is None or ours[i][0] == fam))
            cells += [str(len(both)),
                      median_and_sum([ours[i][1] for i in both]),
                      median_and_sum([peers[p][i] for i in both])]
        name = "**all**" if fam is None else fam
        lines.append(f"| {name} | " + " | ".join(cells) + " |")
    return "\n".join(lines)

if __name__ == "__main__":
    main()
