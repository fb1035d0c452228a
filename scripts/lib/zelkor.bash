# What the scripts, the shell tests and the benchmarks share. Sourced by a path relative to the
# file that sources it, e.g. from scripts/:
#   source "$(dirname "$0")/lib/zelkor.bash"
# and from tests/<folder>/:
#   source "$(dirname "$0")/../../scripts/lib/zelkor.bash"
# Sourcing it defines functions and constants and runs nothing else.
# shellcheck disable=SC2034 # the constants and EMU are for the files that source this one

# ---- addresses and programs ----

# The emulated reader and the host it answers, zelkor-emu's own defaults; every address used is
# on 127.0.0.0/8.
ZELKOR_READER_ADDRESS=127.0.0.199
ZELKOR_SERVER_ADDRESS=127.0.0.72
# wine binds a loopback address that no interface holds to 0.0.0.0, so its datagrams leave from
# 127.0.0.1: where wine runs one end, both ends use this one and the readers differ by port.
ZELKOR_WINE_ADDRESS=127.0.0.1
# wine's own loaders for each kit, never Debian's /usr/bin/wine wrapper, which picks wine32
# whenever it is installed.
ZELKOR_WINE32_LOADER=/usr/lib/wine/wine
ZELKOR_WINE64_LOADER=/usr/lib/wine/wine64

# ---- messages ----

# fail MESSAGE...: says what failed, naming the script, and ends it with status 1.
fail() {
    echo "$(basename "$0"): FAILED: $*" >&2
    exit 1
}

# note MESSAGE...: a line of progress, with the seconds since the script started.
note() { echo "$(basename "$0") [${SECONDS}s]: $*"; }

# ---- the emulator ----

# ready_port FIFO [SECONDS]: the port a program writes to FIFO through zelkor-emu's --ready-fd,
# within SECONDS (default 30); fails (status 1, nothing printed) when the program ends or gives a
# line that is no port first. The FIFO must have a writer started (in the background) already.
ready_port() {
    local port=""
    read -r -t "${2:-30}" port <"$1" || true
    [[ "$port" =~ ^[1-9][0-9]{0,4}$ ]] || return 1
    echo "$port"
}

# start_emulator FLAG...: "$ZELKOR_EMU" on loopback, on a free port unless FLAG names one, with
# its state file and its output in EMU_DIR (a folder of the caller's, made when it does not
# exist); returns once it listens. Sets EMU_PID, EMU_PORT and EMU_STATE, and exports
# ZELKOR_READER_PORT. One emulator at a time: a second start stops the first; stop_emulator ends
# it.
EMU_PID=""
EMU_PORT=""
start_emulator() {
    stop_emulator
    : "${ZELKOR_EMU:?ZELKOR_EMU must name zelkor-emu}" "${EMU_DIR:?EMU_DIR must name a folder}"
    mkdir -p "$EMU_DIR"
    EMU_STATE="$EMU_DIR/emulator.state"
    local ready="$EMU_DIR/emulator.ready"
    rm -f "$ready" "$EMU_STATE"
    mkfifo "$ready"
    "$ZELKOR_EMU" --port 0 --state-file "$EMU_STATE" --ready-fd 3 "$@" \
        3>"$ready" >"$EMU_DIR/emulator.out" 2>&1 &
    EMU_PID=$!
    EMU_PORT="$(ready_port "$ready")" || EMU_PORT=""
    rm -f "$ready"
    if [ -z "$EMU_PORT" ]; then
        cat "$EMU_DIR/emulator.out" >&2
        fail "the emulator did not get ready"
    fi
    export ZELKOR_READER_PORT="$EMU_PORT"
}

# stop_emulator: ends the emulator start_emulator started (SIGTERM), if it runs, and reaps it.
stop_emulator() {
    if [[ "$EMU_PID" =~ ^[1-9][0-9]*$ ]]; then
        kill "$EMU_PID" 2>/dev/null || true
        wait "$EMU_PID" 2>/dev/null || true
    fi
    EMU_PID=""
}

# read_state_file FILE: the emulator's state file into EMU[key]; false when there is none.
declare -gA EMU=()
read_state_file() {
    EMU=()
    [ -s "$1" ] || return 1
    local key value
    while IFS='=' read -r key value; do
        [ -z "$key" ] || EMU[$key]="$value"
    done <"$1"
}

# read_emulator_state [SECONDS]: asks the running emulator for its state report (SIGUSR1) and
# reads it into EMU[key]; fails when none comes within SECONDS (default 20).
read_emulator_state() {
    rm -f "$EMU_STATE"
    if ! [[ "$EMU_PID" =~ ^[1-9][0-9]*$ ]] || ! kill -USR1 "$EMU_PID" 2>/dev/null; then
        fail "the emulator is not running"
    fi
    local deadline=$((SECONDS + ${1:-20}))
    # The report is written aside and renamed into place: once there, it is whole.
    until read_state_file "$EMU_STATE"; do
        [ "$SECONDS" -lt "$deadline" ] || fail "the emulator wrote no state report"
        sleep 0.02
    done
}

# ---- the host ----

# zelkor_host_kind: sets and exports ZELKOR_RUNS_32BIT, yes or no, the one answer of a whole run
# to "can this host run 32-bit programs (and so wine32)?", and ZELKOR_NO_32BIT_REASON beside a
# no. A value already set (by scripts/test-all, once for all) is taken as it is; anything but
# yes or no is refused (exit 64). Without one, scripts/host-runs-32bit is asked, and a probe that
# cannot tell ends the script (exit 2).
zelkor_host_kind() {
    case "${ZELKOR_RUNS_32BIT:-}" in
    yes | no) ;;
    "")
        local answer status=0
        answer="$("$(dirname "${BASH_SOURCE[0]}")/../host-runs-32bit")" || status=$?
        case "$status" in
        0) ZELKOR_RUNS_32BIT=yes ;;
        1)
            ZELKOR_RUNS_32BIT=no
            ZELKOR_NO_32BIT_REASON="${answer#no: }"
            ;;
        *) exit 2 ;;
        esac
        ;;
    *)
        echo "ZELKOR_RUNS_32BIT is yes or no, not \"$ZELKOR_RUNS_32BIT\"" >&2
        exit 64
        ;;
    esac
    export ZELKOR_RUNS_32BIT ZELKOR_NO_32BIT_REASON="${ZELKOR_NO_32BIT_REASON:-}"
}

# as_root COMMAND...: runs the command as root, through sudo unless this is root already.
as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

# install_packages PACKAGE...: installs with apt-get those of the Debian packages this machine
# lacks, adding the i386 architecture first when one of them is an :i386 package.
install_packages() {
    local missing=() pkg
    for pkg in "$@"; do
        [ "$(dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null)" = "install ok installed" ] ||
            missing+=("$pkg")
    done
    [ ${#missing[@]} -gt 0 ] || return 0
    export DEBIAN_FRONTEND=noninteractive
    if [[ " ${missing[*]} " == *:i386* ]] && [[ "$(dpkg --print-foreign-architectures)" != *i386* ]]; then
        as_root dpkg --add-architecture i386
    fi
    as_root apt-get update
    as_root apt-get install -y --no-install-recommends "${missing[@]}"
}
