#!/usr/bin/env python3
"""Sums up the backtraces AllocationCounter.c wrote: the most frequent call
paths of the allocations counted, per thread, with the program's own frames
named through addr2line.

    stacks.py TRACE [DEPTH [COUNT]]    DEPTH frames a path (8), COUNT paths (20)
"""
import collections
import re
import subprocess
import sys

FRAME = re.compile(r"(\S+)\(([^)]*)\)\[(0x[0-9a-f]+)\]")


def demangle(names):
    if not names:
        return {}
    out = subprocess.run(["c++filt"], input="\n".join(names), capture_output=True, text=True)
    return dict(zip(names, out.stdout.split("\n")))


def main(argv):
    if len(argv) < 2:
        print(__doc__.strip(), file=sys.stderr)
        return 2
    depth = int(argv[2]) if len(argv) > 2 else 8
    shown = int(argv[3]) if len(argv) > 3 else 20
    records = []
    record = None
    for line in open(argv[1], errors="replace"):
        if line.startswith("== tid "):
            record = (line.split()[2], [])
            records.append(record)
        elif record is not None:
            match = FRAME.match(line.strip())
            if match:
                record[1].append(match.groups()[:2])
    # Offsets into an object without a symbol name: ask addr2line.
    offsets = collections.defaultdict(set)
    symbols = set()
    for _, frames in records:
        for path, inner in frames[:depth]:
            if inner.startswith("+"):
                offsets[path].add(inner[1:])
            elif inner:
                symbols.add(inner.split("+")[0])
    names = {}
    for path, found in offsets.items():
        found = sorted(found)
        out = subprocess.run(["addr2line", "-f", "-C", "-e", path] + found, capture_output=True,
                             text=True).stdout.split("\n")
        for i, offset in enumerate(found):
            function = out[2 * i] if 2 * i < len(out) else "??"
            place = out[2 * i + 1].split("/")[-1] if 2 * i + 1 < len(out) else ""
            # Without debug information addr2line guesses a neighbour: keep the offset.
            if function == "??" or place.startswith("??"):
                names[(path, "+" + offset)] = path.split("/")[-1] + "+" + offset
            else:
                names[(path, "+" + offset)] = function + " (" + place + ")"
    plain = demangle(sorted(symbols))
    paths = collections.Counter()
    for tid, frames in records:
        key = []
        for path, inner in frames[:depth]:
            if (path, inner) in names:
                key.append(names[(path, inner)])
            else:
                key.append(path.split("/")[-1] + ": " + plain.get(inner.split("+")[0], inner))
        paths[(tid, tuple(key))] += 1
    print(f"{len(records)} allocations")
    for (tid, key), count in paths.most_common(shown):
        print(f"{count} on thread {tid}")
        for frame in key:
            print("    " + frame[:160])
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
