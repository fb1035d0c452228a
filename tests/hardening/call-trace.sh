#!/usr/bin/env bash
# The call trace of libZelkor.so, as a program that uses it sees it: ZELKOR_TRACE=PATH appends a
# line per call and per datagram dropped or skipped to a file, ZELKOR_TRACE=1 writes them to
# standard error, a file that cannot be opened is reported once and the calls go on, and without
# ZELKOR_TRACE nothing is written. Loopback only.
#   call-trace.sh ZELKOR-EMU LIST-TRANSACTIONS
set -euo pipefail
emu="$1"
lister="$2"
work="$(mktemp -d)"
source "$(dirname "$0")/emulator.bash"
trap 'stop_emulator; rm -rf "$work"' EXIT
reader=127.0.0.195
server=127.0.0.72
failures=0
fail() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}
# Whether a line of the file matches the extended regular expression.
has() {
    grep -Eq -- "$2" "$1"
}
stamp='^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3} libZelkor '

# Every answer sent twice: the spare copy is skipped while the next call waits.
start_emulator "$emu" "$work" --ip "$reader" --server "$server" --rate 0 --duplicate 1
export ZELKOR_READER_PORT="$emu_port"

echo "a line from before" >"$work/trace"
ZELKOR_TRACE="$work/trace" "$lister" "$reader" "$server" 5 >"$work/listed" 2>"$work/stderr"
cat "$work/trace"
[[ "$(head -n1 "$work/trace")" == "a line from before" ]] || fail "the trace file was not appended to"
[[ ! -s "$work/stderr" ]] || fail "a trace to a file wrote to standard error"
has "$work/trace" "${stamp}SetReaderIp\(127\.0\.0\.195\) -> 0 OK, tries 0, [0-9]+\.[0-9]{3} ms$" ||
    fail "no line of SetReaderIp"
has "$work/trace" "${stamp}DllStart\(1\) -> 0 OK, tries 1, [0-9]+\.[0-9]{3} ms$" ||
    fail "no line of DllStart"
has "$work/trace" "${stamp}AskTransaction\(1, &record\) -> 0 OK \[number 1, channel 0, event 0x3103, [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8}, tag 0x00000000\], tries 1, [0-9.]+ ms$" ||
    fail "no line of the AskTransaction that took \"Reader ON\""
has "$work/trace" "${stamp}AskTransaction\(1, &record\) -> 0 OK \[nothing to list\]" ||
    fail "no line of the AskTransaction that found nothing"
has "$work/trace" "${stamp}skipped datagram from 127\.0\.0\.195:${emu_port}, [0-9]+ bytes: (stale sequence|another command)$" ||
    fail "no line of a spare copy skipped"
has "$work/trace" "${stamp}DllStop\(\) -> 0 OK" || fail "no line of DllStop"
[[ "$(grep -c . "$work/listed")" -eq 1 ]] || fail "the traced run did not list as usual"

# To standard error, the same lines; standard output as without a trace.
ZELKOR_TRACE=1 "$lister" "$reader" "$server" 5 >"$work/listed" 2>"$work/stderr"
has "$work/stderr" "${stamp}DllStart\(1\) -> 0 OK" || fail "ZELKOR_TRACE=1 wrote no line to standard error"
[[ ! -s "$work/listed" ]] || fail "the second run listed again what the first took"

# A file that cannot be opened: reported once, and the calls go on.
ZELKOR_TRACE="$work/no/such/dir/trace" "$lister" "$reader" "$server" 5 >"$work/listed" 2>"$work/stderr" ||
    fail "a run with a trace file that cannot be opened failed"
cat "$work/stderr"
[[ "$(grep -c . "$work/stderr")" -eq 1 ]] || fail "not exactly one report of the trace file"
has "$work/stderr" "^libZelkor: cannot open the trace file $work/no/such/dir/trace" ||
    fail "the report does not name the file"

# Without ZELKOR_TRACE, nothing.
"$lister" "$reader" "$server" 5 >"$work/listed" 2>"$work/stderr"
[[ ! -s "$work/stderr" ]] || fail "a run without ZELKOR_TRACE wrote to standard error"
stop_emulator

# Every answer damaged: each try's answer is dropped for its checksum, and the call says so.
start_emulator "$emu" "$work" --ip "$reader" --server "$server" --rate 0 --fail DllStart=3
export ZELKOR_READER_PORT="$emu_port"
ZELKOR_TRACE="$work/damaged" ZELKOR_TRIES=2 ZELKOR_TRY_MS=500 "$lister" "$reader" "$server" 1 \
    >/dev/null 2>&1 && fail "a greeting with damaged answers succeeded"
cat "$work/damaged"
[[ "$(grep -Ec "${stamp}dropped datagram from 127\.0\.0\.195:${emu_port}, 18 bytes: checksum$" "$work/damaged")" -eq 2 ]] ||
    fail "not one line for each damaged answer"
has "$work/damaged" "${stamp}DllStart\(1\) -> 3 Invalid CRC, tries 2, [0-9.]+ ms$" ||
    fail "no line of the greeting that failed"

[[ "$failures" -eq 0 ]] || exit 1
echo "the call trace holds what it promises"
