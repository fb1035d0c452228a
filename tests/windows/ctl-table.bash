# Sourced by the Windows tests after wine.bash: zelkor-ctl's command table against one emulated
# reader on ZELKOR_WINE_ADDRESS, the same cases whichever side runs under wine. The caller defines
#   ctl ARGS...           runs the command line against the reader (ZELKOR_READER_PORT set)
#   ctl_in_background ARGS...   the same in the background, its output in $work/follow.out
#   report_state          asks the emulator to write its state file (or nothing, where it
#                         writes it by itself)
#   file_setting PATH     PATH as the command line's side names it (wine: drive Z:)
# and sets EMU_PORT, state_file and work.

# The reader the table expects, as zelkor-emu's arguments.
table_reader=(--ip "$ZELKOR_WINE_ADDRESS" --server "$ZELKOR_WINE_ADDRESS" --rate 0 --version "Table reader 2.1"
    --serial 1011121314152A000000000000000000)

tab=$'\t'
# Arguments | exit status | standard output, exactly (\n between lines); one case a line.
ctl_cases=(
    "info|0|version: Table reader 2.1\nserial: 2A29-13-121110"
    "--json info|0|{\"serial\":\"2A29-13-121110\",\"version\":\"Table reader 2.1\"}"
    "settings|0|channel  active  memtime  dumping\n1        1       30       0\n2        1       30       0"
    "--json settings|0|{\"channels\":[{\"active\":1,\"channel\":1,\"dumping\":0,\"memtime\":30},{\"active\":1,\"channel\":2,\"dumping\":0,\"memtime\":30}]}"
    "configure --channel 2 --active 0 --dumping 9|0|channel  active  memtime  dumping\n2        0       30       9"
    "set-clock --at 2024-03-15_14:05:09|0|clock set: 2024-03-15 14:05:09"
    "--json set-clock --at 2024-03-15_14:05:09|0|{\"clock\":\"2024-03-15T14:05:09\"}"
    "audit|0|AUDIT"
    "--json audit|0|"
    "clear|0|IGNORE"
)
# Usage errors: status 64, nothing printed and nothing sent.
usage_cases=("configure --channel 3" "configure --channel 1 --dumping 256" "bogus" "info --reader")

# Waits up to 20 s for the emulator's state file to hold KEY=VALUE.
expect_state() {
    local key="$1" value="$2"
    report_state
    for _ in $(seq 1 200); do
        read_state_file "$state_file" && [ "${EMU[$key]:-}" = "$value" ] && return 0
        sleep 0.1
    done
    fail "the reader's $key is not $value: ${EMU[$key]:-}"
}

run_ctl_table() {
    local case args status expected out code
    for case in "${ctl_cases[@]}"; do
        IFS='|' read -r args status expected <<<"$case"
        # An underscore in a case stands for a blank inside one argument.
        local argv=()
        read -r -a argv <<<"$args"
        argv=("${argv[@]//_/ }")
        code=0
        out="$(ZELKOR_READER_PORT="$EMU_PORT" ctl "${argv[@]}" 2>"$work/err" | tr -d '\r')" || code=$?
        [ "$code" -eq "$status" ] || fail "'$args' ended with $code, not $status: $(cat "$work/err")"
        case "$expected" in
        IGNORE) ;;
        AUDIT)
            # The reader's own first event, once; the time is when the emulator started.
            [[ "$out" =~ ^0${tab}[0-9]{2}-[0-9]{2}-[0-9]{2}\ [0-9:]{8}${tab}${tab}Reader\ ON$ ]] ||
                fail "'$args' printed: $out"
            ;;
        *)
            [ "$out" == "$(printf '%b' "$expected")" ] || fail "'$args' printed: $out"
            ;;
        esac
        echo "ok: $args -> $code"
    done
    expect_state active2 0
    expect_state dumping2 9
    expect_state clears 1

    # Nothing sent: the library, the only way to the reader, is not even called (its trace stays
    # empty), whatever the machine's load.
    for args in "${usage_cases[@]}"; do
        code=0
        rm -f "$work/usage.trace"
        out="$(ZELKOR_TRACE="$(file_setting "$work/usage.trace")" ZELKOR_READER_PORT="$EMU_PORT" \
            ctl $args 2>"$work/err")" || code=$?
        [ "$code" -eq 64 ] && [ -z "$out" ] || fail "'$args' ended with $code, printing: $out"
        grep -q "zelkor-ctl: " "$work/err" || fail "'$args' told nothing: $(cat "$work/err")"
        [ ! -s "$work/usage.trace" ] || fail "'$args' called the library: $(cat "$work/usage.trace")"
    done
    echo "ok: usage errors -> 64, nothing sent"

    # A port where no one listens: the refusal the system reports is no answer (4), within the
    # library's own tries.
    code=0
    ZELKOR_TRIES="" ZELKOR_TRY_MS="" ZELKOR_READER_PORT=1 ctl info >/dev/null 2>"$work/err" || code=$?
    [ "$code" -eq 4 ] || fail "a port where no one listens ended with $code, not 4: $(cat "$work/err")"
    grep -q "DllStart: Exchange timeout" "$work/err" || fail "no timeout told: $(cat "$work/err")"
    echo "ok: no one listening -> 4"
}

