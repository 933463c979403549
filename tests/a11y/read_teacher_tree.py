# SPDX-License-Identifier: GPL-3.0-or-later
"""Reads the teacher's window over AT-SPI, as a screen reader meets it: the
Greek names of its choices, pages, tables and the replay's controls, and the
class table's cells, each saying its column.

    read_teacher_tree.py VELMORA_TEACHER STORE

Run inside a private D-Bus session under an X server; see test_teacher_accessibility.sh.
"""
import subprocess
import sys

from atspi_helpers import (check, dump, failures, find_application, named, pump, switch_on,
                           wait_for, walk)

import pyatspi  # noqa: E402  (after the helpers, which choose the Atspi version)


def main():
    program, store = sys.argv[1], sys.argv[2]
    # What a screen reader does when it starts: say so on the bus.
    switch_on("IsEnabled", "ScreenReaderEnabled")
    teacher = subprocess.Popen([program, "--record", store, "--class", "Δ2"])
    try:
        if not wait_for(30, lambda: find_application("velmora-teacher") is not None):
            check(False, "the program shows up on the accessibility bus within 30s")
            return
        app = find_application("velmora-teacher")
        check(True, "the program shows up on the accessibility bus")
        pump(1)
        if "--dump" in sys.argv:
            dump(app)
        # A combo box is named by its current choice and labelled by its label,
        # as Qt gives them on Linux.
        def labels(node):
            out = []
            for relation in node.getRelationSet():
                if relation.getRelationType() == pyatspi.RELATION_LABELLED_BY:
                    out += [relation.getTarget(i).name for i in range(relation.getNTargets())]
            return out
        combos = {n.name: labels(n) for n in walk(app) if n.getRole() == pyatspi.ROLE_COMBO_BOX}
        for choice, label in [("Δ2", "Τάξη:"), ("όλες οι μέρες", "Περίοδος:"),
                              ("κανονική ταχύτητα", "Ταχύτητα:")]:
            check(label in [t.strip() for t in combos.get(choice, [])],
                  "the combo box showing %r is labelled %r" % (choice, label))
        for role, name in [
            (pyatspi.ROLE_PAGE_TAB, "Η τάξη"),
            (pyatspi.ROLE_PAGE_TAB, "Ο μαθητής"),
            (pyatspi.ROLE_PAGE_TAB, "Επανάληψη"),
            (pyatspi.ROLE_TABLE, "Ο πίνακας της τάξης"),
            (pyatspi.ROLE_TABLE, "Οι ασκήσεις του μαθητή"),
            (pyatspi.ROLE_PUSH_BUTTON, "Παίξε"),
            (pyatspi.ROLE_PUSH_BUTTON, "Ένα βήμα μπροστά"),
            (pyatspi.ROLE_PUSH_BUTTON, "Ένα βήμα πίσω"),
            (pyatspi.ROLE_PUSH_BUTTON, "Από την αρχή"),
            (pyatspi.ROLE_CHECK_BOX, "Με τους ήχους του μαθήματος"),
        ]:
            check(len(named(app, role, name)) == 1,
                  "one %s named %r" % (str(role)[5:].lower(), name))
        table = named(app, pyatspi.ROLE_TABLE, "Ο πίνακας της τάξης")[0]
        cells = [n.name for n in walk(table) if n.getRole() == pyatspi.ROLE_TABLE_CELL]
        for text in ["Μαθητής: Άννα Παππά", "Σωστά με την πρώτη %: 83",
                     "Διάμεσος χρόνος σε δευτερόλεπτα: 50", "Τελευταία μέρα: κανένα"]:
            check(text in cells, "a class table cell reads %r" % text)
    finally:
        teacher.terminate()
        teacher.wait(10)


if __name__ == "__main__":
    main()
    # After main() rather than at its end: stopping early is a failure too.
    if failures:
        sys.exit(1)
