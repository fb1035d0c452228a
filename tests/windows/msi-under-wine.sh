#!/usr/bin/env bash
# The kit's MSI under wine, installed and removed as Windows' own msiexec does it, quietly: a
# second MSI of the kit replaces the first, its files under Program Files are the ZIP's, byte for
# byte, the wizard has its Start-menu shortcut where the kit has it, the installed zelkor-ctl.exe
# works against the Linux emulator, and the removal leaves nothing of the kit in the prefix.
#   msi-under-wine.sh BUILD_DIR KIT LINUX-ZELKOR-EMU FILE...   (KIT: win32 or win64; the files
#                                                              the kit installs, below its folder)
set -euo pipefail
build="$(cd "$1" && pwd)"
kit="$2"
ZELKOR_EMU="$3"
shift 3
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/wine.bash"
source "$here/ctl-table.bash"
work="$(mktemp -d)"
first=""
second=""
EMU_DIR="$work/emulator"
# wine would mirror each Start-menu shortcut in the host's own menus: not from a test.
export WINEDLLOVERRIDES="winemenubuilder.exe=d"

case "$kit" in
win32) title="Zelkor SDK Demo" ;;
win64) title="Zelkor SDK Demo (64-bit)" ;;
*) fail "no kit $kit" ;;
esac
# The kit's own prefix is of its own width: its Program Files folder is the kit's.
folder="$WINEPREFIX/drive_c/Program Files/Zelkor SDK Demo"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall'
wizard=no
[[ " $* " != *" bin/zelkor-demo.exe "* ]] || wizard=yes

windows_path() { echo "Z:${1//\//\\}"; }
# msi_property MSI NAME: a value of the MSI's Property table.
msi_property() { msiinfo export "$1" Property | tr -d '\r' | sed -n "s/^$2\t//p"; }
msiexec() {
    local status=0
    run_wine msiexec "$@" /qn >"$work/msiexec.out" 2>&1 || status=$?
    [ "$status" -eq 0 ] || fail "msiexec $* ended with $status: $(cat "$work/msiexec.out")"
}
# The product's entry in the list of programs: DisplayName, Publisher, DisplayVersion, or
# nothing (status 1) when it is not listed.
listed() {
    run_wine reg query "$uninstall_key\\$1" >"$work/reg.out" 2>&1 || return 1
    tr -d '\r' <"$work/reg.out" |
        sed -n 's/^ *\(DisplayName\|Publisher\|DisplayVersion\) *REG_SZ *\(.*\)$/\1: \2/p' | sort
}
# Every file of the prefix's drive C but those of Windows' own folder, where msiexec keeps what it
# must, and the users' temporary ones, which the other tests' programs write at the same time.
prefix_files() {
    (cd "$WINEPREFIX/drive_c" && find . \( -path ./windows -o -path './users/*/Temp' \
        -o -path './users/*/AppData/Local' \) -prune -o -type f -print | sort)
}

installed=no
cleanup() {
    stop_emulator
    # A run that fails midway takes the kit out again, so that the prefix's next run starts clean.
    if [ "$installed" = yes ]; then
        for msi in "$first" "$second"; do
            run_wine msiexec /x "$(windows_path "$msi")" /qn >/dev/null 2>&1 || true
        done
    fi
    rm -rf "$work"
}
trap cleanup EXIT

# strip stamps each program and DLL it strips with the time, unless SOURCE_DATE_EPOCH names one:
# the same for both packages, so that their files can be compared byte for byte.
SOURCE_DATE_EPOCH="$(date +%s)"
export SOURCE_DATE_EPOCH
unpack_kit_zip "$build" "$kit" "$work"
make_kit_msi "$build" "$kit" "$work/first"
first="$KIT_MSI"
make_kit_msi "$build" "$kit" "$work/second"
second="$KIT_MSI"
first_code="$(msi_property "$first" ProductCode)"
second_code="$(msi_property "$second" ProductCode)"
[[ "$first_code" =~ ^\{[0-9A-F-]{36}\}$ && "$second_code" =~ ^\{[0-9A-F-]{36}\}$ &&
    "$first_code" != "$second_code" ]] ||
    fail "the two MSIs do not have product codes of their own: $first_code, $second_code"
