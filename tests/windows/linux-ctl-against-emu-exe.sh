#!/usr/bin/env bash
# The Linux zelkor-ctl against zelkor-emu.exe under wine: the command table, Ctrl+C during
# audit --follow, and the emulator's own end on Ctrl+C with its state file written.
#   linux-ctl-against-emu-exe.sh ZELKOR-EMU.EXE LINUX-ZELKOR-CTL
set -euo pipefail
emu_exe="$1"
linux_ctl="$2"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
source "$here/wine.bash"
source "$here/ctl-table.bash"
emu_pid=""
cleanup() {
    [[ ! "$emu_pid" =~ ^[1-9][0-9]*$ ]] || kill -KILL "$emu_pid" 2>/dev/null || true
    rm -rf "$work"
}
trap cleanup EXIT

address="$ZELKOR_WINE_ADDRESS"
ctl() { "$linux_ctl" --reader "$address" --host "$address" "$@"; }
ctl_in_background() { "$linux_ctl" --reader "$address" --host "$address" "$@" >"$work/follow.out" 2>&1 & }
# zelkor-emu.exe writes its state file after every datagram it served.
file_setting() { echo "$1"; }
report_state() { :; }

state_file="$work/state"
# Starts zelkor-emu.exe on a free port of ZELKOR_WINE_ADDRESS; wine sees the whole Linux tree as
# drive Z:. The port comes from the line for people: wine hands a Windows program the standard
# streams alone, so --ready-fd cannot reach it from here.
start_emu_exe() {
    # Made before the program, whose own redirection may come after the first look for its line.
    : >"$work/emu.out"
    "$wine_command" "$emu_exe" --port 0 "$@" --state-file "Z:${state_file//\//\\}" \
        >"$work/emu.out" 2>&1 &
    emu_pid=$!
    EMU_PORT=""
    for _ in $(seq 1 600); do
        EMU_PORT="$(sed -n 's/^zelkor-emu ready: reader [0-9.]* port \([0-9]*\),.*/\1/p' "$work/emu.out")"
        [ -n "$EMU_PORT" ] && return 0
        kill -0 "$emu_pid" 2>/dev/null || break
        sleep 0.1
    done
    fail "zelkor-emu.exe did not get ready: $(cat "$work/emu.out")"
}
# stop_emu_exe KEY VALUE: Ctrl+C ends the emulator in order: status 0, and the state file written
# at its end, with KEY at VALUE.
stop_emu_exe() {
    rm -f "$state_file"
    [[ "$emu_pid" =~ ^[1-9][0-9]*$ ]] || fail "no zelkor-emu.exe running to stop"
    kill -INT "$emu_pid"
    local code=0
    wait "$emu_pid" || code=$?
    emu_pid=""
    [ "$code" -eq 0 ] || fail "zelkor-emu.exe ended with $code on Ctrl+C"
    read_state_file "$state_file" && [ "${EMU[$1]:-}" = "$2" ] ||
        fail "no state file with $1=$2 at the end: $(cat "$state_file" 2>&1)"
}

start_emu_exe "${table_reader[@]}"
run_ctl_table
stop_emu_exe active2 0
echo "ok: zelkor-emu.exe ends on Ctrl+C and writes its state"
start_emu_exe "${follow_reader[@]}"
run_follow_stop
stop_emu_exe dumping1 0
