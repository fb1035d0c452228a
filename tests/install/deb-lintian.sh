#!/usr/bin/env bash
# The Debian packages deb-build.sh made into OUT/debs, as Debian's own rules see them: exactly
# the packages PACKAGE..., together holding exactly what `cmake --install` installs, each with
# its dependencies, and lintian finding no error and no warning in any of them. Needs no root.
#   deb-lintian.sh OUT PACKAGE...
set -euo pipefail
out="$(cd "$1" && pwd)"
shift
expected_packages="$(printf '%s\n' "$@" | sort)"
source "$(dirname "$0")/../../scripts/lib/zelkor.bash"
command -v lintian >/dev/null || fail "lintian is not installed (scripts/debian-packages lists it)"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
package_build="$(cat "$out/package-build")"

declare -A deb
for file in "$out"/debs/*.deb; do
    deb[$(dpkg-deb -f "$file" Package)]="$file"
done
[ "$(printf '%s\n' "${!deb[@]}" | sort)" = "$expected_packages" ] ||
    fail "the packages are ${!deb[*]}, not ${expected_packages//$'\n'/ }"
version="$(dpkg-deb -f "${deb[libzelkor1]}" Version)"

# Each package's relations: PACKAGE FIELD [!]PART..., where !PART must not occur. Those found by
# dpkg-shlibdeps (libc6, Qt) show that it ran; libzelkor1 is required at this very version, since
# the programs are built with its private parts in view.
relations=(
    "libzelkor1 Depends libc6 libstdc++6"
    "libzelkor-dev Depends libzelkor1_(=_$version)"
    "zelkor-tools Depends libzelkor1_(=_$version) libsqlite3-0 libc6 !libqt6"
    "zelkor-tools Recommends libpq5"
    "zelkor-demo Depends libzelkor1_(=_$version) fonts-wine libqt6widgets6"
)
for relation in "${relations[@]}"; do
    read -r package field parts <<<"$relation"
    [ -n "${deb[$package]:-}" ] || continue
    value="$(dpkg-deb -f "${deb[$package]}" "$field")"
    echo "$package $field: $value"
    for part in $parts; do
        part="${part//_/ }"
        if [[ "$part" == !* ]]; then
            [[ "$value" != *"${part#!}"* ]] || fail "$package's $field names ${part#!}: $value"
        else
            [[ "$value" == *"$part"* ]] || fail "$package's $field lacks $part: $value"
        fi
    done
done

# zelkor-tools with its library brings no Qt: apt-get's plan for a machine with nothing installed
# (an empty package database) holds every package they need, directly or not.
: >"$work/nothing-installed"
apt-get -s -o Dir::State::status="$work/nothing-installed" install "${deb[zelkor-tools]}" \
    "${deb[libzelkor1]}" >"$work/plan" 2>&1 || { cat "$work/plan" >&2; fail "apt-get cannot install zelkor-tools"; }
grep -q '^Inst zelkor-tools ' "$work/plan" || fail "apt-get's plan does not install zelkor-tools: $(cat "$work/plan")"
echo "zelkor-tools with libzelkor1 on an empty machine installs: $(sed -n 's/^Inst \([^ ]*\) .*/\1/p' "$work/plan" | tr '\n' ' ')"
! grep '^Inst libqt6' "$work/plan" || fail "zelkor-tools brings Qt"

# The library package: libZelkor.so.1 alone besides its documents and lintian overrides, known to dpkg-shlibdeps through
# its shlibs and to the loader's cache through the ldconfig trigger, with no maintainer script.
dpkg-deb -e "${deb[libzelkor1]}" "$work/control"
[ "$(cat "$work/control/shlibs")" = "libZelkor 1 libzelkor1 (>= $version)" ] ||
    fail "libzelkor1's shlibs: $(cat "$work/control/shlibs")"
grep -qx 'activate-noawait ldconfig' "$work/control/triggers" || fail "libzelkor1 has no ldconfig trigger"
for script in preinst postinst prerm postrm; do
    [ ! -e "$work/control/$script" ] || fail "libzelkor1 has a $script: $(cat "$work/control/$script")"
done
others="$(dpkg-deb -c "${deb[libzelkor1]}" | awk '$1 !~ /^d/ {print $6}' |
    grep -v -E '^\./usr/lib/[^/]+/libZelkor\.so\.1(\.[0-9.]+)?$|^\./usr/share/doc/libzelkor1/|^\./usr/share/lintian/overrides/libzelkor1$' ||
    true)"
[ -z "$others" ] || fail "libzelkor1 holds more than the library: $others"

# Together, exactly what cmake --install installs under /usr, each file once.
DESTDIR="$work/root" cmake --install "$package_build" >"$work/install.log" 2>&1 ||
    { cat "$work/install.log" >&2; fail "cmake --install failed"; }
(cd "$work/root" && find . \( -type f -o -type l \) | sort) >"$work/installed"
for file in "${deb[@]}"; do
    dpkg-deb -c "$file" | awk '$1 !~ /^d/ {print $6}'
done | sort >"$work/packed"
diff -u "$work/installed" "$work/packed" ||
    fail "the packages' files differ from what cmake --install installs"

for file in "${deb[@]}"; do
    dpkg-deb -x "$file" "$work/contents"
done
# The library lies in a folder the loader searches: no binary carries a run path to it.
for binary in "$work"/contents/usr/bin/* "$work"/contents/usr/lib/*/libZelkor.so.*; do
    [ -f "$binary" ] && [ ! -L "$binary" ] || continue
    dynamic="$(readelf -d "$binary")"
    [[ "$dynamic" != *PATH* ]] || fail "${binary#"$work/contents"} has a run path: $(grep PATH <<<"$dynamic")"
done

# An override of lintian's says why it is right, in a comment line above it.
for overrides in "$work"/contents/usr/share/lintian/overrides/*; do
    [ -f "$overrides" ] || continue
    awk '/^#/ {why = 1; next} /^[[:space:]]*$/ {next}
         !why {print FILENAME ": no reason given for: " $0; bad = 1} {why = 0}
         END {exit bad}' "$overrides" || fail "a lintian override without its reason"
done

# lintian's output whole before it is judged (its status alone decides).
status=0
lintian --fail-on error,warning --tag-display-limit 0 "${deb[@]}" >"$work/lintian" 2>&1 || status=$?
cat "$work/lintian"
[ "$status" -eq 0 ] || fail "lintian finds errors or warnings (status $status)"
note "$(printf '%s\n' "${!deb[@]}" | sort | tr '\n' ' ')at $version: lintian clean, $(wc -l <"$work/packed") files"
