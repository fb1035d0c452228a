# Sourced by the Windows tests: runs a Windows program under wine, in the kit's own prefix and
# through wine's own loader for the kit (WINELOADER: ZELKOR_WINE32_LOADER or ZELKOR_WINE64_LOADER
# of scripts/lib/zelkor.bash, which it sources too), without wine's debug output. Every test here
# uses ZELKOR_WINE_ADDRESS for both ends and tells the readers apart by port.
source "$(dirname "${BASH_SOURCE[0]}")/../../scripts/lib/zelkor.bash"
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

# make_kit_msi BUILD_DIR KIT WORK: makes the kit's MSI as cpack does, in WORK (made when missing),
# and sets KIT_MSI.
make_kit_msi() {
    local build="$1" kit="$2" work="$3"
    mkdir -p "$work"
    (cd "$work" && cpack -G External --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1) ||
        { cat "$work/cpack.log" >&2; fail "cpack -G External failed"; }
    KIT_MSI="$(find "$work" -maxdepth 1 -name "zelkor-*-$kit.msi")"
    [ -n "$KIT_MSI" ] || fail "no zelkor-*-$kit.msi made: $(ls "$work")"
}
