#!/usr/bin/python3
"""Prints what an accessibility client sees of one text node of an
application (the first that shows, of role text and the given name):

    box X Y WIDTH HEIGHT
    scrollbars N            (scroll bars that show inside it)
    last X Y WIDTH HEIGHT   (the extents of its text's last visible character)

with the extents in the desktop's coordinates, as assistive technology
reports them; nothing when no such node shows.

    a11y_text.py APPLICATION NAME
"""
import sys

import pyatspi

from a11y_apps import applications

MAX_DEPTH = 60


def showing(node):
    return node.getState().contains(pyatspi.STATE_SHOWING)


def find(node, name, depth):
    if node is None or depth > MAX_DEPTH:
        return None
    try:
        if depth > 1 and not showing(node):
            return None
        if node.getRoleName() == "text" and node.name == name:
            return node
        for index in range(node.childCount):
            found = find(node.getChildAtIndex(index), name, depth + 1)
            if found is not None:
                return found
    except Exception:
        pass
    return None


def scroll_bars(node, depth=0):
    count = 0
    for index in range(node.childCount):
        child = node.getChildAtIndex(index)
        if child is None or not showing(child):
            continue
        if child.getRole() == pyatspi.ROLE_SCROLL_BAR:
            count += 1
        if depth < 4:
            count += scroll_bars(child, depth + 1)
    return count


def extents(box):
    return f"{box[0]} {box[1]} {box[2]} {box[3]}"


def main():
    application, name = sys.argv[1], sys.argv[2]
    for app in applications(application):
        node = find(app, name, 0)
        if node is None:
            continue
        print("box " + extents(node.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)))
        print(f"scrollbars {scroll_bars(node)}")
        text = node.queryText()
        content = text.getText(0, -1)
        last = len(content.rstrip()) - 1
        if last >= 0:
            print("last " + extents(text.getCharacterExtents(last, pyatspi.DESKTOP_COORDS)))
        return


if __name__ == "__main__":
    main()
