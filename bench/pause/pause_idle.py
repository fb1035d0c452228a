#!/usr/bin/python3
"""Counts what the idle wizard costs on page 3 and then on the audit page (page 4).

The wizard is taken to page 3 through its accessible actions, as a11y_latency.py does, and left
alone there for SECONDS; then Continue leads on to the audit page, which polls the reader, and it
is left alone again as long. Over each stretch: the process's CPU time (user and system, every
thread) and the wake-ups of its main thread (the user-interface thread: its voluntary and
involuntary context switches), each a second. Counts, not times: the machine's load changes
neither much. Then presses Finish.

    pause_idle.py PROGRAM_PID READER_ADDRESS HOST_ADDRESS SECONDS
"""

import os
import sys
import time

import pyatspi

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tests",
                                "e2e"))
from atspi_driver import (application, children, fail, find, has_state, press,  # noqa: E402
                          press_to_end, to_page3, until)

PROGRAM_PID = int(sys.argv[1])
READER = sys.argv[2]
HOST = sys.argv[3]
SECONDS = float(sys.argv[4])
TICKS = os.sysconf("SC_CLK_TCK")


def cpu_seconds():
    """User and system time of the whole process so far."""
    with open(f"/proc/{PROGRAM_PID}/stat") as stat:
        fields = stat.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / TICKS


def main_thread_switches():
    """Context switches of the user-interface thread so far."""
    count = 0
    with open(f"/proc/{PROGRAM_PID}/task/{PROGRAM_PID}/status") as status:
        for line in status:
            if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                count += int(line.split()[1])
    return count


def idle_cost():
    """CPU milliseconds and wake-ups a second over SECONDS without any call of ours."""
    cpu, switches, start = cpu_seconds(), main_thread_switches(), time.monotonic()
    time.sleep(SECONDS)
    elapsed = time.monotonic() - start
    return ((cpu_seconds() - cpu) * 1000 / elapsed, (main_thread_switches() - switches) / elapsed)


def main():
    pyatspi.setTimeout(5000, 15000)
    app = application(PROGRAM_PID)
    pages, page3 = to_page3(app, READER, HOST)
    go_on = find(page3, "push button", "Continue")
    audit = children(pages)[3]
    finish = find(audit, "push button", "Finish")
    if go_on is None or finish is None:
        fail("page 3's Continue or the audit page's Finish is missing from the tree")

    cpu3, wakes3 = idle_cost()
    press(go_on, "Continue on page 3")
    until("page 4", lambda: has_state(finish, pyatspi.STATE_SHOWING), 60)
    cpu4, wakes4 = idle_cost()

    print(f"idle for {SECONDS:g} s on each page, the reader empty")
    print(f"{'':<8}{'CPU ms/s':>10}{'wake-ups/s':>12}")
    print(f"{'page 3':<8}{cpu3:>10.1f}{wakes3:>12.1f}")
    print(f"{'page 4':<8}{cpu4:>10.1f}{wakes4:>12.1f}")
    print(f"SUMMARY page3_cpu_ms_per_s={cpu3:.1f} page3_wakeups_per_s={wakes3:.1f} "
          f"page4_cpu_ms_per_s={cpu4:.1f} page4_wakeups_per_s={wakes4:.1f} "
          f"aim_page4_cpu_ms_per_s=2 aim_page4_wakeups_per_s=50")
    press_to_end(finish)


main()
