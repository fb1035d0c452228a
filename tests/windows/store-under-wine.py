#!/usr/bin/env python3
"""zelkor-ctl.exe keeping a SQLite store under wine, against the Linux emulator.

    store-under-wine.py ZELKOR-CTL.EXE LINUX-ZELKOR-EMU

- A collector ended by force (the wine process killed) at random moments, five times, while the
  reader hands over a backlog: every transaction the reader let go of is stored, exactly once.
- Then one ended in order (Ctrl+C): the store holds 1..N for the reader's N, and nothing more.
- A postgresql:// store is refused as a usage error, before anything is asked of the reader.

WINEPREFIX, WINEARCH and WINELOADER name the kit's wine, as for the other tests here.
"""
import os
import random
import signal
import sqlite3
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "support"))
import zelkor_emulator  # noqa: E402

# wine's datagrams leave from 127.0.0.1 whatever loopback address is asked for.
WINE_ADDRESS = "127.0.0.1"
USAGE_ERROR = 64
FORCED_ENDS = 5
PATIENCE = 90.0


def fail(message):
    print("FAILED: " + message, file=sys.stderr)
    sys.exit(1)


class Emulator(zelkor_emulator.Emulator):
    """The Linux emulator on the address wine's side uses for both ends, a port of its own."""

    def __init__(self, program, work, flags):
        super().__init__(program, work, ["--ip", WINE_ADDRESS, "--server", WINE_ADDRESS] + flags)

    def handed_over(self):
        return int(self.state()["handed_over"])


def end(process):
    """Kills a child of this script that is still running, and reaps it."""
    if process is not None and process.poll() is None:
        process.kill()
        process.wait()


def windows_path(path):
    return "Z:" + path.replace("/", "\\")


def ctl_command(ctl_exe, store, *extra):
    return [os.environ["WINELOADER"], ctl_exe, "--reader", WINE_ADDRESS, "--host", WINE_ADDRESS,
            "audit", "--store", store] + list(extra)


def ctl_environment(emulator):
    environment = dict(os.environ, WINEDEBUG="-all", ZELKOR_READER_PORT=str(emulator.port))
    # A program under wine on a loaded machine may answer late: ten tries of a second.
    environment.update(ZELKOR_TRIES="10", ZELKOR_TRY_MS="1000")
    return environment


def stored_numbers(database):
    if not os.path.exists(database):
        return []
    with sqlite3.connect(database) as connection:
        return [row[0] for row in connection.execute(
            "SELECT number FROM transactions WHERE reader = ? ORDER BY number", (WINE_ADDRESS,))]


def check_acknowledged_stored_once(database, handed_over, when):
    stored = stored_numbers(database)
    # Rows past the acknowledged ones may be stored already (kept, not yet acknowledged); the
    # reader hands them over again, and they must not be doubled.
    whole = stored[:handed_over] == list(range(1, handed_over + 1)) and all(
        later > earlier for earlier, later in zip(stored, stored[1:]))
    if not whole:
        fail(f"{when}: the reader handed over {handed_over}; stored: {stored}")


def await_handed_over_past(emulator, collector, count):
    deadline = time.monotonic() + PATIENCE
    while emulator.handed_over() <= count:
        if collector.poll() is not None:
            fail(f"the collector ended by itself with {collector.returncode}: "
                 f"{collector.stdout.read()}")
        if time.monotonic() > deadline:
            fail(f"nothing handed over past {count} in {PATIENCE:.0f} s")
        time.sleep(0.02)


def main():
    ctl_exe, emu = sys.argv[1:3]
    chance = random.Random()
    with tempfile.TemporaryDirectory() as work:
        database = os.path.join(work, "transactions.db")
        store = windows_path(database)
        # A full reader whose answers come 300 ms late: each ask of the drain acknowledges the row
        # the one before took, and a kill in the wait finds that row stored, or lost.
        emulator = Emulator(emu, work, ["--rate", "200", "--capacity", "40", "--delay", "300"])
        environment = ctl_environment(emulator)
        collector = None
        try:
            for forced in range(1, FORCED_ENDS + 1):
                before = emulator.handed_over()
                collector = subprocess.Popen(
                    ctl_command(ctl_exe, store, "--follow", "--quiet"), env=environment,
                    stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
                await_handed_over_past(emulator, collector, before)
                # Anywhere in the next answer's wait, or past it.
                time.sleep(chance.uniform(0, 0.6))
                collector.kill()
                collector.wait()
                handed_over = emulator.handed_over()
                check_acknowledged_stored_once(database, handed_over, f"forced end {forced}")
                print(f"ok: forced end {forced}: {handed_over} handed over, each stored once")

            before = emulator.handed_over()
            collector = subprocess.Popen(
                ctl_command(ctl_exe, store, "--follow", "--quiet"), env=environment,
                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)
            await_handed_over_past(emulator, collector, before + 3)
            collector.send_signal(signal.SIGINT)
            try:
                code = collector.wait(timeout=PATIENCE)
            except subprocess.TimeoutExpired:
                end(collector)
                fail("the collector did not end on Ctrl+C")
            if code != 0:
                fail(f"the collector ended with {code} on Ctrl+C: {collector.stdout.read()}")
            handed_over = int(emulator.stop()["handed_over"])
            stored = stored_numbers(database)
            if stored != list(range(1, handed_over + 1)):
                fail(f"after Ctrl+C the reader had handed over {handed_over}; stored: {stored}")
            print(f"ok: ended in order: 1..{handed_over} stored, each once")
        finally:
            end(collector)
            if emulator.process.poll() is None:
                emulator.stop()

        emulator = Emulator(emu, work, [])
        try:
            refused = subprocess.run(
                ctl_command(ctl_exe, "postgresql://127.0.0.1/transactions"),
                env=ctl_environment(emulator), capture_output=True, text=True)
            asked = int(emulator.stop()["requests"])
        finally:
            if emulator.process.poll() is None:
                emulator.stop()
        if refused.returncode != USAGE_ERROR or "PostgreSQL" not in refused.stderr:
            fail(f"a postgresql:// store gave {refused.returncode}: {refused.stderr}"
                 f"{refused.stdout}")
        if asked != 0:
            fail(f"the reader was asked {asked} times before the store was refused")
        print(f"ok: a postgresql:// store is refused ({USAGE_ERROR}): "
              + refused.stderr.strip().splitlines()[-1])


if __name__ == "__main__":
    main()
