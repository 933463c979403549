# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the tutor's accessibility tree and events over AT-SPI, as a screen
reader would, while real X input drives a short exercise.

    read_tree.py VELMORA_BINARY

Run inside a private D-Bus session under an X server; see test_accessibility.sh.
"""
import hashlib
import subprocess
import sys
import threading
import time

from atspi_helpers import (check, dump, find_application, finish, named, pump, switch_on,
                           wait_for, walk)
from gi.repository import GLib  # noqa: E402  (after the helpers, which choose the Atspi version)

import pyatspi  # noqa: E402

KEYPAD_CODES = [90, 87, 88, 89, 83, 84, 85, 79, 80, 81]


class ScreenChanges(threading.Thread):
    """The times at which the screen's picture changed, from repeated grabs."""

    def __init__(self):
        super().__init__(daemon=True)
        self.changes = []
        self.running = True

    def run(self):
        last = None
        while self.running:
            picture = subprocess.run(["import", "-window", "root", "rgb:-"],
                                     capture_output=True).stdout
            now = time.time()
            digest = hashlib.md5(picture).digest()
            if last is not None and digest != last:
                self.changes.append(now)
            last = digest


def main():
    program = sys.argv[1]
    # The bus runs and a client listens, but no screen reader runs yet.
    switch_on("IsEnabled")

    spoken = []  # (event type, text, time)

    def listener(event):
        try:
            role = event.source.getRole()
            if event.type.startswith("object:state-changed:showing"):
                if event.detail1 and role == pyatspi.ROLE_NOTIFICATION:
                    spoken.append(("notification", event.source.name, time.time()))
            elif event.type.startswith("object:property-change:accessible-description"):
                if role == pyatspi.ROLE_PANEL:
                    spoken.append(("description", event.source.description, time.time()))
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
            dump(app, descriptions=True)

        for role, name in [
            (pyatspi.ROLE_PUSH_BUTTON, "Έναρξη"),
            (pyatspi.ROLE_PUSH_BUTTON, "Αρχή"),
            (pyatspi.ROLE_PUSH_BUTTON, "Πίσω"),
            (pyatspi.ROLE_PUSH_BUTTON, "Βοήθεια"),
            (pyatspi.ROLE_TEXT, "Διαιρετέος"),
            (pyatspi.ROLE_TEXT, "Διαιρέτης"),
            (pyatspi.ROLE_RADIO_BUTTON, "Διαιρετέος: 3 ψηφία"),
            (pyatspi.ROLE_RADIO_BUTTON, "Διαιρέτης: 1 ψηφίο"),
            (pyatspi.ROLE_PANEL, "Διαίρεση"),
            (pyatspi.ROLE_TEXT, "Εισαγωγή"),
            (pyatspi.ROLE_TEXT, "Προσοχή"),
        ] + [(pyatspi.ROLE_PUSH_BUTTON, str(d)) for d in range(10)]:
            check(len(named(app, role, name)) == 1,
                  "one %s named %r" % (str(role)[5:].lower(), name))

        dividend = named(app, pyatspi.ROLE_TEXT, "Διαιρετέος")[0]
        divisor = named(app, pyatspi.ROLE_TEXT, "Διαιρέτης")[0]
        dividend.queryEditableText().setTextContents("84")
        divisor.queryEditableText().setTextContents("7")
        named(app, pyatspi.ROLE_PUSH_BUTTON, "Έναρξη")[0].queryAction().doAction(0)
        flag = named(app, pyatspi.ROLE_PUSH_BUTTON, "Αρχή")[0]
        check(wait_for(10, lambda: flag.getState().contains(pyatspi.STATE_SHOWING)),
              "Start shows the flag")
        screen = ScreenChanges()
        screen.start()
        time.sleep(0.5)
        flagged = time.time()
        flag.queryAction().doAction(0)

        group = named(app, pyatspi.ROLE_PANEL, "Διαίρεση")[0]
        asks = "Διαιρετέος 84, διαιρέτης 7. Τονισμένα ψηφία 8. Βήμα: 2. Ρωτώ πόσες φορές χωράει"
        check(wait_for(20, lambda: group.description == asks),
              "the board reads %r (it reads %r)" % (asks, group.description))
        steps = [n for n in walk(app) if n.getRole() == pyatspi.ROLE_LABEL
                 and n.name == "2. Ρωτώ πόσες φορές χωράει"]
        check(len(steps) == 1 and steps[0].description == "Τρέχον βήμα",
              "the highlighted step label says it is the current step")

        pump(1)
        screen.running = False
        screen.join()
        # What the flag brings is told in one notice, as its question is shown.
        # With no screen reader the lesson's waits do not answer the bus, so a
        # client reads the notice's words once the flag's work is done; when they
        # are read is checked below, with a screen reader.
        notices = [(text, when) for kind, text, when in spoken
                   if kind == "notification" and when >= flagged]
        check([text for text, _ in notices]
              == ["Τονίζω το 8. Πόσες φορές χωράει το 7 στο 8;"],
              "the flag's changes are told in one notice (told %r)" % notices)

        # Tickable menu items say whether they are ticked, unticked ones too (Qt
        # 6.4's bridge gives AT-SPI no checkable state, so it is in the description).
        for name, words in [("Κανονική", "επιλεγμένο"), ("Γρήγορη", "μη επιλεγμένο"),
                            ("Πληκτρολόγιο στην οθόνη", "επιλεγμένο"),
                            ("Τυχαίοι Αριθμοί", "μη επιλεγμένο")]:
            items = named(app, pyatspi.ROLE_MENU_ITEM, name)
            check(len(items) == 1 and items[0].description == words,
                  "the menu item %r is described as %r" % (name, words))

        # A main-row digit is not the lesson's while no screen reader runs ...
        all_keys = named(app, pyatspi.ROLE_MENU_ITEM, "Ψηφία από όλο το πληκτρολόγιο")[0]
        check(not all_keys.getState().contains(pyatspi.STATE_CHECKED),
              "without a screen reader the main row's digits are not ticked")
        subprocess.run(["xdotool", "key", "1"], check=True)
        pump(2)
        check("Πηλίκο" not in group.description, "and writes no quotient digit")
        # ... and is once the desktop says a screen reader runs.
        switch_on("ScreenReaderEnabled")
        check(wait_for(10, lambda: all_keys.getState().contains(pyatspi.STATE_CHECKED)),
              "with a screen reader the main row's digits are ticked in the menu")
        # The quotient digit's changes, told as its question is shown.
        screen = ScreenChanges()
        screen.start()
        time.sleep(0.5)
        typed = time.time()
        subprocess.run(["xdotool", "key", "1"], check=True)
        wait_for(15, lambda: any(kind == "notification" and "επί" in text and when > typed
                                 for kind, text, when in spoken))
        pump(0.5)
        screen.running = False
        screen.join()
        notices = [(text, when) for kind, text, when in spoken
                   if kind == "notification" and when >= typed]
        check([text for text, _ in notices]
              == ["Πηλίκο 1. Πολλαπλασιάζω: γράψε τις μονάδες του 7 επί 1"],
              "the quotient digit's changes are told in one notice, ending on the question "
              "(told %r)" % notices)
        for text, when in notices:
            near = [c for c in screen.changes if abs(c - when) < 0.5]
            check(near, "%r is told within half a second of a change of the screen "
                  "(changes at %s, told at %.2f s after the key)"
                  % (text, ", ".join("%.2f" % (c - typed) for c in screen.changes[:8]),
                     when - typed))
        # The product 7 on the keypad, with Num Lock on.
        subprocess.run(["xdotool", "key", "Num_Lock"], check=True)
        subprocess.run(["xdotool", "key", str(KEYPAD_CODES[7])], check=True)
        wants = "Πηλίκο 1. Γινόμενο 7"
        check(wait_for(30, lambda: wants in group.description
                       and "Βήμα: 5. Αφαιρώ" in group.description),
              "after 1 and 7 the board reads %r and step 5 (it reads %r)"
              % (wants, group.description))
        wait_for(20, lambda: any(kind == "notification" and "μονάδες: 8 μείον 7" in text
                                 for kind, text, _ in spoken))
        notices = [text for kind, text, _ in spoken if kind == "notification"]
        for text in ["Πηλίκο 1", "Γινόμενο 7", "Πολλαπλασιάζω", "7 επί 1",
                     "μονάδες: 8 μείον 7"]:
            check(any(text in n for n in notices),
                  "a notification was shown that says %r" % text)
        check(any(kind == "description" for kind, _, _ in spoken),
              "the board's description change was signalled")
        print("notifications heard:", *notices, sep="\n  ")

        # The about window names its picture's words; closed, it leaves the
        # lesson's notices untold.
        named(app, pyatspi.ROLE_MENU_ITEM, "Για το πρόγραμμα")[0].queryAction().doAction(0)
        about = []
        check(wait_for(10, lambda: about.extend(
            n for n in walk(app) if n.name == "Velmora"
            and "Αφιερώνεται στους μαθητές" in n.description) or about),
            "the about window's picture is described with its words")
        before = len(spoken)
        subprocess.run(["xdotool", "key", "Escape"], check=True)
        check(wait_for(10, lambda: named(app, pyatspi.ROLE_PANEL, "Διαίρεση")[0].getState()
                       .contains(pyatspi.STATE_SHOWING)), "Escape closes the about window")
        pump(2)
        again = [text for kind, text, _ in spoken[before:] if kind == "notification"]
        check(not again, "no notice is shown again after the about window (shown: %r)" % again)
    finally:
        tutor.kill()
        tutor.wait()


main()
# After main() rather than at its end: a script that stops early (the program
# never showed up) has failed too.
finish()
