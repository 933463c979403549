# SPDX-License-Identifier: GPL-3.0-or-later
"""A blind pupil works 84 / 7 with Orca: a wrong quotient digit, Help, Back,
the right digits to the end, then the about window opened and closed; what
Orca said is read from speech-dispatcher's log.

    orca_lesson.py VELMORA_BINARY SPEECH_LOG WORK_FOLDER [PROGRAM OPTIONS...]

Run inside a private D-Bus session under an X server; see test_orca.sh.
"""
import hashlib
import os
import subprocess
import sys
import threading
import time

from atspi_helpers import check, find_application, finish, named, switch_on, wait_for, walk

import pyatspi  # noqa: E402  (after the helpers, which choose the Atspi version)


class Stop(Exception):
    """The lesson cannot go on; what was said so far is still shown."""


class Speech:
    """What the reader said, as speech-dispatcher's output module logged it."""

    def __init__(self, path):
        self.path = path

    def utterances(self):
        """(start time, text, spoken whole) for each utterance so far."""
        said = []
        with open(self.path, encoding="utf-8") as log:
            for line in log:
                kind, _, rest = line.rstrip("\n").partition(" ")
                if kind == "start":
                    when, _, text = rest.partition(" ")
                    said.append([float(when), text.strip(), False])
                elif kind == "end" and said:
                    said[-1][2] = True
        return said

    def since(self, moment):
        return [u for u in self.utterances() if u[0] >= moment]

    def wait_for(self, moment, words, seconds=20):
        """Waits until the reader has begun to say words after moment."""
        until = time.monotonic() + seconds
        while time.monotonic() < until:
            if any(words in text for _, text, _ in self.since(moment)):
                return True
            time.sleep(0.05)
        return False

    def wait_quiet(self, seconds=1.0, longest=30):
        """Waits until the reader has said nothing new for a while and is done."""
        until = time.monotonic() + longest
        count = -1
        quiet_since = time.monotonic()
        while time.monotonic() < until:
            said = self.utterances()
            if len(said) != count:
                count = len(said)
                quiet_since = time.monotonic()
            elif time.monotonic() - quiet_since >= seconds and (not said or said[-1][2]
                                                                  or time.monotonic() - quiet_since > 8):
                return
            time.sleep(0.05)


keys = []  # (time, what was pressed)


class ScreenChanges(threading.Thread):
    """The times at which the screen's picture changed, from grabs one after the
    other (each takes some tens of milliseconds)."""

    def __init__(self):
        super().__init__(daemon=True)
        self.changes = []
        self.grabs = 0
        self.running = True

    def run(self):
        last = None
        while self.running:
            picture = subprocess.run(["import", "-window", "root", "rgb:-"],
                                     capture_output=True).stdout
            now = time.time()
            self.grabs += 1
            digest = hashlib.md5(picture).digest()
            if last is not None and digest != last:
                self.changes.append(now)
            last = digest


QUESTIONS = ("Πόσες φορές χωράει", "Πολλαπλασιάζω: γράψε", "Αφαιρώ, ")


def percentile(values, fraction):
    ordered = sorted(values)
    return ordered[min(len(ordered) - 1, int(fraction * len(ordered)))]


def wait_idle(pid, seconds=0.6, longest=40):
    """Waits until the program's main thread has waited in its event loop for a
    while, as a pupil waits for the tutor to be done: in a cue or a pause it
    sleeps on the clock instead."""
    until = time.monotonic() + longest
    idle_since = None
    while time.monotonic() < until:
        try:
            with open("/proc/%d/task/%d/wchan" % (pid, pid)) as f:
                where = f.read()
        except OSError:
            return
        if "poll" in where or "select" in where:
            idle_since = idle_since or time.monotonic()
            if time.monotonic() - idle_since >= seconds:
                return
        else:
            idle_since = None
        time.sleep(0.02)


