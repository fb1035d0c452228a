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

# unpack_kit_zip BUILD_DIR KIT WORK: makes the kit's ZIP as cpack does, unpacks it into WORK and
# sets KIT_ZIP and KIT_TOP (the unpacked top folder).
unpack_kit_zip() {
    local build="$1" kit="$2" work="$3"
    (cd "$work" && cpack -G ZIP --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1) ||
        { cat "$work/cpack.log" >&2; fail "cpack -G ZIP failed"; }
    KIT_ZIP="$(find "$work" -maxdepth 1 -name "zelkor-*-$kit.zip")"
    [ -n "$KIT_ZIP" ] || fail "no zelkor-*-$kit.zip made: $(ls "$work")"
    mkdir "$work/unpacked"
    (cd "$work/unpacked" && cmake -E tar xf "$KIT_ZIP")
    KIT_TOP="$(find "$work/unpacked" -mindepth 1 -maxdepth 1 -type d)"
}