# Ctrl+C (SIGINT) in the middle of audit --follow against a reader with steady traffic (started
# by the caller for this alone): the call under way ends, the library is stopped in order (the
# call trace ends with DllStop, which a program cut short never makes) and the reader counts
# exactly the lines printed as handed over. wine ends a program cut short with status 0 too, so
# the status alone tells nothing.
follow_reader=(--ip "$ZELKOR_WINE_ADDRESS" --server "$ZELKOR_WINE_ADDRESS" --rate 40)
run_follow_stop() {
    rm -f "$state_file"
    # $! names the last job this shell started; ctl_in_background must have started one.
    local before="${!:-}"
    ZELKOR_TRACE="$(file_setting "$work/trace")" ZELKOR_READER_PORT="$EMU_PORT" \
        ctl_in_background audit --follow
    local pid="${!:-}"
    [[ "$pid" =~ ^[1-9][0-9]*$ && "$pid" != "$before" ]] ||
        fail "audit --follow was not started in the background"
    # Some transactions handed over first (the reader makes 40 a second), however slow the start.
    local handed=0
    for _ in $(seq 1 600); do
        kill -0 "$pid" 2>/dev/null || fail "audit --follow ended by itself: $(cat "$work/follow.out")"
        report_state
        handed=0
        ! read_state_file "$state_file" || handed="${EMU[handed_over]:-0}"
        [ "${handed:-0}" -lt 2 ] || break
        sleep 0.1
    done
    [ "${handed:-0}" -ge 2 ] || fail "audit --follow fetched nothing in 60 s: $(cat "$work/follow.out")"
    kill -INT "$pid"
    local code=0
    for _ in $(seq 1 300); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -0 "$pid" 2>/dev/null && { kill -KILL "$pid"; fail "audit --follow did not end on Ctrl+C"; }
    wait "$pid" || code=$?
    [ "$code" -eq 0 ] || fail "audit --follow ended with $code on Ctrl+C: $(cat "$work/follow.out")"
    local lines last_call
    lines="$(grep -c . "$work/follow.out" || true)"
    last_call="$(tail -n 1 "$work/trace")"
    [[ "$last_call" == *"libZelkor DllStop() -> 0 OK"* ]] ||
        fail "the library was not stopped in order: $(tail -n 2 "$work/trace")"
    expect_state handed_over "$lines"
    echo "ok: Ctrl+C during audit --follow -> 0, $lines transactions listed and acknowledged"
}

# The hooks above for zelkor-ctl.exe under wine against the Linux emulator, which writes its state
# when told by SIGUSR1, and the table run with them.
#   run_exe_table_against_linux_emulator ZELKOR-CTL.EXE
run_exe_table_against_linux_emulator() {
    ctl_exe="$1"
    address="$ZELKOR_WINE_ADDRESS"
    ctl() { run_wine "$ctl_exe" --reader "$address" --host "$address" "$@"; }
    file_setting() { echo "Z:${1//\//\\}"; }
    report_state() {
        [[ "$EMU_PID" =~ ^[1-9][0-9]*$ ]] || fail "no emulator running to report its state"
        kill -USR1 "$EMU_PID"
    }
    start_emulator "${table_reader[@]}"
    state_file="$EMU_STATE"
    run_ctl_table
}
