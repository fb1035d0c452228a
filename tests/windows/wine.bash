# Sourced by the Windows tests: runs a Windows program under wine in the win32 prefix of the
# build folder, without wine's debug output.
# wine binds a loopback address that no interface holds to 0.0.0.0, so its datagrams leave from
# 127.0.0.1: every test here uses 127.0.0.1 for both ends and tells the readers apart by port.
: "${WINEPREFIX:?WINEPREFIX must name the win32 prefix of the build folder}"
export WINEARCH=win32 WINEDEBUG=-all
wine_command="$(command -v wine || command -v wine-stable)"
run_wine() {
    "$wine_command" "$@"
}
fail() {
    echo "FAILED: $*" >&2
    exit 1
}
