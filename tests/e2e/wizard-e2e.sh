#!/usr/bin/env bash
# The wizard as a user meets it, in a real X server, against zelkor-emu on loopback, driven by
# real key presses and clicks (xdotool) and checked from outside: the emulator's state reports,
# the screen, and the program's exit status.
#
#   wizard-e2e.sh PATH PROGRAM EMULATOR [PICTURES_DIR]
#
# PATH is one of
#   full         warning confirmed; 127.0.0.199 and 127.0.0.72; version, serial, clock; a
#                changed channel setting written; rows from the emulator's traffic; Clear with
#                "Clear in reader"; Finish
#   warning-enter  Enter at the warning ends the program before anything is sent
#   wrong-host   a host address the reader does not answer: "Interface error", page 1 stays
#   close-box    under a window manager: both windows have a title bar; connected, the close box
#                of the window's title bar ends the program with status 0
# With PICTURES_DIR the run saves PNGs of the warning and of every page there.
path="$1"
ZELKOR_DEMO="$2"
ZELKOR_EMU="$3"
pictures="${4:-}"
here="$(cd "$(dirname "$0")" && pwd)"
source "$here/xharness.bash"
source "$here/wizard.bash"

READER="$ZELKOR_READER_ADDRESS"
SERVER="$ZELKOR_SERVER_ADDRESS"
WRONG_SERVER=127.0.0.73

unset LD_LIBRARY_PATH
export QT_QPA_PLATFORM=xcb
# The program sets the reader's clock from its own local time, the emulator's clock starts from
# its own: different zones put them hours apart until the program sets the clock.
PROGRAM_TZ=UTC0
EMULATOR_TZ=EMU-5

picture() { # NAME WINDOW: saves the window when pictures are wanted; waits for it to settle
    [ -n "$pictures" ] || return 0
    sleep 0.7
    mkdir -p "$pictures"
    screenshot "$2" "$pictures/$1.png"
    note "saved $pictures/$1.png"
}

start_program() {
    spawn program.log env TZ="$PROGRAM_TZ" "$ZELKOR_DEMO"
    PROGRAM_PID=$LAST_PID
    await_window 30 Warning
    WARNING=$WINDOW
    xdotool windowfocus --sync "$WARNING"
}

confirm_warning() {
    picture warning "$WARNING"
    window_geometry "$WARNING"
    # BitBtn2, "OK", at 264,156 (85 x 25).
    click_in "$WARNING" "$WARNING_WIDTH" $((264 + 85 / 2)) $((156 + 25 / 2))
    await_window 30 "Zelkor SDK Demo"
    MAIN=$WINDOW
    xdotool windowfocus --sync "$MAIN"
    window_geometry "$MAIN"
    note "main window ${WIN_W}x${WIN_H}"
}

# The status text and page 1's texts, cut from a fresh screenshot of the main window.
capture_main() { # PREFIX
    screenshot "$MAIN" "$HARNESS_TMP/$1.png"
    crop "$HARNESS_TMP/$1.png" "$MAIN_WIDTH" "${STATUS_TEXT[@]}" "$HARNESS_TMP/$1-status.png"
    crop "$HARNESS_TMP/$1.png" "$MAIN_WIDTH" $((PAGE_BORDER + PAGE1_TEXTS[0])) \
        $((PAGE_BORDER + PAGE1_TEXTS[1])) "${PAGE1_TEXTS[2]}" "${PAGE1_TEXTS[3]}" \
        "$HARNESS_TMP/$1-texts.png"
}

clock_offset() { # seconds between the emulator's clock and the program's local time
    local reader now
    reader="$(emulator_clock_seconds)"
    now="$(TZ="$PROGRAM_TZ" date +%s)"
    echo $((reader > now ? reader - now : now - reader))
}

path_warning_enter() {
    start_emulator --ip "$READER" --server "$SERVER" --rate 0
    start_program
    picture warning-enter "$WARNING"
    xdotool key Return
    await_exit 20 "$PROGRAM_PID"
    [ "$EXIT_STATUS" -eq 0 ] || fail "the program ended with status $EXIT_STATUS"
    read_emulator_state
    [ "${EMU[requests]}" -eq 0 ] || fail "the program sent ${EMU[requests]} datagrams"
    [ "${EMU[ignored]}" -eq 0 ] || fail "the emulator saw ${EMU[ignored]} stray datagrams"
    note "Enter at the warning ended the program (status $EXIT_STATUS); no datagram sent"
}

