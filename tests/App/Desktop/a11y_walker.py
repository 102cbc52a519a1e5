#!/usr/bin/python3
"""Reads the accessibility tree of one application over and over, as a screen
reader does: every node's name, role, state, extents and children.

    a11y_walker.py APPLICATION STOP_FILE SEEN_FILE

Walks until STOP_FILE exists. After each whole walk, SEEN_FILE holds one line
per node on screen ("role<TAB>name"), so the caller can wait for a control to come or
go. Errors from nodes that vanish under the walk are expected and skipped.
"""
import os
import sys
import time

import pyatspi

from a11y_apps import applications

MAX_DEPTH = 60


def walk(node, depth, seen):
    if node is None or depth > MAX_DEPTH:
        return
    try:
        name = node.name
        role = node.getRoleName()
        showing = node.getState().contains(pyatspi.STATE_SHOWING)
        try:
            node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        except Exception:
            pass
        if showing:
            seen.append(f"{role}\t{name}")
        for index in range(node.childCount):
            walk(node.getChildAtIndex(index), depth + 1, seen)
    except Exception:
        pass


def main():
    application, stop_file, seen_file = sys.argv[1:4]
    walks = 0
    while not os.path.exists(stop_file):
        for app in applications(application):
            seen = []
            walk(app, 0, seen)
            walks += 1
            partial = seen_file + ".part"
            with open(partial, "w", encoding="utf-8") as out:
                out.write("\n".join(seen) + "\n")
            os.replace(partial, seen_file)
        time.sleep(0.01)
    print(f"walker: {walks} walks")


if __name__ == "__main__":
    main()