prefix_files >"$work/files-before"

installed=yes
msiexec /i "$(windows_path "$first")"
listed "$first_code" >/dev/null || fail "the first MSI is not in the list of programs"
# The second, made later from the same build, replaces the first: one entry, one set of files.
msiexec /i "$(windows_path "$second")"
! listed "$first_code" >/dev/null || fail "the first MSI is still listed beside the second"
listed "$second_code" >"$work/listed" || fail "the second MSI is not in the list of programs"
printf '%s\n' "DisplayName: $title" "DisplayVersion: $(msi_property "$second" ProductVersion)" \
    "Publisher: Zelkor SDK Demo" | diff -u - "$work/listed" ||
    fail "the list of programs names the kit otherwise"
echo "ok: installed, listed as $title, and a second MSI of the kit replaced the first"

(cd "$folder" && find . -type f | sed 's|^\./||' | sort) >"$work/installed"
printf '%s\n' "$@" | sort | diff -u - "$work/installed" ||
    fail "other files under Program Files than the kit's"
while read -r file; do
    cmp "$KIT_TOP/$file" "$folder/$file" || fail "$file installed is not the ZIP's"
done <"$work/installed"
echo "ok: $(wc -l <"$work/installed") files under Program Files, the ZIP's, byte for byte"

prefix_files >"$work/files-installed"
comm -13 "$work/files-before" "$work/files-installed" | grep -v '^\./Program Files/' \
    >"$work/added" || true
if [ "$wizard" = yes ]; then
    # A per-machine install's shortcut goes to all users' Start menu; wine's msiexec puts it in
    # the user's own.
    [ "$(wc -l <"$work/added")" -eq 1 ] &&
        [[ "$(cat "$work/added")" == ./*"/Start Menu/Programs/$title.lnk" ]] ||
        fail "not the wizard's one shortcut in the Start menu: $(cat "$work/added")"
    shortcut="$WINEPREFIX/drive_c/$(cat "$work/added")"
    grep -aqF 'Zelkor SDK Demo\bin\zelkor-demo.exe' "$shortcut" ||
        fail "the shortcut does not lead to the installed wizard"
    echo "ok: $title in the Start menu, to the installed wizard"
    # The entry's icon, kept where Windows Installer keeps a product's icons.
    icon="$WINEPREFIX/drive_c/windows/Installer/$second_code/zelkor_demo.ico"
    [ "$(head -c 4 "$icon" 2>/dev/null | od -An -tx1 | tr -d ' \n')" = 00000100 ] ||
        fail "no icon kept for the entry in the list of programs: $icon"
else
    [ ! -s "$work/added" ] || fail "more installed than the kit's files: $(cat "$work/added")"
fi

run_exe_table_against_linux_emulator "$folder/bin/zelkor-ctl.exe"
stop_emulator
echo "ok: the installed zelkor-ctl.exe against the Linux emulator"

msiexec /x "$(windows_path "$second")"
installed=no
! listed "$second_code" >/dev/null || fail "still in the list of programs after its removal"
[ ! -e "$folder" ] || fail "left under Program Files: $(find "$folder")"
[ ! -e "$WINEPREFIX/drive_c/windows/Installer/$second_code" ] ||
    fail "the product's icons left: $(find "$WINEPREFIX/drive_c/windows/Installer/$second_code")"
prefix_files >"$work/files-after"
diff -u "$work/files-before" "$work/files-after" || fail "the removal left files behind"
echo "ok: removed: not listed, nothing left in the prefix"
echo "$(basename "$second"): $(du -k "$second" | cut -f1) KiB"
