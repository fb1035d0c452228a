#!/usr/bin/env bash
# The Windows ZIP as cpack makes it: exactly the kit's files, and its programs start under wine
# from the unpacked folder with nothing else beside them.
#   zip-package.sh BUILD_DIR KIT FILE...   (KIT: win32 or win64; the files the ZIP must hold,
#                                           below its top folder)
set -euo pipefail
build="$(cd "$1" && pwd)"
kit="$2"
shift 2
here="$(cd "$(dirname "$0")" && pwd)"
work="$(mktemp -d)"
source "$here/wine.bash"
trap 'rm -rf "$work"' EXIT

unpack_kit_zip "$build" "$kit" "$work"
zip="$KIT_ZIP"
top="$KIT_TOP"
(cd "$top" && find . -type f | sed 's|^\./||' | sort) >"$work/held"
printf '%s\n' "$@" | sort >"$work/expected"
diff -u "$work/expected" "$work/held" || fail "the ZIP holds other files than the kit's"

for program in "$top"/bin/*.exe; do
    # The wizard opens a window and waits for its user: its walk starts it from the ZIP.
    [ "$(basename "$program")" != zelkor-demo.exe ] || continue
    run_wine "$program" --help >"$work/help" 2>&1 || fail "$(basename "$program") --help failed"
    grep -q "zelkor-" "$work/help" || fail "$(basename "$program") --help said: $(cat "$work/help")"
    echo "ok: $(basename "$program") --help from the unpacked ZIP"
done
echo "$(basename "$zip"): $(wc -l <"$work/held") files, $(du -k "$zip" | cut -f1) KiB"
