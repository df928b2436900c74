# Sourced inside a virtual X display (xvfb-run): starts the program and drives
# it with real input events, takes screenshots and reads their pixels. Window
# coordinates are those of the window's client area, as in the source.

WB_TITLE='Die Wirbelbahn der Galaxie NGC3198'

# wb_start PROGRAM: starts it and waits until its window is on the screen.
wb_start() {
    "$1" >/dev/null 2>&1 &
    WB_PID=$!
    WB_WINDOW=$(timeout 30 xdotool search --sync --onlyvisible --name "^${WB_TITLE}\$" | head -n 1)
    [ -n "$WB_WINDOW" ] || { echo "error: the window did not appear" >&2; return 1; }
    local X Y WIDTH HEIGHT SCREEN WINDOW
    eval "$(xdotool getwindowgeometry --shell "$WB_WINDOW")"
    WB_X=$X
    WB_Y=$Y
}

wb_stop() {
    if [ -n "${WB_PID:-}" ]; then
        kill "$WB_PID" 2>/dev/null || true
        wait "$WB_PID" 2>/dev/null || true
    fi
    WB_PID=
}

# wb_wait_until SECONDS COMMAND...: polls until the command succeeds; fails
# when it has not within the time.
wb_wait_until() {
    local deadline=$((SECONDS + $1))
    shift
    until "$@"; do
        [ "$SECONDS" -lt "$deadline" ] || return 1
        sleep 0.1
    done
}

# wb_click X Y: a left click at window coordinates.
wb_click() { xdotool mousemove --sync $((WB_X + $1)) $((WB_Y + $2)) click 1; }

# wb_keys KEY...: key presses for the main window.
wb_keys() { xdotool windowfocus --sync "$WB_WINDOW" key --delay 30 "$@"; }

# wb_message_boxes: the ids of the program's open message boxes, one a line.
wb_message_boxes() { xdotool search --onlyvisible --name '^Wirbelbahn$' 2>/dev/null; }
wb_message_box_open() { [ -n "$(wb_message_boxes)" ]; }
wb_no_message_box() { [ -z "$(wb_message_boxes)" ]; }

# wb_close_message_box: presses Enter (OK) in the open message box.
wb_close_message_box() {
    local box
    box=$(wb_message_boxes | head -n 1)
    [ -n "$box" ] || return 1
    xdotool windowfocus --sync "$box" key Return
}

# wb_screenshot FILE: the window as shown on the screen.
wb_screenshot() { import -window "$WB_WINDOW" "$1"; }

# wb_pixel FILE X Y: the colour at window coordinates, as RRGGBB.
wb_pixel() { convert "$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6; }

# wb_shows_in FILE X Y WIDTH HEIGHT RRGGBB: takes a screenshot into FILE and
# tells whether that colour appears in the rectangle (text, say).
wb_shows_in() {
    wb_screenshot "$1" &&
        [ "$(convert "$1" -crop "$4x$5+$2+$3" +repage -fill black +opaque "#$6" -fill white -opaque "#$6" \
            -format '%[fx:maxima]' info:)" != 0 ]
}

# wb_shows FILE X Y RRGGBB: takes a screenshot into FILE and tells whether it
# has that colour there.
wb_shows() {
    wb_screenshot "$1" && [ "$(wb_pixel "$1" "$2" "$3" | tr a-f A-F)" = "$4" ]
}
