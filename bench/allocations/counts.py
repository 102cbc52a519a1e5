#!/usr/bin/env python3
"""Reads or steers the counters that AllocationCounter.c keeps in a file.

    counts.py snapshot FILE    one line per counted thread: tid count bytes
    counts.py trace on|off FILE    starts or stops the backtraces
"""
import mmap
import struct
import sys

HEADER = struct.Struct("=IIII")  # magic, slots, used, trace
SLOT = struct.Struct("=iIQQ")  # tid, reserved, count, bytes
MAGIC = 0x43414D4C


def main(argv):
    if len(argv) == 3 and argv[1] == "snapshot":
        with open(argv[2], "rb") as f:
            data = f.read()
        if len(data) < HEADER.size:
            return 0
        magic, slots, used, _ = HEADER.unpack_from(data)
        if magic != MAGIC:
            return 0
        for i in range(min(used, slots)):
            tid, _, count, size = SLOT.unpack_from(data, HEADER.size + i * SLOT.size)
            if tid:
                print(tid, count, size)
        return 0
    if len(argv) == 4 and argv[1] == "trace" and argv[2] in ("on", "off"):
        with open(argv[3], "r+b") as f:
            with mmap.mmap(f.fileno(), HEADER.size) as view:
                view[12:16] = struct.pack("=I", 1 if argv[2] == "on" else 0)
        return 0
    print(__doc__.strip(), file=sys.stderr)
    return 2


if __name__ == "__main__":
    sys.exit(main(sys.argv))
