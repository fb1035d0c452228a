#!/usr/bin/env bash
# The wizard read as a screen reader reads it: the real program against zelkor-emu on loopback,
# in an X server of its own, inside a private D-Bus session with the accessibility bus, walked
# through AT-SPI by a11y-walk.py (python3-pyatspi) from the warning to Finish.
#
#   a11y-e2e.sh PROGRAM EMULATOR
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/a11y-session.bash"
source "$here/xharness.bash"
a11y_wizard_setup "$1" "$2"

start_xvfb
start_a11y_bus
start_emulator --ip "$READER" --server "$SERVER" --rate 1
start_wizard

/usr/bin/python3 "$here/a11y-walk.py" "$PROGRAM_PID" "$READER" "$SERVER" ||
    fail "the accessibility walk failed"
await_exit 30 "$PROGRAM_PID"
[ "$EXIT_STATUS" -eq 0 ] || fail "the program ended with status $EXIT_STATUS"
read_emulator_state
# The walk pressed Clear with "Clear in reader" off: the list emptied, the reader kept its own.
[ "${EMU[clears]}" -eq 0 ] || fail "the reader was cleared ${EMU[clears]} times"
note "done: ${EMU[handed_over]} transactions handed over, program status $EXIT_STATUS"
