#!/usr/bin/env bash
# The C caller of Zelkor.dll under wine against the Linux emulator: every call's result, the
# records it fills and, in the win32 kit, the stack pointer around it (tests/windows/DllCaller.c).
#   dll-caller.sh CALLER.EXE LINUX-ZELKOR-EMU
set -euo pipefail
caller="$1"
emu="$2"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
source "$here/wine.bash"
source "$here/../hardening/emulator.bash"
trap 'stop_emulator; rm -rf "$work"' EXIT

start_emulator "$emu" "$work" --ip 127.0.0.1 --server 127.0.0.1 --rate 0 \
    --version "Windows caller's reader" --serial 1011121314152A000000000000000000
status=0
ZELKOR_READER_PORT="$emu_port" run_wine "$caller" 127.0.0.1 127.0.0.1 >"$work/out" 2>&1 || status=$?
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
