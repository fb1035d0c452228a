#!/usr/bin/env bash
# Two runs of a program one after the other against one emulated reader, the second starting
# while transactions wait in the reader: every transaction is listed once over both runs, in
# order, with none skipped. Loopback only.
#   run-after-run.sh ZELKOR-EMU LIST-TRANSACTIONS
set -euo pipefail
ZELKOR_EMU="$1"
lister="$2"
source "$(dirname "$0")/../../scripts/lib/zelkor.bash"
work="$(mktemp -d)"
EMU_DIR="$work"
trap 'stop_emulator; rm -rf "$work"' EXIT

reader=127.0.0.196
server="$ZELKOR_SERVER_ADDRESS"
# Generated traffic, so that transactions keep coming while neither run is there.
start_emulator --ip "$reader" --server "$server" --rate 40 --seed 11

# The number of transactions the reader holds, from its state report.
held() {
    read_emulator_state
    echo "${EMU[held]}"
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
[[ "$(wc -l <"$work/first")" -eq 3 ]] || fail "the first run listed no 3"
[[ "$(wc -l <"$work/second")" -ge 2 ]] || fail "the second run found nothing waiting"
expected="$(seq 1 "$(wc -l <"$work/numbers")")"
if [[ "$(cat "$work/numbers")" != "$expected" ]]; then
    echo "listed over both runs (expected 1, 2, 3 ... each once):" >&2
    tr '\n' ' ' <"$work/numbers" >&2
    echo >&2
    exit 1
fi
echo "every transaction listed once over both runs"
