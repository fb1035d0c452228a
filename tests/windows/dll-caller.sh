#!/usr/bin/env bash
# The C caller of Zelkor.dll under wine against the Linux emulator: every call's result, the
# records it fills and, in the win32 kit, the stack pointer around it (tests/windows/DllCaller.c).
#   dll-caller.sh CALLER.EXE LINUX-ZELKOR-EMU
set -euo pipefail
caller="$1"
ZELKOR_EMU="$2"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/wine.bash"
work="$(mktemp -d)"
EMU_DIR="$work"
trap 'stop_emulator; rm -rf "$work"' EXIT

address="$ZELKOR_WINE_ADDRESS"
start_emulator --ip "$address" --server "$address" --rate 0 \
    --version "Windows caller's reader" --serial 1011121314152A000000000000000000
status=0
run_wine "$caller" "$address" "$address" >"$work/out" 2>&1 || status=$?
tr -d '\r' <"$work/out" >"$work/lines"
cat "$work/lines"
[ "$status" -eq 0 ] || fail "the caller's checks failed (status $status)"
# Every call was made, and its line is there; in the win32 kit with the stack as it was before.
measured=""
[ "$WINEARCH" != win32 ] || measured=", stack shift 0"
for name in DllStart SetReaderIp SetServerIp GetVersionStr ReadSerial SetDateTime \
    GetRfChannelsStat SetChannelActivity GetTagMemTime SetTagMemTime GetDumping SetDumping \
    AskTransaction ClearTransactions DllStop; do
    grep -Eq "^$name: [0-9]+ [^,]*$measured\$" "$work/lines" || fail "no call of $name: see above"
done