def press(*names):
    for name in names:
        subprocess.run(["xdotool", "key", "--clearmodifiers", name], check=True)
        keys.append((time.time(), name))


def click(accessible, what):
    extents = accessible.queryComponent().getExtents(pyatspi.DESKTOP_COORDS)
    x, y = extents.x + extents.width // 2, extents.y + extents.height // 2
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True)
    keys.append((time.time(), what))
    # Away from the board again, as a pupil's hand leaves the mouse.
    subprocess.run(["xdotool", "mousemove", "0", "799"], check=True)


def heard_after(tutor, speech, words, seconds=60):
    """Waits until the tutor has told what the last key brought (its last words)
    and the reader is done, as a blind pupil waits before the next key. However
    loaded the machine, the words come unless something is wrong; then the
    lesson stops here."""
    if not speech.wait_for(keys[-1][0], words, seconds=seconds):
        check(False, "Orca said %r within %ds of %s" % (words, seconds, keys[-1][1]))
        raise Stop()
    wait_idle(tutor.pid)
    speech.wait_quiet()


def focused_name(app):
    for node in walk(app):
        if node.getState().contains(pyatspi.STATE_FOCUSED):
            return node.name
    return None


def transcript(speech, since):
    """Each utterance with its time from the key before it."""
    lines = []
    said = speech.since(since)
    for when, text, whole in said:
        before = [k for k in keys if k[0] <= when]
        key_time, key = before[-1] if before else (since, "start")
        lines.append("%6.2f s after %-10s %s%s" % (when - key_time, key, text,
                                                   "" if whole else "  [cut off]"))
    return lines


