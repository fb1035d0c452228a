#!/usr/bin/python3
"""The wizard as a screen reader meets it, through AT-SPI (python3-pyatspi).

Walks the accessibility tree of the warning dialog and of each page and checks the role and name
of every control that takes the focus against a table; reads the up-downs' values and ranges;
then, on the audit page, reads rows out of the list's table while the emulator's transactions
arrive, and again after Clear. Buttons are pressed through their accessible actions, the way a
screen reader's user presses them; the addresses are typed as key presses (xdotool).

The program polls the reader on its interface thread on the audit page and answers outside
queries only between polls, so every query is retried until an answer comes, and what is needed
there (the table, the buttons) is looked up before the page is entered.

    a11y-walk.py PROGRAM_PID READER_ADDRESS HOST_ADDRESS
"""

import re
import sys
import time

import pyatspi
from gi.repository import GLib

from atspi_driver import (application, children, fail, find, has_state, note, patiently, press,
                          press_to_end, text_of, to_page3, until, walk)

PROGRAM_PID = int(sys.argv[1])
READER = sys.argv[2]
HOST = sys.argv[3]

# Every control that takes the focus, by page, as (role, name): nothing more, nothing less.
FOCUSABLE = {
    "warning": [("push button", "Cancel"), ("push button", "OK")],
    1: [("text", "Reader IP address"), ("text", "Host IP address"), ("push button", "Continue")],
    2: [("push button", "1. Version"), ("text", "Version"), ("push button", "2. Get serial"),
        ("text", "Get serial"), ("push button", "3. Setup RTC"), ("push button", "Continue")],
    3: [("check box", "Channel is active, channel 1"),
        ("text", "Tag memory time, channel 1"), ("text", "Dumping, channel 1"),
        ("check box", "Channel is active, channel 2"),
        ("text", "Tag memory time, channel 2"), ("text", "Dumping, channel 2"),
        ("push button", "Write settings"), ("push button", "Read settings"),
        ("push button", "Continue")],
    4: [("table", "Online audit"), ("push button", "Clear"), ("check box", "Clear in reader"),
        ("push button", "Finish")],
}
# The up-downs of page 3: name, range; the arrows beside each are buttons named after it.
UP_DOWNS = [("Tag memory time, channel 1", 1, 511), ("Dumping, channel 1", 0, 31),
            ("Tag memory time, channel 2", 1, 511), ("Dumping, channel 2", 0, 31)]
HEADERS = ["Channel", "Date, time", "Tag", "Event"]
EVENTS = {"New tag found", "Tag loss", "Gate is on", "Gate is off", "Car sensor on",
          "Car sensor off", "Tag send for entry", "Tag send for exit", "Locked", "Unlocked",
          "Set on", "Set off", "Tag in opposit", "Stack cleared", "Tag removed", "Wait car",
          "Wait access", "Wait def gate time", "Wait gate close", "Access finished",
          "Car not found", "Gate not opened", "Gate not closed", "Default access time",
          "Stack overflow", "Batteri low", "Battery OK", "Reader ON", "Reader off", ""}
ROW_PATTERNS = [re.compile(r"[0-9]{1,3}"), re.compile(r"[0-9]{2}-[0-9]{2}-[0-9]{2} [0-9:]{8}"),
                re.compile(r"(0x[0-9A-F]{8})?"), None]

class CaretNews:
    """The names of the controls that told of a cursor move, as AT-SPI hands the news on."""

    def __init__(self):
        self.sources = []
        pyatspi.Registry.registerEventListener(self._heard, "object:text-caret-moved")

    def _heard(self, event):
        self.sources.append(event.source.name)

    def heard(self):
        # The news waits in the main loop until it is run.
        context = GLib.MainContext.default()
        while context.iteration(False):
            pass
        return set(self.sources)


def focusable(root, shown=True):
    return [acc for acc in walk(root) if has_state(acc, pyatspi.STATE_FOCUSABLE) and
            (not shown or has_state(acc, pyatspi.STATE_SHOWING))]