path_wrong_host() {
    start_emulator --ip "$READER" --server "$SERVER" --rate 0
    start_program
    confirm_warning
    type_address "${EDT_IP[@]}" "$READER"
    type_address "${EDT_SRV[@]}" "$WRONG_SERVER"
    capture_main before
    [ "$(dark_share "$HARNESS_TMP/before-status.png")" -eq 0 ] ||
        fail "the status line is not empty before the connect"
    click_control "${BTN_CONTINUE[@]}" "$PAGE_GROWTH"

    # The reader ignores a host it does not know; the library gives up, the step says so.
    await_emulator 10 ignored -ge 1
    wait_for 20 "a status text" status_shown
    picture page1-interface-error "$MAIN"
    read_emulator_state
    [ "${EMU[answers]}" -eq 0 ] || fail "the reader answered a host it does not know"
    same_picture "$HARNESS_TMP/before-texts.png" "$HARNESS_TMP/after-texts.png" ||
        fail "page 1 is no longer shown after the failed connect"
    kill -0 "$PROGRAM_PID" || fail "the program ended after the failed connect"

    local failed_share
    failed_share="$(dark_share "$HARNESS_TMP/after-status.png")"

    # Page 1 is still there and working: the right host address connects, and the status line
    # then holds the short "Status: OK", well shorter than the failure's text.
    type_address "${EDT_SRV[@]}" "$SERVER"
    click_control "${BTN_CONTINUE[@]}" "$PAGE_GROWTH"
    await_emulator 10 answers -ge 1
    wait_for 10 "the status text after the connect" status_shorter_than $((failed_share * 2 / 3))
    note "a wrong host address left page 1 with a long status text; the right one then connected"
}

status_shorter_than() { # THOUSANDTHS: the status text's share of dark pixels is below it, not 0
    capture_main connected
    local share
    share="$(dark_share "$HARNESS_TMP/connected-status.png")"
    [ "$share" -gt 0 ] && [ "$share" -lt "$1" ]
}

status_shown() {
    capture_main after
    [ "$(dark_share "$HARNESS_TMP/after-status.png")" -gt 0 ]
}

path_close_box() {
    start_window_manager
    start_emulator --ip "$READER" --server "$SERVER" --rate 0
    start_program
    wait_for 10 "a title bar on the warning dialog" title_bar "$WARNING"
    confirm_warning
    wait_for 10 "a title bar on the main window" title_bar "$MAIN"
    note "title bars: warning and main window framed (top ${FRAME_TOP}px)"
    type_address "${EDT_IP[@]}" "$READER"
    type_address "${EDT_SRV[@]}" "$SERVER"
    click_control "${BTN_CONTINUE[@]}" "$PAGE_GROWTH"
    await_emulator 10 answers -ge 1
    picture close-box "$MAIN"
    click_close_box "$MAIN"
    await_exit 20 "$PROGRAM_PID"
    [ "$EXIT_STATUS" -eq 0 ] || fail "the program ended with status $EXIT_STATUS"
    note "the close box ended the program (status $EXIT_STATUS)"
}

