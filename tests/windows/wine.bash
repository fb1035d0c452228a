# Sourced by the Windows tests: runs a Windows program under wine, in the kit's own prefix and
# through wine's own loader for the kit (WINELOADER: /usr/lib/wine/wine for win32,
# /usr/lib/wine/wine64 for win64; never Debian's /usr/bin/wine wrapper, which picks wine32
# whenever it is installed), without wine's debug output.
# wine binds a loopback address that no interface holds to 0.0.0.0, so its datagrams leave from
# 127.0.0.1: every test here uses 127.0.0.1 for both ends and tells the readers apart by port.
: "${WINEPREFIX:?WINEPREFIX must name the kit's wine prefix}"
: "${WINEARCH:?WINEARCH must name the kit: win32 or win64}"
: "${WINELOADER:?WINELOADER must name wine's loader for the kit}"
export WINEDEBUG=-all
# A program under wine on a loaded machine may answer later than the library's usual three tries
# of 300 ms: the calls of these tests get ten tries of a second, so a slow answer still counts.
export ZELKOR_TRIES=10 ZELKOR_TRY_MS=1000
wine_command="$WINELOADER"
run_wine() {
    "$wine_command" "$@"
}
fail() {
    echo "FAILED: $*" >&2
    exit 1
}
