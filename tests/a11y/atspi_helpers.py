# SPDX-License-Identifier: GPL-3.0-or-later
"""What the AT-SPI test scripts share: their checks, waiting on the bus, and
finding the program's accessibles by role and name.

Imported by the scripts beside it; Python puts a script's own folder first on
its path, so `python3 tests/a11y/read_tree.py` finds this module wherever it is
run from.
"""
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

import pyatspi  # noqa: E402

# What failed so far; each script exits non-zero if this is not empty.
failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def finish():
    """Ends the script as failed if any check failed, saying how many."""
    if failures:
        print("%d failed" % len(failures))
        sys.exit(1)


def pump(seconds):
    """Lets events arrive for a while."""
    context = GLib.MainContext.default()
    until = time.monotonic() + seconds
    while time.monotonic() < until:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def wait_for(seconds, condition, step=0.1):
    """Whether condition came true within seconds, events let in between tries;
    an accessible that goes away while asked counts as not yet."""
    until = time.monotonic() + seconds
    while time.monotonic() < until:
        pump(step)
        try:
            if condition():
                return True
        except GLib.GError:
            pass
    return False


def switch_on(*names):
    """Sets org.a11y.Status flags on the session's accessibility bus. IsEnabled:
    a client wants the accessibility bus; ScreenReaderEnabled: the desktop says a
    screen reader runs."""
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    for name in names:
        bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                      GLib.Variant("(ssv)", ("org.a11y.Status", name, GLib.Variant("b", True))),
                      None, Gio.DBusCallFlags.NONE, 5000, None)


def find_application(name):
    for app in pyatspi.Registry.getDesktop(0):
        if app is not None and app.name == name:
            return app
    return None


def wait_for_application(name, seconds=30):
    """The application once it shows up on the bus, or None after seconds."""
    app = None

    def found():
        nonlocal app
        app = find_application(name)
        return app is not None

    wait_for(seconds, found, step=0.05)
    return app


def hear_every_key(heard, tag):
    """Listens to every key first and keeps none, as a screen reader does; its
    answers wait for this process's loop, which only pump() turns."""
    def keystroke(event):
        heard.append(tag if tag is not None else event.type)
        return False

    pyatspi.Registry.registerKeystrokeListener(
        keystroke, mask=pyatspi.allModifiers(),
        kind=(pyatspi.KEY_PRESSED_EVENT, pyatspi.KEY_RELEASED_EVENT), synchronous=True)


def walk_with_depth(node, depth=0):
    """Every accessible below node, node first, with how deep it lies."""
    yield node, depth
    for child in node:
        if child is not None:
            yield from walk_with_depth(child, depth + 1)


def walk(node):
    for each, _ in walk_with_depth(node):
        yield each


def named(app, role, name):
    return [n for n in walk(app) if n.getRole() == role and n.name == name]


def dump(app, descriptions=False):
    """The tree as roles and names (and descriptions), indented by depth, for
    reading a failure."""
    for node, depth in walk_with_depth(app):
        more = (repr(node.description),) if descriptions else ()
        print("  " * depth, str(node.getRole())[5:], repr(node.name), *more)
