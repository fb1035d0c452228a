#!/usr/bin/env bash
# The Windows wizard walked by keyboard under wine, with Qt's windows platform plugin, from the
# kit's unpacked ZIP with nothing else beside it, against the Linux emulator on loopback
# (tests/e2e/keyboard-walk.sh judges the walk).
#   wizard-under-wine.sh BUILD_DIR KIT LINUX-ZELKOR-EMU [PICTURES_DIR]
set -euo pipefail
build="$(cd "$1" && pwd)"
kit="$2"
emu="$3"
pictures="${4:-}"
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
source "$here/wine.bash"
trap 'rm -rf "$work"' EXIT

unpack_kit_zip "$build" "$kit" "$work"
# The window's font, Tahoma, is in every Windows' fonts folder. Debian's wine does not load the
# copy that fonts-wine keeps in wine's own folder, so the prefix gets it where Windows has it.
for face in tahoma.ttf tahomabd.ttf; do
    [ -e "$WINEPREFIX/drive_c/windows/Fonts/$face" ] || [ ! -f "/usr/share/wine/fonts/$face" ] ||
        cp "/usr/share/wine/fonts/$face" "$WINEPREFIX/drive_c/windows/Fonts/"
done
# Qt for Windows reads these too: none of the Linux desktop's settings may reach it.
unset QT_QPA_PLATFORM QT_SCALE_FACTOR
bash "$here/../e2e/keyboard-walk.sh" "$emu" "$pictures" "$WINELOADER" "$KIT_TOP/bin/zelkor-demo.exe"
