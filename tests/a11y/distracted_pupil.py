# SPDX-License-Identifier: GPL-3.0-or-later
"""The distracted pupil behind a slow screen reader: with the accessibility bus
running and a client that hears every key but answers only when its own loop
comes round (pumped only between the checks), the pupil clicks into the
dividend box and types it, clicks into the divisor box and types it, clicks
Start and the flag and types the first quotient digit, all in one go; then the
rest of the exercise. The keys must reach the lesson in the order typed, among
the clicks, so every exercise must finish.

    distracted_pupil.py VELMORA_BINARY [SEED]

Run inside a private D-Bus session under an X server; see test_accessibility.sh.
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile

from atspi_helpers import (check, finish, hear_every_key, named, pump, switch_on, wait_for,
                           wait_for_application)
from exercise_keys import keys_for

import pyatspi  # noqa: E402  (after the helpers, which choose the Atspi version)

KEYPAD_CODES = [90, 87, 88, 89, 83, 84, 85, 79, 80, 81]
EXERCISES = 13


def xdo(*args):
    subprocess.run(["xdotool"] + list(args), check=True)


def centre(accessible):
    box = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    return box.x + box.width // 2, box.y + box.height // 2


def main():
    program = sys.argv[1]
    work = tempfile.mkdtemp()
    rng = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 31)
    switch_on("IsEnabled")
    heard = []

    # A client of the program's events, as a screen reader is: Qt hands keys to
    # the bus only while one listens.
    pyatspi.Registry.registerEventListener(lambda event: None, "focus:",
                                           "object:state-changed:showing")

    # Hears every key first and keeps none; its answers wait for its loop.
    hear_every_key(heard, None)
    tutor = subprocess.Popen([program])
    try:
        app = wait_for_application("velmora")
        if app is None:
            check(False, "the program shows up on the accessibility bus within 30s")
            return
        start = named(app, pyatspi.ROLE_PUSH_BUTTON, "Έναρξη")[0]
        flag = named(app, pyatspi.ROLE_PUSH_BUTTON, "Αρχή")[0]
        speed = named(app, pyatspi.ROLE_MENU_ITEM, "Γρήγορη")[0]
        check(wait_for(10, lambda: start.getState().contains(pyatspi.STATE_SHOWING), step=0.05),
              "Start is shown")
        speed.queryAction().doAction(0)
        pump(0.5)
        xdo("key", "Num_Lock")
        pump(0.3)
        # Where the boxes, Start and the flag stand (the flag, hidden, from Start's
        # place: 432 pixels right of it and 40 higher, 33 pixels square).
        dividend_box = named(app, pyatspi.ROLE_TEXT, "Διαιρετέος")[0]
        divisor_box = named(app, pyatspi.ROLE_TEXT, "Διαιρέτης")[0]
        dx, dy = centre(dividend_box)
        vx, vy = centre(divisor_box)
        s = start.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        sx, sy = s.x + s.width // 2, s.y + s.height // 2
        fx, fy = s.x + 432 + 16, s.y - 40 + 16

        w = app[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        board_left, board_top = w.x, w.y + w.height - 419

        def refused():
            return subprocess.run(["xdotool", "search", "--onlyvisible", "--name",
                                   "^Προσοχή !!!$"], stdout=subprocess.DEVNULL).returncode == 0

        def quotient_shown():
            shot = os.path.join(work, "shot.png")
            subprocess.run(["import", "-window", "root", shot], check=True)
            pixels = subprocess.run(
                ["/usr/bin/convert", shot, "-crop",
                 "17x17+%d+%d" % (board_left + 456, board_top + 80), "+repage", "txt:-"],
                capture_output=True, text=True, check=True).stdout
            return pixels.upper().count(" #008000") > 10

        finished = 0
        lost = []
        for n in range(EXERCISES):
            divisor = rng.randint(2, 9)
            dividend = rng.randint(10, divisor * 10 - 1)
            while int(str(dividend)[0]) >= divisor:
                dividend = rng.randint(10, divisor * 10 - 1)
            keys = keys_for(dividend, divisor)
            # All in one go, at a quick pupil's pace, the client's loop not pumped
            # meanwhile: one xdotool reading its commands line by line.
            burst = "\n".join([
                "mousemove %d %d click 1" % (dx, dy),
                "type --delay 30 %d" % dividend,
                "mousemove %d %d click 1" % (vx, vy),
                "type --delay 30 %d" % divisor,
                "mousemove %d %d click 1" % (sx, sy),
                "mousemove %d %d click 1" % (fx, fy),
                "mousemove 0 0",
                "key %d" % KEYPAD_CODES[keys[0]], ""])
            subprocess.run(["xdotool", "-"], input=burst, text=True, check=True)
            pump(0.5)
            xdo("key", "--delay", "30", *[str(KEYPAD_CODES[k]) for k in keys[1:]])
            done = wait_for(20, lambda: start.getState().contains(pyatspi.STATE_SHOWING)
                            and not flag.getState().contains(pyatspi.STATE_SHOWING)
                            and dividend_box.queryText().getText(0, -1) == "", step=0.05)
            # Finished, not refused: no "Λάθος εισαγωγή" box, and the quotient
            # written on the board in green.
            done = done and not refused() and quotient_shown()
            print("exercise %d: %d / %d, keys %s: %s" % (
                n + 1, dividend, divisor, "".join(map(str, keys)),
                "finished" if done else "NOT finished"), flush=True)
            if not done:
                subprocess.run(["import", "-window", "root",
                                os.path.join(tempfile.gettempdir(), "velmora-distracted-pupil.png")])
                lost.append("%d / %d" % (dividend, divisor))
                break
            finished += 1
            pump(0.3)
        check(finished == EXERCISES,
              "behind a slow client, every exercise finished: %d of %d (not: %s)"
              % (finished, EXERCISES, ", ".join(lost) or "none"))
        check(len(heard) > 0, "the slow client heard the keys")
    finally:
        tutor.kill()
        tutor.wait()
        shutil.rmtree(work, ignore_errors=True)

main()
finish()
