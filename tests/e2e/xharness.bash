# Sourced by the end-to-end tests, the install test and the start-up benchmark: an X server of
# our own on a free display, the reader emulator on loopback, the program, and the cleanup of
# every process started here, on success, on failure and on a signal.
#
# Every address used is on 127.0.0.0/8. The emulator takes a free port, which reaches the
# library through ZELKOR_READER_PORT, so tests may run side by side.

set -euo pipefail
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/zelkor.bash"

HARNESS_TMP="$(mktemp -d "${TMPDIR:-/tmp}/zelkor-e2e.XXXXXX")"
# start_emulator's state file and output go with the other logs.
EMU_DIR="$HARNESS_TMP"
HARNESS_PIDS=()
# Qt wants a private runtime directory; one inside our own keeps the runs apart.
export XDG_RUNTIME_DIR="$HARNESS_TMP/runtime"
mkdir -m 0700 "$XDG_RUNTIME_DIR"

harness_stop_pid() {
    local pid="$1" i
    kill -0 "$pid" 2>/dev/null || { wait "$pid" 2>/dev/null || true; return 0; }
    kill -TERM "$pid" 2>/dev/null || true
    for ((i = 0; i < 50; i++)); do
        kill -0 "$pid" 2>/dev/null || break
        sleep 0.1
    done
    kill -KILL "$pid" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
}

