#!/usr/bin/python3
"""The wizard walked by keyboard beside the screen reader Orca, checking what it says.

Every key goes to the program as a user's key (xdotool). After each one that moves the focus, the
words of the new focus stop (its name, its role, and its value where it has one) must show up in
Orca's speech (the "SPEECH OUTPUT:" lines of its debug file) within a few seconds: the walk waits
for the words, never for a fixed time. On the audit page the list is clicked and walked with the
arrows: Orca says the table with its row count, then the cells of the row under the cursor, which
after the click is the newest row. AT-SPI (python3-pyatspi) is used only to find where the list's
top row is on the screen and what its cells read.

    orca-walk.py PROGRAM_PID SPEECH_LOG READER_ADDRESS HOST_ADDRESS
"""

import re
import subprocess
import sys
import time

import pyatspi

from atspi_driver import application, fail, key, note, type_text, until

PROGRAM_PID = int(sys.argv[1])
SPEECH_LOG = sys.argv[2]
READER = sys.argv[3]
HOST = sys.argv[4]

# How long a phrase may take to be spoken after its key: generous for a loaded machine.
SPOKEN_WITHIN = 15
# The emulator's version text (set by orca-e2e.sh) and its default serial record, as page 2 shows
# them; the reader's default channel settings as page 3 shows them.
VERSION = "Zelkor reader emulator 1.0"
SERIAL = "108-17-00012A"
MEMORY_TIME = "3"
DUMPING = "0"
# The rows the walk finds: the reader's start and the three events the emulator makes
# (orca-e2e.sh).
ROWS = 4

class Speech:
    """What Orca has said so far, read from its debug file as it grows."""

    PHRASE = re.compile(r"SPEECH OUTPUT: '(.*?)'(?:\{|\s*$)")

    def __init__(self, path):
        self.file = open(path, encoding="utf-8", errors="replace")
        self.phrases = []
        self.partial = ""

    def read(self):
        self.partial += self.file.read()
        *lines, self.partial = self.partial.split("\n")
        for line in lines:
            found = self.PHRASE.search(line)
            if found:
                self.phrases.append(found.group(1))
        return self.phrases

    def mark(self):
        return len(self.read())

    def since(self, mark):
        return " ".join(self.read()[mark:])

    def await_words(self, mark, what, words, seconds=SPOKEN_WITHIN):
        """Waits until every one of `words` is in what was said since `mark`; fails the walk
        when they are not said in time."""
        deadline = time.monotonic() + seconds
        while True:
            said = self.since(mark)
            missing = [w for w in words if w.lower() not in said.lower()]
            if not missing:
                note(f"{what}: {said!r}")
                return said
            if time.monotonic() > deadline:
                fail(f"{what}: {missing} not said within {seconds}s; said since the key: {said!r}")
            time.sleep(0.05)


speech = Speech(SPEECH_LOG)


def stop(keys, what, *words):
    """Presses the keys and waits for the words of the focus stop they lead to."""
    mark = speech.mark()
    key(*keys)
    return speech.await_words(mark, what, words)


def walk_stops(stops):
    """Tab through a page: each stop as (name, role, value...)."""
    for words in stops:
        stop(["Tab"], f"Tab to {words[0]!r}", *words)


# AT-SPI, only for the list.

def audit_table():
    app = application(PROGRAM_PID)
    return until("the audit list on the accessibility bus", lambda: pyatspi.findDescendant(
        app, lambda a: a.getRoleName() == "table" and a.name == "Online audit"))


def row_words(table, row):
    """The cells of a row that Orca should say (the tag and the event may be empty)."""
    cells = [until("a cell", lambda c=c: table.queryTable().getAccessibleAt(row, c).name)
             for c in range(4)]
    return cells, [cells[1]] + [c for c in cells[2:] if c]


def selected_row(table):
    def one():
        rows = table.queryTable().getSelectedRows()
        return rows[0] if len(rows) == 1 else None
    return until("the selected row", one)


def click_top_row(table):
    def centre():
        x, y, w, h = table.queryTable().getAccessibleAt(0, 0).queryComponent().getExtents(
            pyatspi.DESKTOP_COORDS)
        return (x + w // 2, y + h // 2) if w > 0 and h > 0 else None
    x, y = until("where the top row is", centre)
    subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True, timeout=30)


