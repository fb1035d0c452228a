#!/usr/bin/python3
"""Times AT-SPI calls to the wizard on page 3 and then on the audit page (page 4).

The wizard is taken to page 3 the way a screen reader's user takes it, through the buttons'
accessible actions and typed addresses. There, the same calls are timed on the page's "Continue"
button; then Continue leads on to the audit page, which polls the reader with a pause of 200 ms
after each poll, and the calls are timed again on its "Finish" button. Prints each call's median
and 90th percentile on both pages and the ratio of the medians, then presses Finish.

    a11y_latency.py PROGRAM_PID READER_ADDRESS HOST_ADDRESS CALLS
"""

import statistics
import subprocess
import sys
import time

import pyatspi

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


def fail(text):
    print(f"a11y_latency: FAIL: {text}", file=sys.stderr, flush=True)
    sys.exit(1)


def until(what, condition, seconds=60):
    deadline = time.monotonic() + seconds
    while True:
        try:
            value = condition()
            if value:
                return value
        except Exception:
            pass
        if time.monotonic() > deadline:
            fail(f"gave up after {seconds}s waiting for {what}")
        time.sleep(0.1)


def children(acc):
    return [acc.getChildAtIndex(i) for i in range(acc.childCount)]


def find(root, role, name, shown=True):
    def match(acc):
        return (acc.getRoleName() == role and acc.name == name and
                (not shown or acc.getState().contains(pyatspi.STATE_SHOWING)))
    return until(f"the {role} {name!r}", lambda: pyatspi.findDescendant(root, match))


def press(acc):
    def do():
        action = acc.queryAction()
        names = [action.getName(i) for i in range(action.nActions)]
        return action.doAction(names.index("Press")) or True
    until("a press", do)


def type_into(field, text):
    subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^Zelkor SDK Demo$",
                    "windowfocus", "--sync", "%1"], check=True, timeout=30)
    until("the focus in an address field", lambda: field.queryComponent().grabFocus())
    until("the field focused", lambda: field.getState().contains(pyatspi.STATE_FOCUSED))
    subprocess.run(["xdotool", "key", "--clearmodifiers", "ctrl+a"], check=True)
    subprocess.run(["xdotool", "type", "--delay", "40", text], check=True)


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
    app = until("the program on the accessibility bus", lambda: next(
        (a for a in children(pyatspi.Registry.getDesktop(0))
         if a is not None and a.get_process_id() == PROGRAM_PID), None))
    press(find(app, "push button", "OK"))
    window = until("the wizard", lambda: next(
        (w for w in children(app) if w.name == "Zelkor SDK Demo"), None))
    type_into(find(window, "text", "Reader IP address"), READER)
    type_into(find(window, "text", "Host IP address"), HOST)
    press(find(window, "push button", "Continue"))
    for button in ("1. Version", "2. Get serial", "3. Setup RTC"):
        press(find(window, "push button", button))
    go_on = find(window, "push button", "Continue")
    until("page 2's Continue enabled", lambda: go_on.getState().contains(pyatspi.STATE_ENABLED))
    press(go_on)
    until("page 3", lambda: find(window, "push button", "Write settings"))
    page3 = find(window, "push button", "Continue")
    finish = find(window, "push button", "Finish", shown=False)

    on_page3 = time_calls(page3)
    press(page3)
    until("page 4", lambda: finish.getState().contains(pyatspi.STATE_SHOWING))
    # Polling has begun once the status line reads a poll's result.
    time.sleep(1)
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
    try:
        finish.queryAction().doAction(0)
    except Exception:
        pass


main()
