#!/usr/bin/python3
"""What a process's threads cost over a stretch: CPU milliseconds and wake-ups a second.

    threads_cost.py PID SECONDS

Counts from /proc over SECONDS of wall time: the user and system time of every thread of the
process, and its voluntary and involuntary context switches (each is a wake-up of a thread that
slept or was put off). A thread that starts within the stretch counts from its start; one that
ends within it is not counted. Prints "CPU_MS_PER_S WAKEUPS_PER_S", and each thread's share
(its name and figures) on standard error.
"""

import os
import sys
import time

PID = int(sys.argv[1])
STRETCH = float(sys.argv[2])
TICKS = os.sysconf("SC_CLK_TCK")


def thread_name(tid):
    try:
        with open(f"/proc/{PID}/task/{tid}/comm") as comm:
            return comm.read().strip()
    except FileNotFoundError:
        return "?"


def thread_counts():
    """{thread id: (CPU ticks, context switches)} of the process's threads now."""
    counts = {}
    for tid in os.listdir(f"/proc/{PID}/task"):
        try:
            with open(f"/proc/{PID}/task/{tid}/stat") as stat:
                fields = stat.read().rsplit(")", 1)[1].split()
            switches = 0
            with open(f"/proc/{PID}/task/{tid}/status") as status:
                for line in status:
                    if line.startswith(("voluntary_ctxt_switches", "nonvoluntary_ctxt_switches")):
                        switches += int(line.split()[1])
        except FileNotFoundError:
            continue  # the thread ended while it was read
        counts[tid] = (int(fields[11]) + int(fields[12]), switches)
    return counts


def main():
    before, start = thread_counts(), time.monotonic()
    time.sleep(STRETCH)
    after, elapsed = thread_counts(), time.monotonic() - start
    ticks = switches = 0
    for tid, (cpu, woken) in sorted(after.items(), key=lambda item: int(item[0])):
        cpu0, woken0 = before.get(tid, (0, 0))
        ticks += cpu - cpu0
        switches += woken - woken0
        print(f"  thread {tid} {thread_name(tid)}: {(cpu - cpu0) * 1000 / TICKS / elapsed:.1f} "
              f"CPU ms/s, {(woken - woken0) / elapsed:.1f} wake-ups/s", file=sys.stderr)
    print(f"{ticks * 1000 / TICKS / elapsed:.1f} {switches / elapsed:.1f}")


if __name__ == "__main__":
    main()
