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

# wine itself, not a shell around it, so that the signal reaches the program.
ctl_in_background() {
    "$wine_command" "$ctl_exe" --reader "$ZELKOR_WINE_ADDRESS" --host "$ZELKOR_WINE_ADDRESS" "$@" \
        >"$work/follow.out" 2>&1 &
}

run_exe_table_against_linux_emulator "$ctl_exe"
start_emulator "${follow_reader[@]}"
run_follow_stop