def check_focusable(what, root, expected, shown=True):
    """Checks the roles and names of the controls under root that take the focus (of those
    shown, unless shown is false) and returns them."""
    controls = patiently(f"the controls of {what}", lambda: focusable(root, shown))
    seen = patiently(f"the names of {what}",
                     lambda: [(acc.getRoleName(), acc.name) for acc in controls])
    if sorted(seen) != sorted(expected):
        missing = sorted(set(expected) - set(seen))
        extra = sorted(set(seen) - set(expected))
        fail(f"{what}: controls that take the focus differ; missing {missing}, unexpected {extra}"
             f" (seen {seen})")
    note(f"{what}: {len(seen)} focusable controls, each with its role and name")
    return controls


def row_count(table):
    return patiently("the number of rows", lambda: table.queryTable().nRows)


def top_row(table):
    """The cells of the top row and their texts. Rows keep arriving on top, so the row is found
    by its first cell: the cells are taken from the row where that cell stands at the moment,
    and they follow their row from then on, so their texts read as one row."""
    first = patiently("the top cell", lambda: table.queryTable().getAccessibleAt(0, 0))
    cells = [first]
    for column in range(1, 4):
        def once():
            row = first.getIndexInParent() // 4 - 1
            cell = table.queryTable().getAccessibleAt(row, column)
            if first.getIndexInParent() // 4 - 1 != row:
                raise RuntimeError("a row arrived between the questions")
            return cell
        cells.append(patiently("a cell beside the top cell", once))
    return cells, [patiently("a cell's text", lambda: cell.name) for cell in cells]


def row_of(cell):
    """The row a cell stands on now (below the header row)."""
    return patiently("a cell's place", lambda: cell.getIndexInParent()) // 4 - 1


def stands_for_a_row(cell):
    """Whether a cell still answers with a place in the table; a cell of a cleared list is
    gone."""
    try:
        return cell.getIndexInParent() >= 0
    except Exception:
        return False


def table_has_cell_at_its_row(table, cell, column):
    """The table, asked for the cell on the row where `cell` now stands, answers with `cell`."""
    def once():
        row = cell.getIndexInParent() // 4 - 1
        found = table.queryTable().getAccessibleAt(row, column)
        if found.path != cell.path:
            raise RuntimeError("a row arrived between the questions")
        return row
    return patiently("the cell on its row through the table", once)


def check_row(texts):
    for column, (text, pattern) in enumerate(zip(texts, ROW_PATTERNS)):
        if pattern is not None and not pattern.fullmatch(text):
            fail(f"cell {HEADERS[column]!r} reads {text!r}")
    if texts[3] not in EVENTS:
        fail(f"event cell reads {texts[3]!r}")