path_full() {
    TZ="$EMULATOR_TZ" start_emulator --ip "$READER" --server "$SERVER" --rate 4 \
        --memtime 70 --dumping 4 --active 1
    start_program
    confirm_warning

    # Page 1: the emulator's addresses, typed as a user types them.
    type_address "${EDT_IP[@]}" "$READER"
    type_address "${EDT_SRV[@]}" "$SERVER"
    picture page1 "$MAIN"
    click_control "${BTN_CONTINUE[@]}" "$PAGE_GROWTH"
    await_emulator 10 answers -ge 1

    note "connected"
    # Page 2: version, serial, clock. The clock is hours off until it is set.
    [ "$(clock_offset)" -gt 3600 ] || fail "the emulator's clock does not start off the PC's"
    local answered before
    page2_texts before
    [ "${PAGE2_TEXT[0]}" -eq 0 ] && [ "${PAGE2_TEXT[1]}" -eq 0 ] ||
        fail "the version and serial fields are not empty on arrival"
    before=("${PAGE2_TEXT[@]}")
    read_emulator_state
    answered=${EMU[answers]}
    click_control "${BTN_READ_VERSION[@]}"
    await_emulator 10 answers -ge $((answered + 1))
    click_control "${BTN_READ_SERIAL[@]}"
    await_emulator 10 answers -ge $((answered + 2))
    click_control "${BTN_SETUP_RTC[@]}"
    await_emulator 10 answers -ge $((answered + 3))
    local offset
    offset="$(clock_offset)"
    [ "$offset" -le 5 ] || fail "the reader's clock is ${offset}s off the PC's after Setup RTC"
    # What the user reads: the version, the serial number and the time set, where "_____" was.
    wait_for 10 "the version, the serial number and the time set on page 2" page2_filled "${before[2]}"
    picture page2 "$MAIN"
    note "page 2 done; dark share of version, serial, clock label: ${PAGE2_TEXT[*]}" \
        "(on arrival ${before[*]})"
    # Page 3: entering it reads both channels (5 calls); then change three controls and write.
    read_emulator_state
    answered=${EMU[answers]}
    click_control "${BTN_CONTINUE[@]}" "$PAGE_GROWTH"
    await_emulator 10 answers -ge $((answered + 5))
    note "page 3 read"
    click_box_at_right "${CBX_ACTIVE2[@]}"      # channel 2 off
    click_up_arrow "${UD_MEMTIME1[@]}"          # 7 -> 8
    click_up_arrow "${UD_MEMTIME1[@]}"          # 8 -> 9
    click_up_arrow "${UD_DUMPING2[@]}"          # 4 -> 5
    note "page 3 changed"
    picture page3 "$MAIN"
    read_emulator_state
    answered=${EMU[answers]}
    click_control "${BTN_WRITE_SETTINGS[@]}"
    await_emulator 10 answers -ge $((answered + 6))
    read_emulator_state
    local expected="active1=1 active2=0 memtime1=90 memtime2=70 dumping1=4 dumping2=5" seen=""
    for key in active1 active2 memtime1 memtime2 dumping1 dumping2; do
        seen+="${seen:+ }$key=${EMU[$key]}"
    done
    [ "$seen" = "$expected" ] || fail "after Write settings the reader holds $seen, not $expected"

    note "settings written"
    # Page 4: the emulator's events arrive as rows.
    click_control "${BTN_GO_STEP4[@]}" "$PAGE_GROWTH"
    await_emulator 20 handed_over -ge 5
    wait_for 10 "rows in the audit list" rows_shown

    note "rows listed"
    # Clear with "Clear in reader": the reader's memory is cleared once, and the traffic goes on
    # filling the list.
    read_emulator_state
    [ "${EMU[clears]}" -eq 0 ] || fail "the reader was cleared before Clear"
    click_box_at_left "${CBX_CLEAR_READER[@]}"
    click_control "${BTN_CLEAR[@]}"
    await_emulator 10 clears -eq 1
    await_emulator 20 handed_over -ge $((EMU[handed_over] + 4))
    wait_for 10 "rows in the audit list after Clear" rows_shown
    # Every row now carries the clock the program set.
    picture page4 "$MAIN"

    note "reader cleared"
    # Finish: the program ends with status 0 and leaves the reader as set.
    click_control "${BTN_CONTINUE[@]}" "$PAGE_GROWTH"
    await_exit 20 "$PROGRAM_PID"
    [ "$EXIT_STATUS" -eq 0 ] || fail "the program ended with status $EXIT_STATUS"
    read_emulator_state
    offset="$(clock_offset)"
    [ "$offset" -le 5 ] || fail "the reader's clock is ${offset}s off the PC's at the end"
    [ "${EMU[clears]}" -eq 1 ] || fail "the reader was cleared ${EMU[clears]} times"
    note "full path done: ${EMU[answers]} answers, ${EMU[handed_over]} transactions handed over," \
        "clock ${EMU[clock]}, program status $EXIT_STATUS"
}

# Dark-pixel shares of page 2's version field, serial field and clock label, in PAGE2_TEXT.
page2_texts() { # PREFIX
    local shot="$HARNESS_TMP/$1.png" rect x y w h
    screenshot "$MAIN" "$shot"
    PAGE2_TEXT=()
    for rect in "${EDT_READER_VERSION[*]}" "${EDT_READER_SERIAL[*]}" "${LBL_SETTING_DATE_TIME[*]}"; do
        read -r x y w h <<<"$rect"
        # Inside the frames: only text is dark there.
        crop "$shot" "$MAIN_WIDTH" $((PAGE_BORDER + x + 4)) $((PAGE_BORDER + y + 4)) $((w - 8)) \
            $((h - 8)) "$HARNESS_TMP/text.png"
        PAGE2_TEXT+=("$(dark_share "$HARNESS_TMP/text.png")")
    done
}

page2_filled() { # SHARE_OF_THE_LABEL_BEFORE
    page2_texts filled
    [ "${PAGE2_TEXT[0]}" -gt 0 ] && [ "${PAGE2_TEXT[1]}" -gt 0 ] && [ "${PAGE2_TEXT[2]}" -gt "$1" ]
}

rows_shown() {
    screenshot "$MAIN" "$HARNESS_TMP/rows.png"
    crop "$HARNESS_TMP/rows.png" "$MAIN_WIDTH" $((PAGE_BORDER + LV_AUDIT_ROWS[0])) \
        $((PAGE_BORDER + LV_AUDIT_ROWS[1])) "${LV_AUDIT_ROWS[2]}" "${LV_AUDIT_ROWS[3]}" \
        "$HARNESS_TMP/rows-list.png"
    [ "$(dark_share "$HARNESS_TMP/rows-list.png")" -gt 5 ]
}

start_xvfb
case "$path" in
full) path_full ;;
warning-enter) path_warning_enter ;;
wrong-host) path_wrong_host ;;
close-box) path_close_box ;;
*) fail "unknown path $path" ;;
esac
