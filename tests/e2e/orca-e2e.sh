#!/usr/bin/env bash
# The wizard as a blind user meets it: the real program against zelkor-emu on loopback, in an X
# server of its own with a window manager, inside a private D-Bus session with the accessibility
# bus, and the real screen reader (Orca) beside it, its speech written to its debug file instead
# of a sound device. orca-walk.py walks every page by keyboard and checks what Orca says.
#
#   orca-e2e.sh PROGRAM EMULATOR
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/a11y-session.bash"
source "$here/xharness.bash"
a11y_wizard_setup "$1" "$2"

command -v orca >/dev/null || fail "orca is missing (package orca)"
start_xvfb
start_a11y_bus
start_window_manager
# Three generated events, the rows the list is walked on, and then no more: the reader keeps them
# until the audit page opens, and no row arrives to cut Orca's reading of another short.
start_emulator --ip "$READER" --server "$SERVER" --rate 2 --events 3 \
    --version "Zelkor reader emulator 1.0"

# Orca's settings in a folder of our own. Its speech goes to the debug file, which Python would
# write in blocks; the customisation file (which Orca loads from that folder) makes it write
# every line as it comes, so a phrase can be waited for.
SPEECH_LOG="$HARNESS_TMP/orca-debug.log"
mkdir -p "$HARNESS_TMP/orca"
cat >"$HARNESS_TMP/orca/orca-customizations.py" <<'EOF'
import orca.debug
if orca.debug.debugFile is not None:
    orca.debug.debugFile.reconfigure(line_buffering=True)
EOF
# Orca refuses to start beside another Orca of the same user, whichever session that one is in:
# a run beside ours (another test's) is waited out.
start_orca() {
    local tries
    for ((tries = 0; tries < 90; tries++)); do
        spawn orca.out orca --user-prefs "$HARNESS_TMP/orca" --debug-file="$SPEECH_LOG" \
            --disable speech
        ORCA_PID=$LAST_PID
        wait_for 60 "Orca's start" orca_started
        grep -qs 'ORCA: Startup complete' "$SPEECH_LOG" && return 0
        note "another Orca runs; waiting for it to end"
        sleep 2
    done
    fail "Orca did not start: another one ran all along"
}
orca_started() { grep -qs 'ORCA: Startup complete' "$SPEECH_LOG" || process_ended "$ORCA_PID"; }
start_orca

start_wizard

/usr/bin/python3 "$here/orca-walk.py" "$PROGRAM_PID" "$SPEECH_LOG" "$READER" "$SERVER" ||
    fail "the walk with the screen reader failed"
await_exit 30 "$PROGRAM_PID"
[ "$EXIT_STATUS" -eq 0 ] || fail "the program ended with status $EXIT_STATUS"
note "done: $(grep -c 'SPEECH OUTPUT' "$SPEECH_LOG") phrases spoken, program status $EXIT_STATUS"
