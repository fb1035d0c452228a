#!/usr/bin/env bash
# The Debian package as a user gets it: made by cpack from the build, installed on this machine
# with apt-get (which brings its declared dependencies), holding exactly what `cmake --install`
# installs, its programs starting from /usr/bin, and removed again without a trace.
#   deb-package.sh BUILD_DIR
set -euo pipefail
build="$(cd "$1" && pwd)"
source "$(dirname "$0")/../../scripts/lib/zelkor.bash"
work="$(mktemp -d)"
export DEBIAN_FRONTEND=noninteractive
installed=0
cleanup() {
    [ "$installed" -eq 0 ] || as_root apt-get purge -y zelkor >/dev/null 2>&1 || true
    rm -rf "$work"
}
trap cleanup EXIT
unset LD_LIBRARY_PATH
! dpkg -s zelkor >/dev/null 2>&1 || fail "a zelkor package is installed already; remove it first"

(cd "$work" && cpack -G DEB --config "$build/CPackConfig.cmake" >"$work/cpack.log" 2>&1) ||
    { cat "$work/cpack.log" >&2; fail "cpack -G DEB failed"; }
deb="$(find "$work" -maxdepth 1 -name 'zelkor_*.deb')"
[ -n "$deb" ] || fail "no zelkor_*.deb made"
depends="$(dpkg-deb -f "$deb" Depends)"
echo "Depends: $depends"
# Found by dpkg-shlibdeps, not written by hand: the C library and Qt's widgets, never ourselves.
[[ "$depends" == *libc6* && "$depends" == *libqt6widgets6* ]] ||
    fail "the dependencies were not found from the programs' libraries: $depends"
[[ "$depends" != *zelkor* ]] || fail "the package depends on itself: $depends"
# Loaded only when a store is opened, so named by hand.
[[ "$depends" == *libsqlite3-0* ]] || fail "the package does not depend on SQLite: $depends"

# What cmake --install puts under /usr, as paths relative to it.
DESTDIR="$work/root" cmake --install "$build" --prefix /usr >"$work/install.log" 2>&1 ||
    fail "cmake --install failed"
(cd "$work/root/usr" && find . \( -type f -o -type l \) | sed 's|^\./||' | sort) >"$work/expected"

(cd "$work" && as_root apt-get install -y "./$(basename "$deb")" >"$work/apt.log" 2>&1) ||
    { cat "$work/apt.log" >&2; fail "apt-get install of the package failed"; }
installed=1
dpkg -L zelkor | while read -r path; do
    [ -d "$path" ] && [ ! -L "$path" ] || echo "${path#/usr/}"
done | sort >"$work/listed"
diff -u "$work/expected" "$work/listed" || fail "dpkg -L differs from what cmake --install installs"
echo "$(wc -l <"$work/listed") files, as cmake --install puts them"

help="$(/usr/bin/zelkor-ctl --help)"
[[ "$help" == *"Exit status"* ]] || fail "the installed zelkor-ctl does not start"
help="$(/usr/bin/zelkor-emu --help)"
[[ "$help" == *zelkor-emu* ]] || fail "the installed zelkor-emu does not start"
pkg-config --exists zelkor || fail "pkg-config does not find the installed zelkor.pc"
[ -f /usr/include/zelkor/ZelkorDll.h ] || fail "the header is not installed"
# The wizard takes no command line: it starts offscreen and waits at its warning.
QT_QPA_PLATFORM=offscreen /usr/bin/zelkor-demo >"$work/demo.log" 2>&1 &
demo=$!
sleep 2
kill -0 "$demo" 2>/dev/null || fail "the installed zelkor-demo ended on its own: $(cat "$work/demo.log")"
kill -KILL "$demo"
wait "$demo" 2>/dev/null || true

as_root apt-get purge -y zelkor >"$work/remove.log" 2>&1 || fail "apt-get purge failed"
installed=0
! dpkg -s zelkor >/dev/null 2>&1 || fail "the package is still listed after its removal"
while read -r path; do
    [ ! -e "/usr/$path" ] && [ ! -L "/usr/$path" ] || fail "/usr/$path is left after the removal"
done <"$work/expected"
echo "installed, started and removed cleanly in ${SECONDS} s: $(basename "$deb")"