def main():
    # The warning dialog opens with the focus on Cancel.
    speech.await_words(0, "the warning", ["Warning", "Cancel", "push button"])
    stop(["Tab"], "Tab to OK", "OK", "push button")
    stop(["Return"], "the wizard", "Zelkor SDK Demo", "Step1")

    # Page 1: the loopback addresses typed over the window's own ones (no address but loopback
    # ever reaches the real library), then round the page: each field says its typed text.
    stop(["Tab"], "Tab to the reader field", "Reader IP address", "text")
    key("ctrl+a")
    type_text(READER)
    stop(["Tab"], "Tab to the host field", "Host IP address", "text")
    key("ctrl+a")
    type_text(HOST)
    walk_stops([("Continue", "push button"),
                ("Step1",),
                ("Reader IP address", "text", READER),
                ("Host IP address", "text", HOST),
                ("Continue", "push button")])
    stop(["Return"], "page 2", "1. Version", "push button")

    # Page 2: every stop before the reads (the fields empty, Continue not yet a stop), then the
    # three steps, then the fields with their texts and Continue.
    walk_stops([("3. Setup RTC", "push button"),
                ("Version", "read only", "text"),
                ("2. Get serial", "push button"),
                ("Get serial", "read only", "text"),
                ("Step2",),
                ("1. Version", "push button")])
    key("Return")
    stop(["Tab"], "Tab to 3. Setup RTC", "3. Setup RTC", "push button")
    key("Return")
    walk_stops([("Version", "read only", "text", VERSION),
                ("2. Get serial", "push button")])
    key("Return")
    walk_stops([("Get serial", "read only", "text", SERIAL),
                ("Step2",),
                ("1. Version", "push button"),
                ("3. Setup RTC", "push button"),
                ("Continue", "push button")])
    stop(["Return"], "page 3", "Continue", "push button")

    # Page 3.
    walk_stops([("Channel is active, channel 1", "check box", "checked"),
                ("Tag memory time, channel 1", "text", MEMORY_TIME),
                ("Dumping, channel 1", "text", DUMPING),
                ("Channel is active, channel 2", "check box", "checked"),
                ("Tag memory time, channel 2", "text", MEMORY_TIME),
                ("Dumping, channel 2", "text", DUMPING),
                ("Write settings", "push button"),
                ("Read settings", "push button"),
                ("Step3",),
                ("Continue", "push button")])

    # Page 4, polling all the while: every stop is spoken at once.
    table = audit_table()
    stop(["Return"], "page 4", "Finish", "push button")
    walk_stops([("Clear in reader", "check box", "not checked"),
                ("Clear", "push button"),
                ("Step4",),
                ("Finish", "push button")])

    # The list, clicked on its top row once the reader's rows have come (the emulator makes a few
    # and then no more, so no row arrives while Orca reads one and moves the cells under its
    # questions): the table with its row count, then the clicked row, the newest; then a row down
    # and back up, each row's cells as the cursor reaches it.
    until("the reader's rows in the list", lambda: table.queryTable().nRows >= ROWS or None, 90)
    mark = speech.mark()
    click_top_row(table)
    said = speech.await_words(mark, "the list clicked", ["Online audit", "table with", "rows"])
    if not re.search(rf"table with {ROWS} rows 4 columns", said):
        fail(f"the list's row count was not said: {said!r}")
    current, words = row_words(table, selected_row(table))
    top, _ = row_words(table, 0)
    if current != top:
        fail(f"the row clicked on top reads {current}, the newest row {top}")
    speech.await_words(mark, "the clicked row", words)

    for arrow in ("Down", "Up"):
        mark = speech.mark()
        key(arrow)

        def moved():
            now = row_words(table, selected_row(table))
            return now if now[0] != current else None
        current, words = until(f"the cursor moved by {arrow}", moved, SPOKEN_WITHIN)
        speech.await_words(mark, f"{arrow} in the list", words)
    if table.queryTable().nRows != ROWS:
        fail(f"rows arrived during the walk: {table.queryTable().nRows}, not {ROWS}")

    # Out of the list to Finish (the list stands after Finish in the tab order), which ends it.
    stop(["shift+Tab"], "Shift+Tab to Finish", "Finish", "push button")
    key("Return")
    note("Finish pressed")


main()
