# Sourced by the hardening scripts: starts zelkor-emu on loopback and stops it on exit.
#   start_emulator ZELKOR-EMU WORKDIR ARGS...   sets emu_pid and emu_port
emu_pid=""
emu_port=""
stop_emulator() {
    if [[ "$emu_pid" =~ ^[1-9][0-9]*$ ]]; then
        kill "$emu_pid" 2>/dev/null || true
        wait "$emu_pid" 2>/dev/null || true
        emu_pid=""
    fi
}
start_emulator() {
    local emu="$1" work="$2"
    shift 2
    # Emptied here: the background job opens it only once it runs, maybe after the first look
    # for its line, which must not find an earlier emulator's.
    : >"$work/emu.out"
    "$emu" --port 0 "$@" >"$work/emu.out" 2>&1 &
    emu_pid=$!
    emu_port=""
    for _ in $(seq 1 200); do
        emu_port="$(sed -n 's/^zelkor-emu ready: reader [0-9.]* port \([0-9]*\),.*/\1/p' "$work/emu.out")"
        [[ -n "$emu_port" ]] && return 0
        kill -0 "$emu_pid" || break
        sleep 0.05
    done
    cat "$work/emu.out" >&2
    echo "the emulator did not get ready" >&2
    return 1
}
