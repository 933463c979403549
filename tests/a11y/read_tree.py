# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the tutor's accessibility tree and events over AT-SPI, as a screen
reader would, while real X input drives a short exercise.

    read_tree.py VELMORA_BINARY

Run inside a private D-Bus session under an X server; see test_accessibility.sh.
"""
import subprocess
import sys
import time

import gi

gi.require_version("Atspi", "2.0")
from gi.repository import Gio, GLib  # noqa: E402

import pyatspi  # noqa: E402

KEYPAD_CODES = [90, 87, 88, 89, 83, 84, 85, 79, 80, 81]
failures = []


def check(condition, what):
    print(("ok   " if condition else "FAIL ") + what, flush=True)
    if not condition:
        failures.append(what)


def pump(seconds):
    """Lets events arrive for a while."""
    context = GLib.MainContext.default()
    until = time.monotonic() + seconds
    while time.monotonic() < until:
        while context.pending():
            context.iteration(False)
        time.sleep(0.02)


def wait_for(seconds, condition):
    until = time.monotonic() + seconds
    while time.monotonic() < until:
        pump(0.1)
        try:
            if condition():
                return True
        except GLib.GError:
            pass
    return False


def switch_on_accessibility():
    """What a screen reader does when it starts: say so on the bus."""
    bus = Gio.bus_get_sync(Gio.BusType.SESSION, None)
    for name in ("IsEnabled", "ScreenReaderEnabled"):
        bus.call_sync("org.a11y.Bus", "/org/a11y/bus", "org.freedesktop.DBus.Properties", "Set",
                      GLib.Variant("(ssv)", ("org.a11y.Status", name, GLib.Variant("b", True))),
                      None, Gio.DBusCallFlags.NONE, 5000, None)


def find_application(name):
    desktop = pyatspi.Registry.getDesktop(0)
    for app in desktop:
        if app is not None and app.name == name:
            return app
    return None


def walk(node, depth=0):
    yield node, depth
    for child in node:
        if child is not None:
            yield from walk(child, depth + 1)


def named(app, role, name):
    return [n for n, _ in walk(app) if n.getRole() == role and n.name == name]


def main():
    program = sys.argv[1]
    switch_on_accessibility()

    spoken = []  # (event type, role, text)

    def listener(event):
        try:
            role = event.source.getRole()
            if event.type.startswith("object:state-changed:showing"):
                if event.detail1 and role == pyatspi.ROLE_NOTIFICATION:
                    spoken.append(("notification", event.source.name))
            elif event.type.startswith("object:property-change:accessible-description"):
                if role == pyatspi.ROLE_PANEL:
                    spoken.append(("description", event.source.description))
        except GLib.GError:
            pass

    pyatspi.Registry.registerEventListener(
        listener, "object:state-changed:showing", "object:property-change:accessible-description")

    tutor = subprocess.Popen([program, "--on-screen-keypad"])
    try:
        app = None
        if not wait_for(30, lambda: find_application("velmora") is not None):
            check(False, "the program shows up on the accessibility bus within 30s")
            return
        app = find_application("velmora")
        check(True, "the program shows up on the accessibility bus")
        pump(1)
        if "--dump" in sys.argv:
            for node, depth in walk(app):
                print("  " * depth, str(node.getRole())[5:], repr(node.name), repr(node.description))

        for role, name in [
            (pyatspi.ROLE_PUSH_BUTTON, "Έναρξη"),
            (pyatspi.ROLE_PUSH_BUTTON, "Φύγαμε"),
            (pyatspi.ROLE_PUSH_BUTTON, "Πίσω"),
            (pyatspi.ROLE_PUSH_BUTTON, "Βοήθεια"),
            (pyatspi.ROLE_TEXT, "Διαιρετέος"),
            (pyatspi.ROLE_TEXT, "Διαιρέτης"),
            (pyatspi.ROLE_RADIO_BUTTON, "Διαιρετέος: 3 ψηφία"),
            (pyatspi.ROLE_RADIO_BUTTON, "Διαιρέτης: 1 ψηφίο"),
            (pyatspi.ROLE_PANEL, "Διαίρεση"),
        ] + [(pyatspi.ROLE_PUSH_BUTTON, str(d)) for d in range(10)]:
            check(len(named(app, role, name)) == 1,
                  "one %s named %r" % (str(role)[5:].lower(), name))

        dividend = named(app, pyatspi.ROLE_TEXT, "Διαιρετέος")[0]
        divisor = named(app, pyatspi.ROLE_TEXT, "Διαιρέτης")[0]
        dividend.queryEditableText().setTextContents("84")
        divisor.queryEditableText().setTextContents("7")
        named(app, pyatspi.ROLE_PUSH_BUTTON, "Έναρξη")[0].queryAction().doAction(0)
        flag = named(app, pyatspi.ROLE_PUSH_BUTTON, "Φύγαμε")[0]
        check(wait_for(10, lambda: flag.getState().contains(pyatspi.STATE_SHOWING)),
              "Start shows the flag")
        flag.queryAction().doAction(0)

        group = named(app, pyatspi.ROLE_PANEL, "Διαίρεση")[0]
        asks = "Διαιρετέος 84, διαιρέτης 7. Τονισμένα ψηφία 8. Βήμα: 2. Ρωτώ πόσες φορές χωράει"
        check(wait_for(20, lambda: group.description == asks),
              "the board reads %r (it reads %r)" % (asks, group.description))
        steps = [n for n, _ in walk(app) if n.getRole() == pyatspi.ROLE_LABEL
                 and n.name == "2. Ρωτώ πόσες φορές χωράει"]
        check(len(steps) == 1 and steps[0].description == "Τρέχον βήμα",
              "the highlighted step label says it is the current step")

        # The quotient digit 1 and the product 7, as keypad digits with Num Lock on.
        subprocess.run(["xdotool", "key", "Num_Lock"], check=True)
        for digit in (1, 7):
            subprocess.run(["xdotool", "key", str(KEYPAD_CODES[digit])], check=True)
        wants = "Πηλίκο 1. Γινόμενο 7"
        check(wait_for(30, lambda: wants in group.description
                       and "Βήμα: 5. Αφαιρώ" in group.description),
              "after 1 and 7 the board reads %r and step 5 (it reads %r)"
              % (wants, group.description))
        pump(1)
        notices = [text for kind, text in spoken if kind == "notification"]
        for text in ["Πηλίκο 1", "Γινόμενο 7", "Βήμα: 4. Πολλαπλασιάζω"]:
            check(any(text in n for n in notices),
                  "a notification was shown that says %r" % text)
        check(any(kind == "description" for kind, _ in spoken),
              "the board's description change was signalled")
        print("notifications heard:", *notices, sep="\n  ")
    finally:
        tutor.kill()
        tutor.wait()

    if failures:
        print("%d failed" % len(failures))
        sys.exit(1)


main()
