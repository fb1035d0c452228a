#!/usr/bin/env bash
# cmake --install into a temporary prefix: the program, the library, the emulator, the desktop
# entry, the icon and the audit collector's systemd unit land there, and the installed program
# starts with its library found through its own run path, not through LD_LIBRARY_PATH nor the
# build tree.
#   install-and-start.sh BUILD_DIR RUN_PATH BINDIR UNIT_DIR
# RUN_PATH is the programs' (empty or NOTFOUND where they have none), BINDIR the folder of the
# programs the build is configured for, which the unit names, UNIT_DIR the unit's folder.
build="$(cd "$1" && pwd)"
run_path="$2"
bindir="$3"
unit_dir="$4"
source "$(dirname "$0")/../e2e/xharness.bash"
unset LD_LIBRARY_PATH
if [ -z "$run_path" ] || [[ "$run_path" == *NOTFOUND ]]; then
    echo "SKIPPED: this build is configured for the system's library folder; its programs carry" \
        "no run path and start only from $bindir (the Debian package tests cover it)"
    exit 77
fi

# A unit folder outside the prefix goes under a DESTDIR of ours, never into the system.
prefix="$HARNESS_TMP/prefix"
case "$unit_dir" in
/*) export DESTDIR="$HARNESS_TMP/root" ;;
*) unit_dir="$prefix/$unit_dir" ;;
esac
cmake --install "$build" --prefix "$prefix" >"$HARNESS_TMP/install.log" 2>&1 ||
    fail "cmake --install failed"
unit="${DESTDIR:-}$unit_dir/zelkor-audit@.service"
prefix="${DESTDIR:-}$prefix"

program="$prefix/bin/zelkor-demo"
for file in bin/zelkor-demo bin/zelkor-emu share/applications/zelkor-demo.desktop \
    share/icons/hicolor/scalable/apps/zelkor-demo.svg; do
    [ -f "$prefix/$file" ] || fail "$file is not installed"
done
[ -x "$program" ] && [ -x "$prefix/bin/zelkor-emu" ] || fail "the programs are not executable"
library="$(find "$prefix" -name 'libZelkor.so*' -type f -print -quit)"
[ -n "$library" ] || fail "libZelkor.so is not installed"
libdir="$(dirname "$library")"
[ -e "$libdir/libZelkor.so" ] || fail "the libZelkor.so link for building against it is missing"

if command -v desktop-file-validate >/dev/null; then
    desktop-file-validate "$prefix/share/applications/zelkor-demo.desktop" ||
        fail "the desktop entry does not validate"
fi
grep -qx 'Exec=zelkor-demo' "$prefix/share/applications/zelkor-demo.desktop" ||
    fail "the desktop entry does not start zelkor-demo"
grep -qx 'Icon=zelkor-demo' "$prefix/share/applications/zelkor-demo.desktop" ||
    fail "the desktop entry does not name the installed icon"

# The run path is relative to the program and holds nothing of the build tree.
runpath="$(readelf -d "$program" | sed -n 's/.*R\(UN\)\?PATH.*\[\(.*\)\]/\2/p')"
relative="${libdir#"$prefix/"}"
[ "$runpath" = "\$ORIGIN/../$relative" ] ||
    fail "run path is '$runpath', expected '\$ORIGIN/../$relative'"
resolved="$(ldd "$program" | sed -n 's/^\s*libZelkor\.so[^ ]* => \([^ ]*\).*/\1/p')"
[ -n "$resolved" ] || fail "ldd does not resolve libZelkor.so: $(ldd "$program" | grep Zelkor)"
[ "$(readlink -f "$resolved")" = "$(readlink -f "$library")" ] ||
    fail "libZelkor.so resolves to $resolved, not to the installed one"

# zelkor-ctl lies beside the wizard and finds the same library through its own run path.
ctl="$prefix/bin/zelkor-ctl"
[ -x "$ctl" ] || fail "zelkor-ctl is not installed"
[ "$(readelf -d "$ctl" | sed -n 's/.*R\(UN\)\?PATH.*\[\(.*\)\]/\2/p')" = "\$ORIGIN/../$relative" ] ||
    fail "zelkor-ctl's run path is not relative to it"
resolved="$(ldd "$ctl" | sed -n 's/^\s*libZelkor\.so[^ ]* => \([^ ]*\).*/\1/p')"
[ "$(readlink -f "$resolved")" = "$(readlink -f "$library")" ] ||
    fail "zelkor-ctl resolves libZelkor.so to '$resolved', not to the installed one"
# Each output taken whole before it is searched: a search that stops at its first match would
# end the writer early, and pipefail would count that as a failure.
libraries="$(ldd "$ctl")"
[[ "$libraries" != *libQt6Widgets* ]] || fail "zelkor-ctl links Qt Widgets"
help="$("$ctl" --help)"
[[ "$help" == *"Exit status"* ]] || fail "the installed zelkor-ctl does not run"

# The audit collector's systemd template unit starts zelkor-ctl where the build is configured to
# install it, and systemd accepts an instance of it (a reader's address as the instance).
[ -f "$unit" ] || fail "$unit is not installed"
grep -qx "$unit" "$build/install_manifest.txt" || fail "the unit is missing from install_manifest.txt"
# The store is named in the environment, never on the command line, where anyone may read it.
grep -q "^ExecStart=$bindir/zelkor-ctl --reader %i .* audit --follow --quiet$" "$unit" ||
    fail "the unit does not start $bindir/zelkor-ctl: $(grep ExecStart "$unit")"
grep -q "^Environment=ZELKOR_STORE=" "$unit" || fail "the unit names no store in ZELKOR_STORE"
grep -qx 'Restart=on-failure' "$unit" || fail "the unit is not restarted on failure"
if command -v systemd-analyze >/dev/null; then
    # systemd-analyze wants the program to exist: the instance starts the one installed here.
    mkdir -p "$HARNESS_TMP/units"
    sed "s|^ExecStart=$bindir/zelkor-ctl |ExecStart=$ctl |" "$unit" \
        >"$HARNESS_TMP/units/zelkor-audit@127.0.0.199.service"
    systemd-analyze verify "$HARNESS_TMP/units/zelkor-audit@127.0.0.199.service" ||
        fail "systemd-analyze does not accept an instance of the unit"
fi

# The installed emulator runs.
help="$("$prefix/bin/zelkor-emu" --help)"
[[ "$help" == *zelkor-emu* ]] || fail "the installed zelkor-emu does not run"

# Offscreen: the installed program starts and stays up with its warning open, waiting for the
# user; a program that cannot load its library or dies on start-up has ended by then.
spawn offscreen.log env QT_QPA_PLATFORM=offscreen "$program"
offscreen=$LAST_PID
sleep 2
kill -0 "$offscreen" 2>/dev/null && ! process_ended "$offscreen" ||
    fail "the installed program ended on its own: $(cat "$HARNESS_TMP/offscreen.log")"
harness_stop_pid "$offscreen"

# On a real X server the same program shows its warning dialog, and Esc ends it.
start_xvfb
warns_and_ends_on_esc onscreen.log "$program"
note "installed under $prefix: program, library ($relative), emulator, desktop entry, icon; \
the installed program showed its warning and ended on Esc (status $EXIT_STATUS)"
