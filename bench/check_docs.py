#!/usr/bin/env python3
"""Keeps the figures of README.md and docs/ in step with the recorded
benchmark results under bench/heuristic/.

  bench/check_docs.py [--root DIR]

The text is read in units: a paragraph, a list item or a table row (code
blocks are left out). A unit states figures when it has a count of a set
("232 of the 239"), a median, a mean, a ratio ("4 times"), a percentage or
a time per instance ("60 s each"). Such a unit must name a results file it
comes from: a path under bench/heuristic/ (a folder stands for the .md
files in it). A table row may name it in its own cells, or the paragraph
right before or right after the table may name it for every row.

Every named path must exist, and every number of the unit that is not in
backticks and is above 10 (or has a decimal point) must occur in the
named files: as it is written there ("0.16", "232"). Figures that a
results table does not show as such (a ratio of two columns, a count over
some families) are kept in a figures.md beside the results it derives
from, which bench/figures.py writes from the runs; the check writes them
again and finds them unchanged.

Exit status 0 when every unit passes; else 1, with each fault listed as
FILE:LINE: what.
"""
import argparse
import glob
import os
import re
import subprocess
import sys

HERE = os.path.dirname(os.path.abspath(__file__))

FIGURE = re.compile(
    r"\b\d+ of (the )?\d+\b|\b(median|mean)\b(\W+[A-Za-z'-]+){0,6}\W+\d|"
    r"\b\d+(\.\d+)? times\b|"
    r"\d+(\.\d+)? ?%", re.I)
CITED = re.compile(r"bench/heuristic(?:/[\w.-]+)*/?")
NUMBER = re.compile(r"(?<![\w.])\d+(?:\.\d+)?(?![\w])")


def units(path):
    """(line, text, kind) for every paragraph, list item and table row;
    kind is "row" for a table row, "para" otherwise.  A paragraph right
    after a table is marked "after-table"."""
    out = []
    block, start, in_code, last_kind = [], 0, False, None
    lines = open(path, encoding="utf-8").read().split("\n")

    def flush():
        nonlocal block, last_kind
        if block:
            kind = "after-table" if last_kind == "row" else "para"
            out.append((start, " ".join(block), kind))
            last_kind = kind
        block = []

    for n, line in enumerate(lines, 1):
        stripped = line.strip()
        if stripped.startswith("```"):
            flush()
            in_code = not in_code
            continue
        if in_code or line.startswith("    ") and not block:
            continue
        if stripped.startswith("|"):
            flush()
            if not re.match(r"^\|[-| :]+\|$", stripped):
                out.append((n, stripped, "row"))
            last_kind = "row"
            continue
        if not stripped:
            flush()
            continue
        if re.match(r"^([-*] |\d+\. |#)", stripped):
            flush()
        if not block:
            start = n
        block.append(stripped)
    flush()
    return out


def without_code(text):
    return re.sub(r"`[^`]*`", " ", text)


def cited_files(text, root):
    """The results files the text names, and the named paths that do not
    exist."""
    files, missing = [], []
    for m in CITED.finditer(without_links(text)):
        rel = m.group(0).rstrip("/.")
        path = os.path.join(root, rel)
        if os.path.isdir(path):
            files += sorted(glob.glob(os.path.join(path, "*.md")))
        elif os.path.isfile(path):
            files.append(path)
        else:
            missing.append(rel)
    return files, missing


def without_links(text):
    # A link's target is relative to its file: "](../bench/heuristic/x)".
    return text.replace("../bench/heuristic", "bench/heuristic")


def check_file(path, root, texts):
    faults = []
    shown = os.path.relpath(path, root)
    found = units(path)
    for i, (line, text, kind) in enumerate(found):
        files, missing = cited_files(text, root)
        for rel in missing:
            faults.append(f"{shown}:{line}: {rel} does not exist")
        plain = without_code(text)
        if not FIGURE.search(plain):
            continue
        if kind == "row" and not files:
            # The paragraphs right before and right after the table name
            # the files of its rows.
            for _, after, k in found[i + 1:]:
                if k == "after-table":
                    files += cited_files(after, root)[0]
                if k != "row":
                    break
            for _, before, k in reversed(found[:i]):
                if k != "row":
                    files += cited_files(before, root)[0]
                    break
        if not files:
            faults.append(f"{shown}:{line}: figures without a results file "
                          f"under bench/heuristic/: {text[:90]}")
            continue
        corpus = " ".join(texts.setdefault(f, open(f, encoding="utf-8").read())
                          for f in files)
        # Figures in link targets and the paths themselves are not figures.
        plain = CITED.sub(" ", without_links(re.sub(r"\]\([^)]*\)", "]", plain)))
        for m in NUMBER.finditer(plain):
            number = m.group(0)
            if "." not in number and int(number) <= 10:
                continue
            if not re.search(r"(?<![\d.])" + re.escape(number) + r"(?![\d])",
                             corpus):
                faults.append(f"{shown}:{line}: {number} is not in "
                              + ", ".join(os.path.relpath(f, root) for f in files))
    return faults


def main():
    ap = argparse.ArgumentParser(description=__doc__,
                                 formatter_class=argparse.RawDescriptionHelpFormatter)
    ap.add_argument("--root", default=os.path.dirname(HERE))
    a = ap.parse_args()
    root = os.path.abspath(a.root)
    faults = []
    # The derived figures first: a stale figures.md fails before the text.
    r = subprocess.run([sys.executable, os.path.join(HERE, "figures.py"),
                        "--root", root, "--check"], capture_output=True, text=True)
    if r.returncode != 0:
        faults.append(r.stdout.strip() or r.stderr.strip())
    texts = {}
    docs = [os.path.join(root, "README.md")] + sorted(
        glob.glob(os.path.join(root, "docs", "*.md")))
    for path in docs:
        faults += check_file(path, root, texts)
    for f in faults:
        print(f)
    print(f"{len(docs)} files checked, {len(faults)} faults.")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
