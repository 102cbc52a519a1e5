#!/usr/bin/python3
"""Prints what an accessibility client sees of one application's windows on
screen, once: one line per node that shows,

    role<TAB>name<TAB>focused<TAB>x y width height

with focused 1 or 0 and the extents in the desktop's coordinates, as
assistive technology reports them.

    a11y_nodes.py APPLICATION
"""
import sys

import pyatspi

from a11y_apps import applications

MAX_DEPTH = 60


def walk(node, depth, out):
    if node is None or depth > MAX_DEPTH:
        return
    try:
        state = node.getState()
        if not state.contains(pyatspi.STATE_SHOWING):
            return
        try:
            box = node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            extents = f"{box.x} {box.y} {box.width} {box.height}"
        except Exception:
            extents = "0 0 0 0"
        focused = 1 if state.contains(pyatspi.STATE_FOCUSED) else 0
        name = node.name.replace("\t", " ").replace("\n", " ")
        out.append(f"{node.getRoleName()}\t{name}\t{focused}\t{extents}")
        for index in range(node.childCount):
            walk(node.getChildAtIndex(index), depth + 1, out)
    except Exception:
        pass


def main():
    out = []
    for app in applications(sys.argv[1]):
        try:
            for child in range(app.childCount):
                walk(app.getChildAtIndex(child), 0, out)
        except Exception:
            continue
    print("\n".join(out))


if __name__ == "__main__":
    main()
