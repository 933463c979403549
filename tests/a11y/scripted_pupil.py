# SPDX-License-Identifier: GPL-3.0-or-later
"""A quick pupil who types the right digits of random exercises with the
accessibility bus running and a client listening, with a random distraction
before a third of them: every right digit must reach the lesson, so every
exercise must finish.

    scripted_pupil.py VELMORA_BINARY [SEED]

Run inside a private D-Bus session under an X server; see test_accessibility.sh.
"""
import random
import subprocess
import sys
import time

from atspi_helpers import (check, finish, hear_every_key, named, pump, switch_on, wait_for,
                           wait_for_application)
from exercise_keys import keys_for

import pyatspi  # noqa: E402  (after the helpers, which choose the Atspi version)

KEYPAD_CODES = [90, 87, 88, 89, 83, 84, 85, 79, 80, 81]
EXERCISES = 9


def xdo(*args):
    subprocess.run(["xdotool"] + list(args), check=True)


def main():
    program = sys.argv[1]
    rng = random.Random(int(sys.argv[2]) if len(sys.argv) > 2 else 19)
    # A client that wants the accessibility bus, as a screen reader would.
    switch_on("IsEnabled")
    heard = []

    def listener(event):
        heard.append(event.type)

    pyatspi.Registry.registerEventListener(listener, "object:state-changed:showing",
                                           "object:property-change:accessible-description",
                                           "focus:")

    # A screen reader hears every key first and keeps none of these; it answers
    # only when its own loop comes round, as a busy reader does.
    hear_every_key(heard, "key")
    # No cues in the folder: each plays the desktop's alert and takes no time.
    tutor = subprocess.Popen([program])
    try:
        app = wait_for_application("velmora")
        if app is None:
            check(False, "the program shows up on the accessibility bus within 30s")
            return
        start = named(app, pyatspi.ROLE_PUSH_BUTTON, "Έναρξη")[0]
        flag = named(app, pyatspi.ROLE_PUSH_BUTTON, "Αρχή")[0]
        group = named(app, pyatspi.ROLE_PANEL, "Διαίρεση")[0]
        speed = named(app, pyatspi.ROLE_MENU_ITEM, "Γρήγορη")[0]
        check(wait_for(10, lambda: start.getState().contains(pyatspi.STATE_FOCUSED), step=0.05),
              "Start holds the focus")
        speed.queryAction().doAction(0)
        pump(0.5)
        xdo("key", "Num_Lock")
        xdo("key", "Tab")  # to the dividend box

        distractions = {
            "a click on the board": lambda: xdo("mousemove", str(board_x), str(board_y),
                                                "click", "1"),
            "Tab": lambda: xdo("key", "Tab"),
            "Escape": lambda: xdo("key", "Escape"),
            "Enter": lambda: xdo("key", "Return"),
            "space": lambda: xdo("key", "space"),
            "F10": lambda: xdo("key", "F10"),
            "the about window": lambda: (xdo("key", "F10", "Right", "Right", "Return"),
                                         time.sleep(0.3), xdo("key", "Escape")),
            "Exit answered No": lambda: (xdo("key", "F10", "Return"), time.sleep(0.3),
                                         xdo("key", "Escape")),
        }
        window = app[0].queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
        board_x = window.x + window.width * 3 // 4
        board_y = window.y + window.height // 2

        finished = 0
        lost = []
        distracted = rng.sample(range(EXERCISES), EXERCISES // 3)
        for n in range(EXERCISES):
            divisor = rng.randint(2, 9)
            dividend = rng.randint(10, divisor * 10 - 1)
            while int(str(dividend)[0]) >= divisor:
                dividend = rng.randint(10, divisor * 10 - 1)
            keys = keys_for(dividend, divisor)
            xdo("type", "--delay", "20", str(dividend))
            xdo("key", "Tab")
            xdo("type", "--delay", "20", str(divisor))
            xdo("key", "Return")
            if not wait_for(10, lambda: flag.getState().contains(pyatspi.STATE_SHOWING), step=0.05):
                check(False, "exercise %d (%d / %d): Start shows the flag" % (n + 1, dividend,
                                                                               divisor))
                break
            f = flag.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
            xdo("mousemove", str(f.x + f.width // 2), str(f.y + f.height // 2), "click", "1",
                "mousemove", "0", "0")
            what = ""
            if n in distracted:
                what, act = rng.choice(sorted(distractions.items()))
                act()
                xdo("key", "Escape", "Escape")
            xdo("key", "--delay", "30", *[str(KEYPAD_CODES[k]) for k in keys])
            done = wait_for(20, lambda: start.getState().contains(pyatspi.STATE_SHOWING), step=0.05)
            print("exercise %d: %d / %d, keys %s%s: %s" % (
                n + 1, dividend, divisor, "".join(map(str, keys)),
                ", after " + what if what else "", "finished" if done else "NOT finished"),
                flush=True)
            if done:
                finished += 1
            else:
                lost.append("%d / %d%s" % (dividend, divisor, " after " + what if what else ""))
                break
            pump(0.2)
        check(finished == EXERCISES,
              "with the bus running, every exercise finished: %d of %d (not: %s)"
              % (finished, EXERCISES, ", ".join(lost) or "none"))
        check(len(heard) > 0, "the listening client heard the program's events")
    finally:
        tutor.kill()
        tutor.wait()


main()
# After main() rather than at its end: a script that stops early (the program
# never showed up) has failed too.
finish()
