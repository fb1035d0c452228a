#!/usr/bin/env bash
# The wizard read as a screen reader reads it: the real program against zelkor-emu on loopback,
# in an X server of its own, inside a private D-Bus session with the accessibility bus, walked
# through AT-SPI by a11y-walk.py (python3-pyatspi) from the warning to Finish.
#
#   a11y-e2e.sh PROGRAM EMULATOR
ZELKOR_DEMO="$1"
ZELKOR_EMU="$2"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/a11y-session.bash"
source "$here/xharness.bash"

READER=127.0.0.199
SERVER=127.0.0.72
unset LD_LIBRARY_PATH

[ -x /usr/bin/python3 ] && /usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
    fail "python3-pyatspi is missing"
start_xvfb
start_a11y_bus
start_emulator --ip "$READER" --server "$SERVER" --rate 1
spawn program.log "$ZELKOR_DEMO"
PROGRAM_PID=$LAST_PID
await_window 30 Warning
xdotool windowfocus --sync "$WINDOW"

/usr/bin/python3 "$here/a11y-walk.py" "$PROGRAM_PID" "$READER" "$SERVER" ||
    fail "the accessibility walk failed"
await_exit 30 "$PROGRAM_PID"
[ "$EXIT_STATUS" -eq 0 ] || fail "the program ended with status $EXIT_STATUS"
read_emulator_state
# The walk pressed Clear with "Clear in reader" off: the list emptied, the reader kept its own.
[ "${EMU[clears]}" -eq 0 ] || fail "the reader was cleared ${EMU[clears]} times"
note "done: ${EMU[handed_over]} transactions handed over, program status $EXIT_STATUS"
