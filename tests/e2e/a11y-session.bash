# Sourced before xharness.bash by the tests that read the program as a screen reader does: runs
# the calling script again inside a D-Bus session of its own (dbus-run-session), whose runtime
# directory is private to the run, so the accessibility bus of parallel runs never meet; then
# start_a11y_bus starts that session's accessibility bus, the way a desktop does at login.

if [ -z "${ZELKOR_A11Y_SESSION:-}" ]; then
    command -v dbus-run-session >/dev/null || {
        echo "$(basename "$0"): FAIL: dbus-run-session is missing (package dbus)" >&2
        exit 1
    }
    a11y_runtime="$(mktemp -d "${TMPDIR:-/tmp}/zelkor-a11y.XXXXXX")"
    chmod 0700 "$a11y_runtime"
    a11y_status=0
    # The session's daemon and the services it starts take this runtime directory.
    ZELKOR_A11Y_SESSION=1 XDG_RUNTIME_DIR="$a11y_runtime" \
        dbus-run-session -- bash "$0" "$@" || a11y_status=$?
    rm -rf "$a11y_runtime"
    exit "$a11y_status"
fi

# Starts the session's accessibility bus (at-spi2-core's launcher, which D-Bus starts on the
# first request) and waits until it answers with its address.
start_a11y_bus() {
    [ -x /usr/libexec/at-spi-bus-launcher ] || fail "at-spi-bus-launcher is missing (package at-spi2-core)"
    # The bus and the registry it starts take our X server, not whatever display we inherited.
    dbus-update-activation-environment DISPLAY || fail "the session's activation environment"
    local address="" i
    for ((i = 0; i < 100; i++)); do
        address="$(dbus-send --session --print-reply=literal --reply-timeout=5000 \
            --dest=org.a11y.Bus /org/a11y/bus org.a11y.Bus.GetAddress 2>/dev/null || true)"
        [ -z "$address" ] || break
        sleep 0.1
    done
    [ -n "$address" ] || fail "the accessibility bus did not start"
    note "accessibility bus at $(echo $address)"
}

# What Qt needs to serve its accessibility interfaces over AT-SPI without a screen reader
# running: the X platform and its AT-SPI bridge switched on.
export QT_QPA_PLATFORM=xcb
export QT_LINUX_ACCESSIBILITY_ALWAYS_ON=1

# a11y_wizard_setup PROGRAM EMULATOR: what the scripts that drive the wizard through AT-SPI
# (python3-pyatspi) start from: the two programs in ZELKOR_DEMO and ZELKOR_EMU, the reader's and
# the host's loopback addresses in READER and SERVER, and the library the program was linked
# with, not one from the caller's LD_LIBRARY_PATH. Called after xharness.bash is sourced.
a11y_wizard_setup() {
    ZELKOR_DEMO="$1"
    ZELKOR_EMU="$2"
    READER="$ZELKOR_READER_ADDRESS"
    SERVER="$ZELKOR_SERVER_ADDRESS"
    unset LD_LIBRARY_PATH
    # The walks import their driver from the source tree, which stays as it is.
    export PYTHONDONTWRITEBYTECODE=1
    [ -x /usr/bin/python3 ] && /usr/bin/python3 -c 'import pyatspi' 2>/dev/null ||
        fail "python3-pyatspi is missing"
}

# start_wizard [PREFIX...]: the program (run under PREFIX, e.g. taskset, if given) up to its
# warning, with the keyboard on it; its process id in PROGRAM_PID.
start_wizard() {
    spawn program.log "$@" "$ZELKOR_DEMO"
    PROGRAM_PID=$LAST_PID
    await_window 30 Warning
    xdotool windowfocus --sync "$WINDOW"
}
