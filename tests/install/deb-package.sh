#!/usr/bin/env bash
# The Debian packages as a user gets them, made by deb-build.sh into OUT/debs and installed on
# this machine with apt-get (which brings their declared dependencies): zelkor-tools first, with
# libzelkor1, then the others; their programs start from /usr/bin with their manual
# pages, together they hold exactly what `cmake --install` installs, and they are purged again
# without a trace.
#   deb-package.sh OUT
out="$(cd "$1" && pwd)"
source "$(dirname "$0")/../e2e/xharness.bash"
export DEBIAN_FRONTEND=noninteractive
# Another apt-get on this machine holds dpkg's lock for a while at most: wait for it.
apt_get() { as_root apt-get -o DPkg::Lock::Timeout=300 "$@"; }
unset LD_LIBRARY_PATH
package_build="$(cat "$out/package-build")"

declare -A deb
for file in "$out"/debs/*.deb; do
    deb[$(dpkg-deb -f "$file" Package)]="$file"
done
packages=("${!deb[@]}")
for package in libzelkor1 zelkor-tools; do
    [ -n "${deb[$package]:-}" ] || fail "no $package package in $out/debs"
done
for package in "${packages[@]}"; do
    ! dpkg -s "$package" >/dev/null 2>&1 || fail "$package is installed already; remove it first"
done
# Purges those of the packages dpkg knows (apt-get refuses a name it cannot find).
purge_installed() {
    local known=() package
    for package in "${packages[@]}"; do
        ! dpkg -s "$package" >/dev/null 2>&1 || known+=("$package")
    done
    [ "${#known[@]}" -eq 0 ] || apt_get purge -y "${known[@]}"
}
# On any exit the packages this test installed go again, and the test ends with the status it had.
ours=0
on_exit() {
    local status=$?
    if [ "$ours" -eq 1 ]; then
        purge_installed >"$HARNESS_TMP/purge-on-exit.log" 2>&1 ||
            echo "the purge on exit failed: $(cat "$HARNESS_TMP/purge-on-exit.log")" >&2
    fi
    (exit "$status")
    harness_cleanup
}
trap on_exit EXIT

# zelkor-tools with its library alone (deb-lintian.sh makes sure it brings no Qt).
ours=1
apt_get install -y "${deb[zelkor-tools]}" "${deb[libzelkor1]}" >"$HARNESS_TMP/apt-tools.log" 2>&1 ||
    fail "apt-get install of zelkor-tools failed"
# dpkg's ldconfig trigger has put the library into the loader's cache.
cache="$(ldconfig -p)"
[[ "$cache" == *"libZelkor.so.1 "* ]] || fail "libZelkor.so.1 is not in the loader's cache"
help="$(/usr/bin/zelkor-ctl --help)"
[[ "$help" == *"Exit status"* ]] || fail "the installed zelkor-ctl does not start"
help="$(/usr/bin/zelkor-emu --help)"
[[ "$help" == *zelkor-emu* ]] || fail "the installed zelkor-emu does not start"

# The others: the development files for pkg-config, and the wizard.
others=()
for package in "${packages[@]}"; do
    [[ "$package" == libzelkor1 || "$package" == zelkor-tools ]] || others+=("${deb[$package]}")
done
apt_get install -y "${others[@]}" >"$HARNESS_TMP/apt-others.log" 2>&1 ||
    fail "apt-get install of the other packages failed"
if [ -n "${deb[libzelkor-dev]:-}" ]; then
    pkg-config --exists zelkor || fail "pkg-config does not find the installed zelkor.pc"
    libdir="$(pkg-config --variable=libdir zelkor)"
    [ "$(readlink -f "$libdir/libZelkor.so")" = "$(readlink -f /usr/lib/"$(gcc -print-multiarch)"/libZelkor.so.1)" ] ||
        fail "pkg-config's libdir $libdir is not the multiarch folder holding libZelkor.so.1"
    [ -f /usr/include/zelkor/ZelkorDll.h ] || fail "the header is not installed"
fi
# Every program a package puts in /usr/bin comes with its manual page, which man finds.
for package in "${packages[@]}"; do
    listed="$(dpkg -L "$package")"
    for program in $(grep '^/usr/bin/' <<<"$listed" || true); do
        name="$(basename "$program")"
        grep -qx "/usr/share/man/man1/$name.1.gz" <<<"$listed" || fail "$package has no manual page of $name"
        [ "$(man -w "$name")" = "/usr/share/man/man1/$name.1.gz" ] || fail "man does not find $name's page"
    done
done
if [ -n "${deb[zelkor-demo]:-}" ]; then
    # The installed wizard shows its warning on a real X server, and Esc ends it.
    start_xvfb
    warns_and_ends_on_esc demo.log /usr/bin/zelkor-demo
fi

# Together, exactly what cmake --install puts under /usr.
DESTDIR="$HARNESS_TMP/root" cmake --install "$package_build" >"$HARNESS_TMP/install.log" 2>&1 ||
    fail "cmake --install failed"
(cd "$HARNESS_TMP/root" && find . \( -type f -o -type l \) | sed 's|^\.||' | sort) >"$HARNESS_TMP/expected"
for package in "${packages[@]}"; do
    dpkg -L "$package" | while read -r path; do
        [ -d "$path" ] && [ ! -L "$path" ] || echo "$path"
    done
done | sort >"$HARNESS_TMP/listed"
diff -u "$HARNESS_TMP/expected" "$HARNESS_TMP/listed" ||
    fail "dpkg -L differs from what cmake --install installs"

purge_installed >"$HARNESS_TMP/purge.log" 2>&1 || fail "apt-get purge failed"
for package in "${packages[@]}"; do
    ! dpkg -s "$package" >/dev/null 2>&1 || fail "$package is still known to dpkg after the purge"
done
while read -r path; do
    [ ! -e "$path" ] && [ ! -L "$path" ] || fail "$path is left after the purge"
done <"$HARNESS_TMP/expected"
cache="$(ldconfig -p)"
[[ "$cache" != *"libZelkor.so.1 "* ]] || fail "libZelkor.so.1 is still in the loader's cache"
note "$(wc -l <"$HARNESS_TMP/listed") files in ${packages[*]}: installed, started and purged"
