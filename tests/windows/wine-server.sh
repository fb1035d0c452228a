#!/usr/bin/env bash
# The kit's prefix's wineserver, one for the whole suite (a CTest fixture around the tests that
# run wine).
#   wine-server.sh start   waits for any server of the prefix to end, then starts one that
#                          stays when its last client ends
#   wine-server.sh stop    fails unless that same server is still running, then ends it and waits
#                          until it has
# Left to itself, a server begins to shut down a few seconds after its last client ends, and a
# client that connects in that moment loses it ("wine client error:0: recvmsg: Connection reset
# by peer"): with tests starting and ending wine side by side, that moment comes by chance. A
# persistent server never begins to shut down, so no client can meet it closing.
# WINEPREFIX and WINELOADER as for the tests (wine.bash); the server is the one beside the loader.
set -euo pipefail
source "$(dirname "$0")/../../scripts/lib/zelkor.bash"
: "${WINEPREFIX:?WINEPREFIX must name the wine prefix of the kit}"
: "${WINELOADER:?WINELOADER must name the wine loader of the kit}"
wineserver="$(dirname "$WINELOADER")/wineserver"
# The server keeps the standard error it was started with: a file, so that CTest does not wait
# for the test's output to close while the server runs.
log="$WINEPREFIX/../wineserver.log"
pid_file="$WINEPREFIX/../wineserver.pid"
# An earlier server of the prefix (wineboot's, or a program's run by hand) ends by itself within
# seconds of its last client; one that does not is a persistent one left by an interrupted run.
patience=60

# The pid of the prefix's running server, or nothing: the wineserver whose folder (its working
# directory) is named after the prefix's device and inode, as wine names it.
server_pid() {
    local folder proc
    folder="/server-$(stat -c %D "$WINEPREFIX")-$(printf %x "$(stat -c %i "$WINEPREFIX")")"
    for proc in /proc/[0-9]*; do
        case "$(readlink "$proc/exe" 2>/dev/null)" in
        */wineserver64 | */wineserver32) ;;
        *) continue ;;
        esac
        if [[ "$(readlink "$proc/cwd" 2>/dev/null)" == *"$folder" ]]; then
            echo "${proc#/proc/}"
            return
        fi
    done
}

case "${1:-}" in
start)
    [ -f "$WINEPREFIX/system.reg" ] ||
        fail "no wine prefix at $WINEPREFIX (scripts/test-windows makes it)"
    rm -f "$pid_file"
    timeout "$patience" "$wineserver" --wait ||
        fail "a wineserver of $WINEPREFIX is still running after $patience s; a run cut short" \
            "leaves its persistent one: end it with WINEPREFIX=$WINEPREFIX $wineserver -k"
    status=0
    echo "wineserver --persistent, $(date '+%F %T')" >>"$log"
    "$wineserver" --persistent 2>>"$log" || status=$?
    [ "$status" -eq 0 ] || fail "wineserver --persistent ended with $status: $(tail -n 20 "$log")"
    # The server goes into its folder a moment after the start has returned.
    pid=""
    for ((i = 0; i < 100; i++)); do
        pid="$(server_pid)"
        [ -z "$pid" ] || break
        sleep 0.1
    done
    [[ "$pid" =~ ^[1-9][0-9]*$ ]] || fail "no wineserver of $WINEPREFIX found within 10 s of its start"
    echo "$pid" >"$pid_file"
    echo "wineserver of $WINEPREFIX started, persistent: pid $pid"
    ;;
stop)
    started="$(cat "$pid_file" 2>/dev/null || true)"
    [[ "$started" =~ ^[1-9][0-9]*$ ]] || fail "no wineserver was started for this run"
    rm -f "$pid_file"
    pid="$(server_pid)"
    [ "$pid" = "$started" ] || fail "the wineserver started for the run (pid $started) did not" \
        "last it: now ${pid:-none}; what it wrote ($log): $(tail -n 20 "$log")"
    # wine's own way to end the prefix's server, the one checked above: asked to end (its registry
    # written), then killed if it does not.
    "$wineserver" --kill
    "$wineserver" --wait
    echo "wineserver of $WINEPREFIX ended: pid $pid"
    ;;
*)
    echo "usage: wine-server.sh start|stop" >&2
    exit 64
    ;;
esac
