#!/usr/bin/env bash
# Two runs of a program one after the other against one emulated reader, the second starting
# while transactions wait in the reader: every transaction is listed once over both runs, in
# order, with none skipped. Loopback only.
#   run-after-run.sh ZELKOR-EMU LIST-TRANSACTIONS
set -euo pipefail
emu="$1"
lister="$2"
work="$(mktemp -d)"
source "$(dirname "$0")/emulator.bash"
trap 'stop_emulator; rm -rf "$work"' EXIT

reader=127.0.0.196
server=127.0.0.72
# Generated traffic, so that transactions keep coming while neither run is there.
start_emulator "$emu" "$work" --ip "$reader" --server "$server" --rate 40 --seed 11 \
    --state-file "$work/state"
export ZELKOR_READER_PORT="$emu_port"

# The number of transactions the reader holds, from its state report.
held() {
    rm -f "$work/state"
    kill -USR1 "$emu_pid"
    for _ in $(seq 1 100); do
        [[ -s "$work/state" ]] && break
        sleep 0.02
    done
    sed -n 's/^held=//p' "$work/state"
}

# The first run: "Reader ON" and a few generated ones, then it ends.
until [[ "$(held)" -ge 4 ]]; do sleep 0.05; done
"$lister" "$reader" "$server" 3 >"$work/first"
# The second run starts while transactions wait: at least two more than the first run saw.
until [[ "$(held)" -ge 3 ]]; do sleep 0.05; done
"$lister" "$reader" "$server" 1000 >"$work/second"

cat "$work/first" "$work/second" | cut -d' ' -f1 >"$work/numbers"
echo "first run: $(tr '\n' ' ' <"$work/first" | cut -c1-200)"
echo "second run: $(wc -l <"$work/second") listed, from $(head -n1 "$work/second")"
[[ "$(wc -l <"$work/first")" -eq 3 ]] || { echo "the first run listed no 3" >&2; exit 1; }
[[ "$(wc -l <"$work/second")" -ge 2 ]] || { echo "the second run found nothing waiting" >&2; exit 1; }
expected="$(seq 1 "$(wc -l <"$work/numbers")")"
if [[ "$(cat "$work/numbers")" != "$expected" ]]; then
    echo "listed over both runs (expected 1, 2, 3 ... each once):" >&2
    tr '\n' ' ' <"$work/numbers" >&2
    echo >&2
    exit 1
fi
echo "every transaction listed once over both runs"
