#!/usr/bin/python3
"""Times AT-SPI calls to the wizard on page 3 and then on the audit page (page 4).

The wizard is taken to page 3 the way a screen reader's user takes it, through the buttons'
accessible actions and typed addresses. There, the same calls are timed on the page's "Continue"
button; then Continue leads on to the audit page, which polls the reader with a pause of 200 ms
after each poll, and the calls are timed again on its "Finish" button. Prints each call's median
and 90th percentile on both pages and the ratio of the medians, then presses Finish.

    a11y_latency.py PROGRAM_PID READER_ADDRESS HOST_ADDRESS CALLS
"""

import os
import statistics
import sys
import time

import pyatspi

# The driver the end-to-end tests walk the wizard with.
sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                                "e2e"))
from atspi_driver import (application, children, fail, find, has_state, press,  # noqa: E402
                          press_to_end, to_page3, until)

PROGRAM_PID = int(sys.argv[1])
READER = sys.argv[2]
HOST = sys.argv[3]
CALLS = int(sys.argv[4])

# What a screen reader asks of a control as the focus lands on it, each one a round trip.
QUERIES = {
    "GetState": lambda acc: acc.getState(),
    "GetExtents": lambda acc: acc.queryComponent().getExtents(pyatspi.DESKTOP_COORDS),
    "GetIndexInParent": lambda acc: acc.getIndexInParent(),
}


def time_calls(acc):
    """Milliseconds per call, each query CALLS times, interleaved."""
    times = {name: [] for name in QUERIES}
    for _ in range(CALLS):
        for name, query in QUERIES.items():
            start = time.perf_counter()
            query(acc)
            times[name].append((time.perf_counter() - start) * 1000)
    return times


def main():
    pyatspi.setTimeout(5000, 15000)
    app = application(PROGRAM_PID)
    pages, page3 = to_page3(app, READER, HOST)
    go_on = find(page3, "push button", "Continue")
    # The audit page's controls, looked up while the program is quiet.
    audit = children(pages)[3]
    finish = find(audit, "push button", "Finish")
    table = find(audit, "table", "Online audit")
    if go_on is None or finish is None or table is None:
        fail("page 3's Continue or the audit page's Finish or list is missing from the tree")

    on_page3 = time_calls(go_on)
    press(go_on, "Continue on page 3")
    until("page 4", lambda: has_state(finish, pyatspi.STATE_SHOWING), 60)
    # Polling has begun once a poll has brought a row into the list (the emulator makes one a
    # second).
    until("a row in the audit list", lambda: table.queryTable().nRows >= 1, 60)
    on_page4 = time_calls(finish)

    print(f"AT-SPI calls, {CALLS} of each, milliseconds per call")
    print(f"{'call':<18}{'page 3 median':>14}{'p90':>8}{'page 4 median':>15}{'p90':>8}"
          f"{'ratio':>8}")
    for name in QUERIES:
        m3, m4 = statistics.median(on_page3[name]), statistics.median(on_page4[name])
        p3 = statistics.quantiles(on_page3[name], n=10)[-1]
        p4 = statistics.quantiles(on_page4[name], n=10)[-1]
        print(f"{name:<18}{m3:>14.3f}{p3:>8.3f}{m4:>15.3f}{p4:>8.3f}{m4 / m3:>8.1f}")
    every4 = [t for name in QUERIES for t in on_page4[name]]
    every3 = [t for name in QUERIES for t in on_page3[name]]
    print(f"SUMMARY page3_median_ms={statistics.median(every3):.3f} "
          f"page4_median_ms={statistics.median(every4):.3f} aim_page4_median_ms=5")
    press_to_end(finish)


main()
