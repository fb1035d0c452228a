#!/usr/bin/env bash
# The harness's window search while other windows come and go, as the warning goes when the
# wizard opens: a search that meets a window going away must neither give up the wait nor call a
# window that is there gone.
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xharness.bash"

command -v xmessage >/dev/null || fail "xmessage is missing (package x11-utils)"
start_xvfb 800x600x24

# Three streams of short-lived windows, each shown for a moment and then ended.
churn() {
    local pid
    while :; do
        xmessage -title churn "comes and goes" 2>/dev/null &
        pid=$!
        sleep 0.15
        kill "$pid" 2>/dev/null || true
        wait "$pid" 2>/dev/null || true
    done
}
for _ in 1 2 3; do
    spawn churn.log churn
done
await_window 15 churn

# The window waited for comes after a few seconds of churn.
spawn late.log bash -c 'sleep 3; exec xmessage -title late "the window waited for"'
await_window 30 late
note "found the late window: $WINDOW"

# Asked again and again while the churn goes on, it is there every time.
for ((i = 0; i < 100; i++)); do
    ! window_gone late || fail "the late window was called gone at question $((i + 1))"
done
window_gone "no such window" || fail "a window that never came was found"
note "done: 100 questions answered while windows came and went"
