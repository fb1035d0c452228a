#!/usr/bin/env bash
# The call trace of libZelkor.so, as a program that uses it sees it: ZELKOR_TRACE=PATH appends a
# line per call and per datagram dropped or skipped to a file, ZELKOR_TRACE=1 writes them to
# standard error, a file that cannot be opened is reported once and the calls go on, and without
# ZELKOR_TRACE nothing is written. Loopback only.
#   call-trace.sh ZELKOR-EMU LIST-TRANSACTIONS
set -euo pipefail
ZELKOR_EMU="$1"
lister="$2"
source "$(dirname "$0")/../../scripts/lib/zelkor.bash"
work="$(mktemp -d)"
EMU_DIR="$work"
trap 'stop_emulator; rm -rf "$work"' EXIT
reader=127.0.0.195
server="$ZELKOR_SERVER_ADDRESS"
# Each check that does not hold is told, and the run goes on to the next.
failures=0
failed() {
    echo "FAILED: $*" >&2
    failures=$((failures + 1))
}
# Whether a line of the file matches the extended regular expression.
has() {
    grep -Eq -- "$2" "$1"
}
stamp='^[0-9]{4}-[0-9]{2}-[0-9]{2} [0-9]{2}:[0-9]{2}:[0-9]{2}\.[0-9]{3} libZelkor '

# Every answer sent twice: the spare copy is skipped while the next call waits.
start_emulator --ip "$reader" --server "$server" --rate 0 --duplicate 1

echo "a line from before" >"$work/trace"
ZELKOR_TRACE="$work/trace" "$lister" "$reader" "$server" 5 >"$work/listed" 2>"$work/stderr"
cat "$work/trace"
[[ "$(head -n1 "$work/trace")" == "a line from before" ]] || failed "the trace file was not appended to"
[[ ! -s "$work/stderr" ]] || failed "a trace to a file wrote to standard error"
has "$work/trace" "${stamp}SetReaderIp\(127\.0\.0\.195\) -> 0 OK, tries 0, [0-9]+\.[0-9]{3} ms$" ||
    failed "no line of SetReaderIp"
has "$work/trace" "${stamp}DllStart\(1\) -> 0 OK, tries 1, [0-9]+\.[0-9]{3} ms$" ||
    failed "no line of DllStart"
has "$work/trace" "${stamp}AskTransaction\(1, &record\) -> 0 OK \[number 1, channel 0, event 0x3103, [0-9]{4}-[0-9]{2}-[0-9]{2} [0-9:]{8}, tag 0x00000000\], tries 1, [0-9.]+ ms$" ||
    failed "no line of the AskTransaction that took \"Reader ON\""
has "$work/trace" "${stamp}AskTransaction\(1, &record\) -> 0 OK \[nothing to list\]" ||
    failed "no line of the AskTransaction that found nothing"
has "$work/trace" "${stamp}skipped datagram from 127\.0\.0\.195:${EMU_PORT}, [0-9]+ bytes: (stale sequence|another command)$" ||
    failed "no line of a spare copy skipped"
has "$work/trace" "${stamp}DllStop\(\) -> 0 OK" || failed "no line of DllStop"
[[ "$(grep -c . "$work/listed")" -eq 1 ]] || failed "the traced run did not list as usual"

# To standard error, the same lines; standard output as without a trace.
ZELKOR_TRACE=1 "$lister" "$reader" "$server" 5 >"$work/listed" 2>"$work/stderr"
has "$work/stderr" "${stamp}DllStart\(1\) -> 0 OK" || failed "ZELKOR_TRACE=1 wrote no line to standard error"
[[ ! -s "$work/listed" ]] || failed "the second run listed again what the first took"

# A file that cannot be opened: reported once, and the calls go on.
ZELKOR_TRACE="$work/no/such/dir/trace" "$lister" "$reader" "$server" 5 >"$work/listed" 2>"$work/stderr" ||
    failed "a run with a trace file that cannot be opened failed"
cat "$work/stderr"
[[ "$(grep -c . "$work/stderr")" -eq 1 ]] || failed "not exactly one report of the trace file"
has "$work/stderr" "^libZelkor: cannot open the trace file $work/no/such/dir/trace" ||
    failed "the report does not name the file"

# Without ZELKOR_TRACE, nothing.
"$lister" "$reader" "$server" 5 >"$work/listed" 2>"$work/stderr"
[[ ! -s "$work/stderr" ]] || failed "a run without ZELKOR_TRACE wrote to standard error"
stop_emulator

# Every answer damaged: each try's answer is dropped for its checksum, and the call says so.
start_emulator --ip "$reader" --server "$server" --rate 0 --fail DllStart=3
ZELKOR_TRACE="$work/damaged" ZELKOR_TRIES=2 ZELKOR_TRY_MS=500 "$lister" "$reader" "$server" 1 \
    >/dev/null 2>&1 && failed "a greeting with damaged answers succeeded"
cat "$work/damaged"
[[ "$(grep -Ec "${stamp}dropped datagram from 127\.0\.0\.195:${EMU_PORT}, 18 bytes: checksum$" "$work/damaged")" -eq 2 ]] ||
    failed "not one line for each damaged answer"
has "$work/damaged" "${stamp}DllStart\(1\) -> 3 Invalid CRC, tries 2, [0-9.]+ ms$" ||
    failed "no line of the greeting that failed"

[[ "$failures" -eq 0 ]] || exit 1
echo "the call trace holds what it promises"
