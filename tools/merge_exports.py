#!/usr/bin/python3
"""Git merge driver for src/frame/exports.tsv: merges line by line, by ordinal.

Each branch fills in the implementation column of its own names; a line changed on one side
only takes that side. A line changed differently on both sides is a conflict (exit 1).
Configure with:
  git config merge.exports.driver "tools/merge_exports.py %O %A %B"
"""
import sys


def read(path):
    with open(path) as f:
        return f.read().split("\n")


base, ours, theirs = (read(p) for p in sys.argv[1:4])
if not (len(base) == len(ours) == len(theirs)):
    sys.exit(1)
out, conflict = [], False
for b, o, t in zip(base, ours, theirs):
    if o == t or t == b:
        out.append(o)
    elif o == b:
        out.append(t)
    else:
        out.append(o)
        conflict = True
        sys.stderr.write(f"exports.tsv: both sides changed: {o!r} / {t!r}\n")
with open(sys.argv[2], "w") as f:
    f.write("\n".join(out))
sys.exit(1 if conflict else 0)
