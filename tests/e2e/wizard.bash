# Where the wizard's controls are and how a user reaches them, for the end-to-end tests. Both
# windows are laid out in figures at 120 pixels per inch; on the screen every figure is scaled by
# the window's real width over its laid-out width, so the same clicks land at any density
# (QT_SCALE_FACTOR included).

WARNING_WIDTH=451
MAIN_WIDTH=672
PAGE_BORDER=4   # the pages sit inside the page control's frame
PAGE_GROWTH=23  # pages are taller than laid out by this: bottom-anchored controls move down

# scaled DESIGN_WIDTH X Y: window pixels of a laid-out point of the window whose width is WIN_W.
scaled() {
    awk -v w="$WIN_W" -v d="$1" -v x="$2" -v y="$3" \
        'BEGIN { s = w / d; printf "%d %d\n", x * s + 0.5, y * s + 0.5 }'
}

# click_in WINDOW DESIGN_WIDTH X Y: a real click (XTEST), at a laid-out point of the window.
click_in() {
    window_geometry "$1"
    local x y
    read -r x y < <(scaled "$2" "$3" "$4")
    # The X server takes the move and the click in order; no --sync, which waits for a motion
    # that never comes when the pointer is there already.
    xdotool mousemove --window "$1" "$x" "$y" click 1
}

# click_control X Y W H [DY]: the middle of a control on the shown page, as laid out, moved DY
# down for its anchors.
click_control() {
    local dy="${5:-0}"
    click_in "$MAIN" "$MAIN_WIDTH" $((PAGE_BORDER + $1 + $3 / 2)) $((PAGE_BORDER + $2 + dy + $4 / 2))
}

# click_up_arrow X Y W H: the upper half of an up-down control.
click_up_arrow() {
    click_in "$MAIN" "$MAIN_WIDTH" $((PAGE_BORDER + $1 + $3 / 2)) $((PAGE_BORDER + $2 + $4 / 4))
}

# click_box_at_left / click_box_at_right X Y W H: a check box with its box at the left end
# (caption to the right: click the caption's start) or right end (caption to the left: click the
# box); the middle of the control may be empty space that takes no click.
click_box_at_left() {
    click_in "$MAIN" "$MAIN_WIDTH" $((PAGE_BORDER + $1 + 30)) $((PAGE_BORDER + $2 + $4 / 2))
}
click_box_at_right() {
    click_in "$MAIN" "$MAIN_WIDTH" $((PAGE_BORDER + $1 + $3 - 8)) $((PAGE_BORDER + $2 + $4 / 2))
}

# type_address X Y W H TEXT: clicks into an address field, selects its text, types over it.
type_address() {
    click_control "$1" "$2" "$3" "$4"
    xdotool key --clearmodifiers ctrl+a
    xdotool type --delay 40 "$5"
}

# click_close_box WINDOW: a real click on the close box of the window's title bar, which the
# window manager draws as the last button on the right of the title bar, about 10 pixels in
# from the window's right edge. (xwininfo, not xdotool, tells where a framed window lies.)
click_close_box() {
    title_bar "$1" || fail "window $1 has no title bar"
    local x y w
    read -r x y w < <(xwininfo -id "$1" | awk '/Absolute upper-left X/ { x = $4 }
        /Absolute upper-left Y/ { y = $4 } /Width:/ { w = $2 } END { print x, y, w }')
    xdotool mousemove "$((x + w - 10))" "$((y - FRAME_TOP / 2))" click 1
}

# crop WINDOW_PNG DESIGN_WIDTH X Y W H OUT: a laid-out rectangle of a screenshot.
crop() {
    local x0 y0 x1 y1
    read -r x0 y0 < <(scaled "$2" "$3" "$4")
    read -r x1 y1 < <(scaled "$2" $(($3 + $5)) $(($4 + $6)))
    convert "$1" -crop "$((x1 - x0))x$((y1 - y0))+$x0+$y0" +repage "$7"
}

# Share of dark pixels (text) in an image, in thousandths.
dark_share() {
    convert "$1" -colorspace Gray -threshold 50% -format '%[fx:int(1000 * (1 - mean))]' info:
}

same_picture() {
    [ "$(compare -metric AE "$1" "$2" null: 2>&1 || true)" = 0 ]
}

# The rectangles the tests look at, as laid out in the main window.
STATUS_TEXT=(250 329 422 19) # the status bar's second panel
PAGE1_TEXTS=(76 36 522 114) # page 1's explanation and the address fields' labels

# Controls, as laid out on their pages (x y w h).
EDT_IP=(107 155 151 26)
EDT_SRV=(295 155 153 26)
BTN_CONTINUE=(552 259 90 25) # pages 1, 2 and 4 ("Finish"); anchored right and bottom
BTN_GO_STEP4=(549 259 90 25)
BTN_READ_VERSION=(64 100 95 25)
BTN_READ_SERIAL=(64 156 95 25)
BTN_SETUP_RTC=(64 211 95 25)
EDT_READER_VERSION=(188 100 333 24)
EDT_READER_SERIAL=(188 156 333 24)
LBL_SETTING_DATE_TIME=(188 220 333 16)
CBX_ACTIVE2=(378 140 210 17)
UD_MEMTIME1=(264 164 20 24)
UD_DUMPING2=(566 199 20 24)
BTN_WRITE_SETTINGS=(56 259 95 25)
LV_AUDIT_ROWS=(0 70 664 170) # the list below its header
BTN_CLEAR=(52 280 90 25)      # anchored right only: on Finish's line, as drawn on the grown page
CBX_CLEAR_READER=(188 282 121 18)