def main():
    pyatspi.setTimeout(2000, 15000)
    app = application(PROGRAM_PID)
    note(f"the program is on the accessibility bus as {app.name!r}")

    def check(what, root):
        if what == "pages":
            if not has_state(root, pyatspi.STATE_FOCUSABLE):
                fail("the page control does not take the focus")
        else:
            check_focusable("the warning" if what == "warning" else f"page {what}", root,
                            FOCUSABLE[what])

    caret_news = CaretNews()
    pages, page = to_page3(app, READER, HOST, check)
    # A field the program fills while the focus is elsewhere has no cursor to tell of: a screen
    # reader takes a field that tells of one for the focus. The typed addresses show that the
    # news is heard at all.
    heard = caret_news.heard()
    if "Reader IP address" not in heard:
        fail(f"no cursor news heard from the address field typed in, only from {sorted(heard)}")
    filled = heard & {"Version", "Get serial"}
    if filled:
        fail(f"{sorted(filled)} told of a cursor move, though the focus never went there")
    note("page 2: the fields filled in told of no cursor; the typed address did")
    check_focusable("page 3", page, FOCUSABLE[3])
    for name, low, high in UP_DOWNS:
        spin = find(page, "spin button", name)
        if spin is None:
            fail(f"no up-down named {name!r}")
        value = spin.queryValue()
        edit = find(page, "text", name)
        shown = patiently(f"the text of {name}", lambda: text_of(edit))
        if (value.minimumValue, value.maximumValue) != (low, high):
            fail(f"{name}: range {value.minimumValue} to {value.maximumValue}, not {low} to {high}")
        if str(int(value.currentValue)) != shown:
            fail(f"{name}: value {value.currentValue} while the field shows {shown!r}")
        arrows = sorted(acc.name for acc in children(spin) if acc.getRoleName() == "push button")
        if arrows != [f"{name}, down", f"{name}, up"]:
            fail(f"{name}: arrow buttons named {arrows}")
    note("page 3: the four up-downs report value and range; their arrows are named")

    # Before the audit page polls: the page's controls, looked up while the program is quiet.
    audit = children(pages)[3]
    audit_controls = check_focusable("page 4 (not shown yet)", audit, FOCUSABLE[4], shown=False)
    table = find(audit, "table", "Online audit")
    clear = find(audit, "push button", "Clear")
    finish = find(audit, "push button", "Finish")
    if table is None or clear is None or finish is None:
        fail("the audit page's list, Clear or Finish is missing from the tree")
    columns = table.queryTable()
    if columns.nColumns != 4:
        fail(f"the audit list has {columns.nColumns} columns")
    captions = [columns.getColumnDescription(c) for c in range(4)]
    headers = [(h.getRoleName(), h.name) for h in children(table)[:4]]
    if captions != HEADERS or headers != [("table column header", h) for h in HEADERS]:
        fail(f"the audit list's headers read {captions} and {headers}")
    press(find(page, "push button", "Continue"), "Continue on page 3")

    until("page 4", lambda: pages.name == "Step4", 60)
    for control in audit_controls:
        until(f"{control.name} shown", lambda: has_state(control, pyatspi.STATE_SHOWING))
    note("page 4 shown with its controls")

    # Rows arrive at the top: the row read on top now is read further down later, at the
    # place its cells have moved to, through the table as well as through the cells themselves.
    until("rows in the audit list", lambda: row_count(table) >= 1, 60)
    cells, first = top_row(table)
    check_row(first)
    count = row_count(table)
    note(f"{count} rows; the top one reads {first}")
    later = until("more rows on top", lambda: (lambda n: n if n >= count + 2 else None)(
        row_count(table)), 60)
    now = [patiently("a cell's text", lambda: cell.name) for cell in cells]
    if now != first:
        fail(f"the earlier top row {first} now reads {now}")
    moved = [table_has_cell_at_its_row(table, cell, column) for column, cell in enumerate(cells)]
    if min(moved) < 2:
        fail(f"the earlier top row is on row {min(moved)} after two more arrived")
    if patiently("a cell's role", lambda: cells[0].getRoleName()) != "table cell":
        fail(f"a cell's role is {cells[0].getRoleName()!r}")
    cells, top = top_row(table)
    check_row(top)
    note(f"{later} rows or more; the earlier top row now reads the same on row {moved}; "
         f"the top one reads {top}")

    # Clear empties the list; rows read afterwards are the ones that came after it.
    before = row_count(table)
    press(clear, "Clear")
    # The press is a click the program takes on its next turn.
    after = None
    deadline = time.monotonic() + 20
    while after is None:
        n = row_count(table)
        if n < before:
            after = n
        elif time.monotonic() > deadline:
            fail(f"{n} rows after Clear, {before} before")
        else:
            time.sleep(0.1)
    if stands_for_a_row(cells[0]):
        fail("a cell of the cleared list still stands for a row")
    until("a row after Clear", lambda: row_count(table) >= 1, 60)
    cells, top = top_row(table)
    check_row(top)
    note(f"Clear: {before} rows before, {after} right after, then the top one reads {top}")

    press_to_end(finish)
    note("Finish pressed")


main()
