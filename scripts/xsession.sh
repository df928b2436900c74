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
    wb_settle
}

wb_stop() {
    if [ -n "${WB_PID:-}" ]; then
        kill "$WB_PID" 2>/dev/null || true
        wait "$WB_PID" 2>/dev/null || true
    fi
    WB_PID=
}

# Lets the program handle what it was sent and repaint.
wb_settle() { sleep "${WB_SETTLE:-0.4}"; }

# wb_click X Y: a left click at window coordinates.
wb_click() {
    xdotool mousemove --sync $((WB_X + $1)) $((WB_Y + $2)) click 1
    wb_settle
}

# wb_keys KEY...: key presses for the main window.
wb_keys() {
    xdotool windowfocus --sync "$WB_WINDOW" key --delay 30 "$@"
    wb_settle
}

# wb_message_box: the id of an open message box of the program, or nothing.
wb_message_box() { xdotool search --onlyvisible --name '^Wirbelbahn$' 2>/dev/null | head -n 1; }

# wb_close_message_box: presses Enter (OK) in the open message box.
wb_close_message_box() {
    local box
    box=$(wb_message_box)
    [ -n "$box" ] || return 1
    xdotool windowfocus --sync "$box" key Return
    wb_settle
}

# wb_screenshot FILE: the window as shown on the screen.
wb_screenshot() { import -window "$WB_WINDOW" "$1"; }

# wb_pixel FILE X Y: the colour at window coordinates, as RRGGBB.
wb_pixel() { convert "$1" -format "%[hex:p{$2,$3}]" info: | cut -c1-6; }
