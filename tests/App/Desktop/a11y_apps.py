"""The accessibility bus's nodes of one application, for the desktop tests'
accessibility clients (a11y_walker.py, a11y_focus.py, a11y_nodes.py)."""
import pyatspi


def applications(name):
    """Every application node on the bus named `name` (any case)."""
    desktop = pyatspi.Registry.getDesktop(0)
    for index in range(desktop.childCount):
        app = desktop.getChildAtIndex(index)
        try:
            if app is None or app.name.lower() != name.lower():
                continue
        except Exception:
            continue
        yield app
