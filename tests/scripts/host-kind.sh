#!/usr/bin/env bash
# scripts/host-runs-32bit answers "no" only when the kernel refuses a 32-bit program, and a probe
# that fails otherwise stops the run; zelkor_host_kind (scripts/lib/zelkor.bash) reads that one
# answer the same way for every script. Probes stand in for the real one through ZELKOR_32BIT_PROBE.
set -uo pipefail
scripts="$(cd "$(dirname "$0")/../../scripts" && pwd)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failures=0
check() { # NAME EXPECTED ACTUAL
    if [ "$2" != "$3" ]; then
        echo "FAILED: $1: expected \"$2\", got \"$3\""
        failures=$((failures + 1))
    fi
}
contains() { # NAME PART TEXT
    [[ "$3" == *"$2"* ]] || {
        echo "FAILED: $1: \"$3\" does not hold \"$2\""
        failures=$((failures + 1))
    }
}

printf '#!/bin/sh\nexit 42\n' >"$work/runs"
printf '#!/bin/sh\nexit 3\n' >"$work/ends-with-3"
printf '#!/bin/sh\nexit 42\n' >"$work/not-executable"
# An ELF header for a machine this kernel cannot run (aarch64 on x86, and the other way round
# a header for x86-64 would do): the kernel answers ENOEXEC, as it does to i386 on a kernel
# without 32-bit support.
machine='\xb7\x00'
[ "$(uname -m)" != aarch64 ] || machine='\x3e\x00'
printf '%b' '\x7fELF\x02\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00' "$machine" \
    '\x01\x00\x00\x00' >"$work/refused"
head -c 44 /dev/zero >>"$work/refused"
chmod +x "$work/runs" "$work/ends-with-3" "$work/refused"

# probe | status | standard output | part of standard error
while IFS='|' read -r probe status output reason; do
    actual_output="$(ZELKOR_32BIT_PROBE="$work/$probe" "$scripts/host-runs-32bit" 2>"$work/err")"
    actual_status=$?
    check "$probe: status" "$status" "$actual_status"
    check "$probe: answer" "$output" "$actual_output"
    [ -z "$reason" ] || contains "$probe: reason" "$reason" "$(cat "$work/err")"
done <<'TABLE'
runs|0|yes|
refused|1|no: Exec format error|
not-executable|2||Permission denied
ends-with-3|2||status 3
missing|2||No such file or directory
TABLE

# What a script that sources the reader goes on with: ZELKOR_RUNS_32BIT and its reason.
read_kind() { # PROBE [ZELKOR_RUNS_32BIT]
    env -u ZELKOR_RUNS_32BIT -u ZELKOR_NO_32BIT_REASON ZELKOR_32BIT_PROBE="$work/$1" \
        ${2:+ZELKOR_RUNS_32BIT="$2"} bash -c \
        'source "$1/lib/zelkor.bash"; zelkor_host_kind; echo "$ZELKOR_RUNS_32BIT:$ZELKOR_NO_32BIT_REASON"' \
        _ "$scripts" 2>/dev/null
}
# probe | ZELKOR_RUNS_32BIT given | status | what the script goes on with
while IFS='|' read -r probe given status kind; do
    actual_kind="$(read_kind "$probe" "$given")"
    actual_status=$?
    check "reader, $probe, given \"$given\": status" "$status" "$actual_status"
    check "reader, $probe, given \"$given\": answer" "$kind" "$actual_kind"
done <<'TABLE'
runs||0|yes:
refused||0|no:Exec format error
not-executable||2|
ends-with-3||2|
missing|yes|0|yes:
missing|no|0|no:
runs|maybe|64|
TABLE

[ "$failures" -eq 0 ] && echo "host kind: every case as expected"
exit $((failures > 0))
