#!/usr/bin/env bash
# The 32-bit C caller of Zelkor.dll under wine against the Linux emulator: every call's result,
# the records it fills and the stack pointer around it (tests/windows/StdcallCaller.c).
#   stdcall-caller.sh CALLER.EXE LINUX-ZELKOR-EMU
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
tr -d '\r' <"$work/out"
[ "$status" -eq 0 ] || fail "the caller's checks failed (status $status)"
# Every call was measured, and its line is there.
for name in DllStart SetReaderIp SetServerIp GetVersionStr ReadSerial SetDateTime \
    GetRfChannelsStat SetChannelActivity GetTagMemTime SetTagMemTime GetDumping SetDumping \
    AskTransaction ClearTransactions DllStop; do
    grep -q "^$name: .*, stack shift 0" "$work/out" || fail "no measured call of $name"
done
