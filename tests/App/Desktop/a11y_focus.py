#!/usr/bin/python3
"""Prints the control of one application that has the keyboard focus, as an
accessibility client reads it: "role<TAB>name", or nothing when none has.

    a11y_focus.py APPLICATION
"""
import sys

import pyatspi

from a11y_apps import applications

MAX_DEPTH = 60


def focused(node, depth):
    if node is None or depth > MAX_DEPTH:
        return None
    try:
        state = node.getState()
        if not state.contains(pyatspi.STATE_SHOWING) and depth > 1:
            return None
        if state.contains(pyatspi.STATE_FOCUSED):
            return node
        for index in range(node.childCount):
            found = focused(node.getChildAtIndex(index), depth + 1)
            if found is not None:
                return found
    except Exception:
        pass
    return None


def main():
    application = sys.argv[1]
    for app in applications(application):
        node = focused(app, 0)
        if node is not None:
            print(f"{node.getRoleName()}\t{node.name}")
            return


if __name__ == "__main__":
    main()
