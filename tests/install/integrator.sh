#!/usr/bin/env bash
# The library as an integrator gets it: cmake --install into a temporary prefix, then a plain C99
# program built against that tree alone, once through pkg-config and once through
# find_package(Zelkor), each run against the emulator on loopback.
#   integrator.sh BUILD_DIR ZELKOR-EMU [CFLAGS]
# CFLAGS go to both builds of the program (the sanitizers of a sanitized library).
set -euo pipefail
build="$(cd "$1" && pwd)"
ZELKOR_EMU="$2"
extra="${3:-}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/../../scripts/lib/zelkor.bash"
work="$(mktemp -d)"
EMU_DIR="$work"
trap 'stop_emulator; rm -rf "$work"' EXIT
unset LD_LIBRARY_PATH

prefix="$work/prefix"
cmake --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1 || fail "cmake --install failed"
for header in ZelkorDll.h ZelkorReader.h ZelkorResultText.h; do
    [ -f "$prefix/include/zelkor/$header" ] || fail "include/zelkor/$header is not installed"
done

# Through pkg-config, with nothing of the build or source tree on any path.
pc="$(find "$prefix" -name zelkor.pc)"
[ -n "$pc" ] || fail "zelkor.pc is not installed"
export PKG_CONFIG_PATH="$(dirname "$pc")"
cflags="$(pkg-config --cflags zelkor)"
libs="$(pkg-config --libs zelkor)"
libdir="$(pkg-config --variable=libdir zelkor)"
[ -f "$libdir/libZelkor.so" ] || fail "pkg-config's libdir $libdir holds no libZelkor.so"
case "$cflags $libs" in *"$build"* | *"$(cd "$here/../.." && pwd)"*) fail "pkg-config names the build or source tree: $cflags $libs" ;; esac
cc -std=c99 -pedantic-errors -Wall -Wextra -Werror $extra $cflags "$here/Caller.c" \
    -o "$work/caller-pc" $libs -Wl,-rpath,"$libdir" || fail "the C99 program does not build through pkg-config"

# Through the CMake package.
cmake -S "$here/consumer" -B "$work/consumer" -DCMAKE_PREFIX_PATH="$prefix" \
    -DCMAKE_BUILD_RPATH="$libdir" -DCMAKE_C_FLAGS="$extra" -DCMAKE_EXE_LINKER_FLAGS="$extra" >"$work/consumer.log" 2>&1 ||
    { cat "$work/consumer.log" >&2; fail "find_package(Zelkor) failed"; }
cmake --build "$work/consumer" >>"$work/consumer.log" 2>&1 ||
    { cat "$work/consumer.log" >&2; fail "the program does not build against Zelkor::Zelkor"; }

reader=127.0.0.186
host="$ZELKOR_SERVER_ADDRESS"
for caller in "$work/caller-pc" "$work/consumer/caller"; do
    # ldd's whole output first: grep -q in a pipe may end ldd early, which pipefail counts.
    libraries="$(ldd "$caller")"
    grep -q "libZelkor.so.* => $libdir/" <<<"$libraries" || fail "$caller does not load the installed library: $libraries"
    # A reader of its own for each program, so each sees the reader's greeting as number 1.
    start_emulator --ip "$reader" --server "$host" --rate 0
    "$caller" "$reader" "$host" >"$work/out" 2>&1 ||
        { cat "$work/out" >&2; fail "$caller failed"; }
    stop_emulator
    cat "$work/out"
    for line in 'GetVersionStr: OK' 'ReadSerial: OK' 'AskTransaction: OK' 'event: 0x3103 number 1' \
        'text of 7: UNKNOWN'; do
        grep -qx "$line" "$work/out" || fail "$caller did not print '$line'"
    done
done
echo "an installed tree serves pkg-config and find_package(Zelkor) to a C99 program"
