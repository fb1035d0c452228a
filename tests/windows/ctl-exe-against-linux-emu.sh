#!/usr/bin/env bash
# zelkor-ctl.exe under wine against the Linux emulator: the command table, a port where no one
# listens, and Ctrl+C during audit --follow.
#   ctl-exe-against-linux-emu.sh ZELKOR-CTL.EXE LINUX-ZELKOR-EMU
set -euo pipefail
ctl_exe="$1"
ZELKOR_EMU="$2"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/wine.bash"
source "$here/ctl-table.bash"
work="$(mktemp -d)"
EMU_DIR="$work"
trap 'stop_emulator; rm -rf "$work"' EXIT

address="$ZELKOR_WINE_ADDRESS"
ctl() { run_wine "$ctl_exe" --reader "$address" --host "$address" "$@"; }
# wine itself, not a shell around it, so that the signal reaches the program.
ctl_in_background() {
    "$wine_command" "$ctl_exe" --reader "$address" --host "$address" "$@" >"$work/follow.out" 2>&1 &
}
file_setting() { echo "Z:${1//\//\\}"; }
report_state() {
    [[ "$EMU_PID" =~ ^[1-9][0-9]*$ ]] || fail "no emulator running to report its state"
    kill -USR1 "$EMU_PID"
}

start_emulator "${table_reader[@]}"
state_file="$EMU_STATE"
run_ctl_table
start_emulator "${follow_reader[@]}"
run_follow_stop
