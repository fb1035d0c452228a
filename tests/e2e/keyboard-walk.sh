#!/usr/bin/env bash
# The wizard walked by keyboard alone, from the warning to Finish, against the Linux emulator on
# loopback, in an X server of its own with a window manager; judged by what the reader received
# and by the program's exit status. The Linux build is walked so, and the Windows build the same
# way under wine (tests/windows/wizard-under-wine.sh).
#
#   keyboard-walk.sh EMULATOR PICTURES_DIR PROGRAM [ARGUMENT...]
#
# PICTURES_DIR ("" for none) receives a PNG of the warning and of each page. Both addresses are
# ZELKOR_WINE_ADDRESS (scripts/lib/zelkor.bash tells why); the reader is told apart by its port.
ZELKOR_EMU="$1"
pictures="$2"
shift 2
program=("$@")
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xharness.bash"

ADDRESS="$ZELKOR_WINE_ADDRESS"
# The program sets the reader's clock from its own local time; the emulator's starts hours off.
export TZ=UTC0
EMULATOR_TZ=EMU-5

# One key a call: within one call xdotool may press the next key's modifier before the program has
# taken the key before it (Tab then ctrl+a arrives as ctrl+Tab).
keys() {
    local key
    for key in "$@"; do
        xdotool key "$key"
    done
}

# type_address KEY... ADDRESS: the keys, then the address key by key. (xdotool's own typing may
# map a key of its own for the dot, and the program then reads the key after it by a stale map.)
type_address() {
    local address="${*: -1}" typed=() i
    for ((i = 0; i < ${#address}; i++)); do
        case "${address:i:1}" in
        .) typed+=(period) ;;
        *) typed+=("${address:i:1}") ;;
        esac
    done
    keys "${@:1:$#-1}" "${typed[@]}"
}

picture() { # NAME WINDOW
    [ -n "$pictures" ] || return 0
    # A screenshot is taken once the window has drawn what the last key asked for.
    sleep 1
    mkdir -p "$pictures"
    screenshot "$2" "$pictures/$1.png"
    note "saved $pictures/$1.png"
}

clock_offset() { # seconds between the emulator's clock and the program's local time
    local reader now
    reader="$(emulator_clock_seconds)"
    now="$(date +%s)"
    echo $((reader > now ? reader - now : now - reader))
}

answers_after() { # N KEYS...: presses the keys, then awaits N more answers from the reader
    local more="$1"
    shift
    read_emulator_state
    local answered=${EMU[answers]}
    keys "$@"
    await_emulator 30 answers -ge $((answered + more))
}

start_xvfb
start_window_manager
TZ="$EMULATOR_TZ" start_emulator --ip "$ADDRESS" --server "$ADDRESS" --rate 4 --memtime 70 \
    --dumping 4 --active 1
spawn program.log "${program[@]}"
PROGRAM_PID=$LAST_PID

# The warning: its first button, Cancel, has the focus; OK is the next.
await_window 120 Warning
xdotool windowactivate --sync "$WINDOW" windowfocus --sync "$WINDOW"
picture warning "$WINDOW"
keys Tab space
await_window 60 "Zelkor SDK Demo"
MAIN=$WINDOW
xdotool windowactivate --sync "$MAIN" windowfocus --sync "$MAIN"
note "the warning confirmed by keyboard"

# Page 1: no field has the focus on arrival; the first Tab reaches the reader's address. Each
# address is typed over the field's text.
type_address Tab ctrl+a "$ADDRESS"
type_address Tab ctrl+a "$ADDRESS"
picture page1 "$MAIN"
answers_after 1 Tab space
note "connected"

# Each page takes the focus on its first enabled control in tab order. The window's tab order
# runs through every page (each page's controls in their own order), so a page's controls are
# reached forward from its first or back from its last, never around.
# Page 2, in tab order: 1. Version, 3. Setup RTC, Continue (enabled once all three are done),
# the version field, 2. Get serial, the serial field.
[ "$(clock_offset)" -gt 3600 ] || fail "the emulator's clock does not start off the PC's"
answers_after 1 space
answers_after 1 Tab Tab Tab space
answers_after 1 shift+Tab shift+Tab space
offset="$(clock_offset)"
[ "$offset" -le 5 ] || fail "the reader's clock is ${offset}s off the PC's after Setup RTC"
picture page2 "$MAIN"
note "version, serial and clock done"

# Page 3, in tab order: Continue, then for each channel its check box, memory time and dumping
# fields, then Write settings and Read settings. Entering it reads both channels (5 calls); Read
# settings reads them again. Then channel 1's memory time up two steps (7 -> 9), channel 2 off,
# its dumping up one (4 -> 5), and Write settings.
answers_after 5 Tab space
answers_after 5 Tab Tab Tab Tab Tab Tab Tab Tab space
keys shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab Up Up Tab Tab space Tab Tab Up
picture page3 "$MAIN"
answers_after 6 Tab space
read_emulator_state
expected="active1=1 active2=0 memtime1=90 memtime2=70 dumping1=4 dumping2=5"
seen=""
for key in active1 active2 memtime1 memtime2 dumping1 dumping2; do
    seen+="${seen:+ }$key=${EMU[$key]}"
done
[ "$seen" = "$expected" ] || fail "after Write settings the reader holds $seen, not $expected"
note "settings read, changed and written: $seen"

# Page 4, by Tab: Finish, "Clear in reader", Clear (the list takes the focus by click or from
# the screen reader). The list fills from the reader's traffic; the box ticked, then Clear.
keys shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab shift+Tab space
await_emulator 60 handed_over -ge 5
read_emulator_state
[ "${EMU[clears]}" -eq 0 ] || fail "the reader was cleared before Clear"
keys Tab space Tab space
await_emulator 30 clears -eq 1
await_emulator 60 handed_over -ge $((EMU[handed_over] + 4))
picture page4 "$MAIN"
note "transactions listed and acknowledged; the reader cleared once"

# Finish ends the program with status 0, the reader as it was set.
keys shift+Tab shift+Tab space
await_exit 60 "$PROGRAM_PID"
[ "$EXIT_STATUS" -eq 0 ] || fail "the program ended with status $EXIT_STATUS"
read_emulator_state
offset="$(clock_offset)"
[ "$offset" -le 5 ] || fail "the reader's clock is ${offset}s off the PC's at the end"
[ "${EMU[clears]}" -eq 1 ] || fail "the reader was cleared ${EMU[clears]} times"
note "walked to Finish: ${EMU[answers]} answers, ${EMU[handed_over]} transactions handed over" \
    "and acknowledged, clock ${EMU[clock]}, program status $EXIT_STATUS"
