#!/usr/bin/env bash
# zelkor-ctl.exe under wine against the Linux emulator: the command table, a port where no one
# listens, and Ctrl+C during audit --follow.
#   ctl-exe-against-linux-emu.sh ZELKOR-CTL.EXE LINUX-ZELKOR-EMU
set -euo pipefail
ctl_exe="$1"
emu="$2"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
source "$here/wine.bash"
source "$here/ctl-table.bash"
source "$here/../hardening/emulator.bash"
trap 'stop_emulator; rm -rf "$work"' EXIT

ctl() { run_wine "$ctl_exe" --reader 127.0.0.1 --host 127.0.0.1 "$@"; }
# wine itself, not a shell around it, so that the signal reaches the program.
ctl_in_background() {
    "$wine_command" "$ctl_exe" --reader 127.0.0.1 --host 127.0.0.1 "$@" >"$work/follow.out" 2>&1 &
}
file_setting() { echo "Z:${1//\//\\}"; }
report_state() {
    [[ "$emu_pid" =~ ^[1-9][0-9]*$ ]] || fail "no emulator running to report its state"
    kill -USR1 "$emu_pid"
}

state_file="$work/state"
start_emulator "$emu" "$work" "${table_reader[@]}" --state-file "$state_file"
run_ctl_table
stop_emulator
start_emulator "$emu" "$work" "${follow_reader[@]}" --state-file "$state_file"
run_follow_stop
