#!/usr/bin/env bash
# The kit's prefix's wineserver, one for the whole suite (a CTest fixture around the tests that
# run wine).
#   wine-server.sh start   waits for any server of the prefix to end, then starts one that
#                          stays when its last client ends
#   wine-server.sh stop    ends that server and waits until it has
# Left to itself, a server begins to shut down a few seconds after its last client ends, and a
# client that connects in that moment loses it ("wine client error:0: recvmsg: Connection reset
# by peer"): with tests starting and ending wine side by side, that moment comes by chance. A
# persistent server never begins to shut down, so no client can meet it closing.
# WINEPREFIX and WINELOADER as for the tests (wine.bash); the server is the one beside the loader.
set -euo pipefail
: "${WINEPREFIX:?WINEPREFIX must name the wine prefix of the kit}"
: "${WINELOADER:?WINELOADER must name the wine loader of the kit}"
wineserver="$(dirname "$WINELOADER")/wineserver"
# The server keeps the standard error it was started with: a file, so that CTest does not wait
# for the test's output to close while the server runs.
log="$WINEPREFIX/../wineserver.log"
# An earlier server of the prefix (wineboot's, or a program's run by hand) ends by itself within
# seconds of its last client; one that does not is a persistent one left by an interrupted run.
patience=60

case "${1:-}" in
start)
    [ -f "$WINEPREFIX/system.reg" ] || {
        echo "FAILED: no wine prefix at $WINEPREFIX (scripts/test-windows makes it)" >&2
        exit 1
    }
    if ! timeout "$patience" "$wineserver" --wait; then
        echo "FAILED: a wineserver of $WINEPREFIX is still running after $patience s; a run cut" \
            "short leaves its persistent one: end it with WINEPREFIX=$WINEPREFIX $wineserver -k" >&2
        exit 1
    fi
    status=0
    "$wineserver" --persistent 2>"$log" || status=$?
    if [ "$status" -ne 0 ]; then
        echo "FAILED: wineserver --persistent ended with $status: $(cat "$log")" >&2
        exit 1
    fi
    echo "wineserver of $WINEPREFIX started, persistent"
    ;;
stop)
    # wine's own way to end the server of WINEPREFIX: the process that holds the prefix's server
    # lock, the one started above, is asked to end, then killed if it does not.
    "$wineserver" --kill
    "$wineserver" --wait
    echo "wineserver of $WINEPREFIX ended"
    ;;
*)
    echo "usage: wine-server.sh start|stop" >&2
    exit 64
    ;;
esac