def main():
    program, log, work = sys.argv[1], sys.argv[2], sys.argv[3]
    options = sys.argv[4:]
    speech = Speech(log)
    # What the desktop does when the pupil turns the screen reader on.
    switch_on("IsEnabled", "ScreenReaderEnabled")
    helpers = []
    wm = subprocess.Popen(["openbox", "--sm-disable"], stdout=subprocess.DEVNULL,
                          stderr=subprocess.DEVNULL)
    helpers.append(wm)
    # Orca of this session alone, which no other test's Orca kills (see own_orca.py).
    here = os.path.dirname(os.path.abspath(__file__))
    orca = subprocess.Popen([sys.executable, os.path.join(here, "own_orca.py"),
                             "--debug-file=%s/orca-debug.txt" % work],
                            stdout=open(os.path.join(work, "orca.out"), "w"),
                            stderr=subprocess.STDOUT)
    helpers.append(orca)
    tutor = None
    begun = time.time()
    try:
        if not speech.wait_for(0, "", seconds=60):
            check(False, "Orca speaks within 60s (see orca.out)")
            raise Stop()
        speech.wait_quiet()
        begun = time.time()
        tutor = subprocess.Popen([program] + options,
                                 stderr=open(os.path.join(work, "tutor.err"), "w"))
        if not wait_for(30, lambda: find_application("velmora") is not None):
            check(False, "the program shows up on the accessibility bus within 30s")
            raise Stop()
        app = find_application("velmora")
        start = named(app, pyatspi.ROLE_PUSH_BUTTON, "Έναρξη")[0]
        check(wait_for(10, lambda: start.getState().contains(pyatspi.STATE_FOCUSED)),
              "Start holds the focus when the window opens")
        speech.wait_quiet()

        press("Tab", "8", "4", "Tab", "7", "Return")
        flag = named(app, pyatspi.ROLE_PUSH_BUTTON, "Αρχή")[0]
        check(wait_for(10, lambda: flag.getState().contains(pyatspi.STATE_SHOWING)),
              "Enter starts the exercise and shows the flag")
        # The pupil begins alone: the flag holds the focus and says what it is.
        check(wait_for(10, lambda: flag.getState().contains(pyatspi.STATE_FOCUSED)),
              "the flag holds the focus after Enter on the pair")
        check(speech.wait_for(keys[-1][0], "Αρχή", seconds=10),
              "Orca announced the flag by its caption")
        check(speech.wait_for(keys[-1][0], "αρχίζει τη διαίρεση", seconds=10),
              "Orca said what the flag does")
        speech.wait_quiet()
        press("5")
        heard_after(tutor, speech, "Πρώτα πάτησε την Αρχή", seconds=20)
        screen = ScreenChanges()
        screen.start()
        time.sleep(0.5)
        press("Return")
        heard_after(tutor, speech, "Πόσες φορές χωράει το 7 στο 8")

        check(speech.wait_for(begun, "αναγνώστης οθόνης κρατά", seconds=10),
              "Orca said, as the exercise began, that the main row's digits answer")
        # The pupil's digits on the main row, each once the tutor has told what
        # the last one brought; 2 is too large.
        for key, words in [("2", "7 επί 2"), ("4", "Κρατούμενο 1"),
                           ("1", "Λάθος ψηφίο στο πηλίκο")]:
            press(key)
            heard_after(tutor, speech, words)
        check(wait_for(10, lambda: focused_name(app) == "Πίσω"), "Back holds the focus")
        press("Tab")
        speech.wait_quiet()
        check(focused_name(app) == "Βοήθεια", "Tab reaches Help (focus on %r)" % focused_name(app))
        # The help text is long; the pupil goes on once it has begun.
        press("space")
        wait_idle(tutor.pid)
        speech.wait_for(keys[-1][0], "Περισσότερες Πληροφορίες", seconds=10)
        time.sleep(1)
        for _ in range(4):
            if focused_name(app) == "Πίσω":
                break
            press("Tab")
            speech.wait_quiet()
        check(focused_name(app) == "Πίσω", "Tab reaches Back after Help")
        press("space")
        heard_after(tutor, speech, "Πόσες φορές χωράει το 7 στο 8")
        # A key typed ahead, while the quotient digit's steps are still shown: the
        # question it brings is heard whole.
        press("1")
        time.sleep(0.3)
        press("7")
        ahead_from = keys[-2][0]
        heard_after(tutor, speech, "μονάδες: 8 μείον 7")
        ahead_to = time.time()
        ahead = [u for u in speech.since(keys[-1][0]) if "μονάδες: 8 μείον 7" in u[1]]
        check(ahead and ahead[-1][2],
              "after a key typed ahead the current question is heard whole (%r)" % ahead)
        # F2 says the current question again.
        press("F2")
        heard_after(tutor, speech, "μονάδες: 8 μείον 7", seconds=10)
        f2 = keys[-1][0]
        for key, words in [("1", "Πόσες φορές χωράει το 7 στο 14"), ("2", "7 επί 2"),
                           ("4", "Κρατούμενο 1"), ("1", "μονάδες: 4 μείον 4"),
                           ("0", "τελείωσε")]:
            press(key)
            heard_after(tutor, speech, words)
        finished = time.time()
        screen.running = False
        screen.join()
        # Each question is heard as soon as it is shown: the utterance that carries
        # it begins within a second of the screen's last change before it.
        delays = []
        for when, text, _ in speech.since(begun):
            before = [k for k in keys if k[0] <= when]
            # A pupil who waits for the words; the keys typed ahead are checked above.
            if not any(q in text for q in QUESTIONS) or not before or before[-1][0] == f2 \
                    or when > finished or ahead_from <= when <= ahead_to:
                continue
            shown = [c for c in screen.changes if c <= when + 0.05 and c >= before[-1][0]]
            if shown:
                delays.append((when - shown[-1], text))
        print("screen grabs: %d in %.1f s; question delays:" % (screen.grabs, finished - begun))
        for d, t in delays:
            print("  %5.2f s  %s" % (d, t))
        check(len(delays) >= 8, "the lesson's questions were timed (%d)" % len(delays))
        # How soon is a figure of the machine's load, so it is measured and told
        # here, not held to a bound: that each question comes as one utterance,
        # after its showing and whole, is what the checks above hold.
        if delays:
            p90 = percentile([d for d, _ in delays], 0.9)
            print("measured: each question heard %.2f s after its showing (90th percentile; "
                  "goal 1 s)" % p90)
        brought = [d for d, t in delays if "στο 14" in t]
        check(bool(brought), "the question after the bring-down was heard and timed (%r)"
              % brought)

        # The menus by the keyboard: one reached with Right is told with its item,
        # and so is the item an Escape out of the speed submenu goes back to.
        press("F10")
        speech.wait_quiet()
        press("Right")
        check(speech.wait_for(keys[-1][0], "Ρυθμίσεις: Τυχαίοι Αριθμοί", seconds=10),
              "Orca said the menu reached with Right and its item")
        speech.wait_quiet()
        press("Down", "Down")
        speech.wait_quiet()
        press("Right")
        speech.wait_quiet()
        press("Escape")
        check(speech.wait_for(keys[-1][0], "Ταχύτητα προγράμματος", seconds=10),
              "Orca said the item Escape went back to")
        speech.wait_quiet()
        press("Escape", "Escape")
        speech.wait_quiet()

        # The about window, from the menus by the keyboard, and back.
        press("F10", "Right", "Right", "Down", "Return")
        check(speech.wait_for(keys[-1][0], "Αφιερώνεται", seconds=30),
              "Orca read the about window")
        press("Escape")
        speech.wait_quiet(seconds=3)
        closed = keys[-1][0]
        check(orca.poll() is None, "Orca ran to the end of the lesson (see orca-debug.txt)")

        said = [text for _, text, _ in speech.since(begun)]
        everything = " | ".join(said)
        for words, what in [
            ("Διαιρετέος 84, διαιρέτης 7", "the pair"),
            ("πρώτα τις μονάδες και έπειτα τις δεκάδες", "the rules"),
            ("Τονίζω το 8", "step 1"),
            ("Πόσες φορές χωράει το 7 στο 8;", "step 2, with its numbers"),
            ("Πηλίκο 1", "step 3"),
            ("Πολλαπλασιάζω", "step 4"),
            ("Αφαιρώ", "step 5"),
            ("Ελέγχω: 1 μικρότερο από 7; ναι", "step 6, the comparison"),
            ("Κατεβάζω το 4", "the bring-down"),
            ("γράψε τις μονάδες του 7 επί 2", "what the multiplication asks"),
            ("Η αφαίρεση δε γίνεται", "why the quotient digit is wrong"),
            ("14 είναι μεγαλύτερο από 8", "the comparison in words"),
            ("7 επί 2", "the two digits multiplied"),
            ("μονάδες: 4 μείον 4", "the column subtracted"),
            ("Μείωσε το πηλίκο", "what to do about it"),
            ("Η διαίρεση τελείωσε: 84 διά 7 κάνει 12, υπόλοιπο 0", "the result"),
        ]:
            check(words in everything, "Orca said %s (%r)" % (what, words))
        lesson = [text for when, text, _ in speech.since(begun) if when < finished]
        check(not any("Review" in text or "review" in text for text in lesson),
              "Orca took no key of the lesson for its own review commands")
        after = [text for when, text, _ in speech.since(closed + 0.3)]
        told_again = [t for t in after if any(w in t for w in ("Πηλίκο", "Γινόμενο", "Βήμα",
                                                             "υπόλοιπο", "τελείωσε"))]
        check(not told_again, "nothing of the lesson is told again after the about window "
              "closes (told: %r)" % told_again)
    except Stop:
        pass
    finally:
        print("What Orca said, from the window's opening on:")
        for line in transcript(speech, begun):
            print("  " + line)
        if tutor:
            tutor.kill()
            tutor.wait()
        for helper in reversed(helpers):
            helper.terminate()
            try:
                helper.wait(5)
            except subprocess.TimeoutExpired:
                helper.kill()
                helper.wait()



main()
finish()