harness_cleanup() {
    local status=$? i
    trap - EXIT
    for ((i = ${#HARNESS_PIDS[@]} - 1; i >= 0; i--)); do
        harness_stop_pid "${HARNESS_PIDS[i]}"
    done
    stop_emulator
    if [ "$status" -ne 0 ]; then
        harness_dump_logs
    fi
    rm -rf "$HARNESS_TMP"
    exit "$status"
}
trap harness_cleanup EXIT
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM

harness_dump_logs() {
    local log
    for log in "$HARNESS_TMP"/*.log "$HARNESS_TMP"/*.out "$HARNESS_TMP"/*.state; do
        [ -s "$log" ] || continue
        echo "---- $(basename "$log")" >&2
        tail -n 30 "$log" >&2
    done
}

# Under LeakSanitizer, programs on a real X server get the desktop libraries' suppressions on top
# of those the run names (LSan takes a single suppressions file).
if [ -n "${LSAN_OPTIONS:-}${ASAN_OPTIONS:-}" ]; then
    harness_lsan_rest=""
    harness_lsan_given=""
    IFS=: read -r -a harness_lsan_options <<<"${LSAN_OPTIONS:-}"
    for harness_option in "${harness_lsan_options[@]}"; do
        case "$harness_option" in
        suppressions=*) harness_lsan_given="${harness_option#suppressions=}" ;;
        ?*) harness_lsan_rest+=":$harness_option" ;;
        esac
    done
    {
        [ -z "$harness_lsan_given" ] || cat "$harness_lsan_given"
        cat "$(dirname "${BASH_SOURCE[0]}")/lsan-desktop.supp"
    } >"$HARNESS_TMP/lsan.supp"
    export LSAN_OPTIONS="suppressions=$HARNESS_TMP/lsan.supp$harness_lsan_rest"
fi

# wait_for SECONDS WHAT COMMAND...: runs COMMAND every 0.1 s until it succeeds; fails the test
# with WHAT when it has not within SECONDS.
wait_for() {
    local seconds="$1" what="$2"
    shift 2
    local deadline=$((SECONDS + seconds))
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "gave up after ${seconds}s waiting for $what"
        sleep 0.1
    done
}

# Runs a command in the background and records it for the cleanup; its id lands in LAST_PID.
spawn() {
    local log="$1"
    shift
    "$@" >"$HARNESS_TMP/$log" 2>&1 &
    LAST_PID=$!
    HARNESS_PIDS+=("$LAST_PID")
}

# An X server on the first free display; sets DISPLAY.
start_xvfb() {
    local screen="${1:-1280x1024x24}"
    command -v Xvfb >/dev/null || fail "Xvfb is missing (package xvfb)"
    local number="$HARNESS_TMP/display"
    Xvfb -displayfd 3 -screen 0 "$screen" -dpi 96 -nolisten tcp -noreset \
        3>"$number" >"$HARNESS_TMP/xvfb.log" 2>&1 &
    HARNESS_PIDS+=("$!")
    XVFB_PID=$!
    wait_for 15 "the X server" test -s "$number"
    DISPLAY=":$(head -n 1 "$number")"
    export DISPLAY
    unset WAYLAND_DISPLAY
}

# A small window manager (openbox) in our X server, as a desktop has: title bars with the close
# box. Its settings and caches stay in our own directory. Waits until it manages the screen.
start_window_manager() {
    command -v openbox >/dev/null || fail "openbox is missing (package openbox)"
    spawn openbox.log env XDG_CONFIG_HOME="$HARNESS_TMP/config" XDG_CACHE_HOME="$HARNESS_TMP/cache" \
        openbox --sm-disable
    wait_for 15 "the window manager" window_manager_running
}
window_manager_running() {
    local root
    root="$(xprop -root _NET_SUPPORTING_WM_CHECK 2>/dev/null)" || return 1
    [[ "$root" == *"window id"* ]]
}

# frame_extents WINDOW: the window manager's frame around the window, in FRAME_LEFT,
# FRAME_RIGHT, FRAME_TOP (the title bar with its border) and FRAME_BOTTOM; 0 without a frame.
frame_extents() {
    local extents
    extents="$(xprop -id "$1" _NET_FRAME_EXTENTS 2>/dev/null | sed -n 's/.* = //p' | tr -d ' ')"
    IFS=, read -r FRAME_LEFT FRAME_RIGHT FRAME_TOP FRAME_BOTTOM <<<"${extents:-0,0,0,0}"
}

# title_bar WINDOW: the window manager has framed the window with a title bar. It does so some
# time after the window appears, so wait for it: wait_for SECONDS WHAT title_bar WINDOW.
title_bar() {
    frame_extents "$1"
    [ "$FRAME_TOP" -gt "$FRAME_BOTTOM" ]
}

# The emulator: start_emulator, read_emulator_state and EMU[key] of scripts/lib/zelkor.bash.
emulator_has() { # KEY OP NUMBER, OP as for test(1): -ge, -eq, ...
    read_emulator_state
    [ "${EMU[$1]:-}" != "" ] && [ "${EMU[$1]}" "$2" "$3" ]
}

# await_emulator SECONDS KEY OP NUMBER
await_emulator() {
    wait_for "$1" "the emulator's $2 $3 $4" emulator_has "$2" "$3" "$4"
}

# The emulator's clock in seconds since the epoch, reading its local time as UTC.
emulator_clock_seconds() {
    read_emulator_state
    date -u -d "${EMU[clock]}" +%s
}

# visible_windows TITLE: the ids of the visible windows with exactly that title, one a line.
# xdotool's search ends with an X error (BadWindow) when a window goes while the search walks the
# tree, as the warning does when it closes; such a search tells nothing and is made again.
visible_windows() {
    local found tries
    for ((tries = 0; tries < 50; tries++)); do
        found="$(xdotool search --onlyvisible --name "^$1\$" 2>"$HARNESS_TMP/xdotool.err")" || true
        grep -qs '^X Error' "$HARNESS_TMP/xdotool.err" || break
    done
    printf '%s' "$found"
}

# await_window SECONDS TITLE: the id of the visible window with exactly that title, in WINDOW.
await_window() {
    local deadline=$((SECONDS + $1))
    WINDOW="$(visible_windows "$2")"
    until [ -n "$WINDOW" ]; do
        [ "$SECONDS" -lt "$deadline" ] || fail "no window \"$2\" within $1 s"
        sleep 0.1
        WINDOW="$(visible_windows "$2")"
    done
    WINDOW="${WINDOW%%$'\n'*}"
}

window_gone() { [ -z "$(visible_windows "$1")" ]; }

# Geometry of WINDOW in WIN_X, WIN_Y, WIN_W, WIN_H.
window_geometry() {
    eval "$(xdotool getwindowgeometry --shell "$1" | sed -n 's/^\([XY]\|WIDTH\|HEIGHT\)=/G_&/p')"
    WIN_X=$G_X WIN_Y=$G_Y WIN_W=$G_WIDTH WIN_H=$G_HEIGHT
}

# await_exit SECONDS PID: waits for the process to end and leaves its exit status in EXIT_STATUS.
await_exit() {
    wait_for "$1" "process $2 to end" process_ended "$2"
    EXIT_STATUS=0
    wait "$2" || EXIT_STATUS=$?
}
process_ended() { ! kill -0 "$1" 2>/dev/null || [ "$(ps -o stat= -p "$1" | cut -c1)" = Z ]; }

# warns_and_ends_on_esc LOG PROGRAM: the wizard at PROGRAM, started on the X server (start_xvfb),
# shows its warning dialog as its own window, and Esc ends it; its exit status in EXIT_STATUS.
warns_and_ends_on_esc() {
    spawn "$1" env QT_QPA_PLATFORM=xcb "$2"
    local program=$LAST_PID
    await_window 30 Warning
    [ "$(xdotool getwindowpid "$WINDOW")" = "$program" ] ||
        fail "the warning dialog does not belong to $2"
    xdotool windowfocus --sync "$WINDOW"
    xdotool key Escape
    await_exit 20 "$program"
}

# screenshot WINDOW FILE: the window as it is on the screen, as PNG.
screenshot() {
    import -window "$1" "png:$2"
}
