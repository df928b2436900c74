#!/usr/bin/env bash
# End to end: the built program in a real X server, driven by real mouse and
# key events, checked on screenshots. Run inside xvfb-run; usage: e2e.sh PROGRAM
set -uo pipefail
source "$(dirname "$0")/../scripts/xsession.sh"
shots=$(mktemp -d)
trap 'wb_stop; rm -rf "$shots"' EXIT

failures=0
checks=0

# expect_pixel NAME X Y RRGGBB: the last screenshot shows that colour there.
expect_pixel() {
    local actual
    actual=$(wb_pixel "$shots/shot.png" "$2" "$3")
    checks=$((checks + 1))
    if [ "${actual^^}" != "$4" ]; then
        echo "FAIL: $1: pixel ($2, $3) is $actual, expected $4"
        failures=$((failures + 1))
    else
        echo "ok: $1"
    fi
}

expect() {
    checks=$((checks + 1))
    if eval "$2"; then echo "ok: $1"; else
        echo "FAIL: $1"
        failures=$((failures + 1))
    fi
}

shoot() { wb_screenshot "$shots/shot.png"; }

# Surface pixel (x, y) of the chart lies at window (8 + x, 8 + y).
wb_start "$1" || exit 1
shoot
expect_pixel "a measured velocity at 9.39 kpc on the start screen" $((8 + 192)) $((8 + 114)) 000084

wb_click 716 602 # "Beispiel: ISO  "
shoot
expect_pixel "black total curve at 30 kpc" $((8 + 525)) $((8 + 132)) 000000
expect_pixel "red disk curve at 30 kpc" $((8 + 525)) $((8 + 325)) FF0000
expect_pixel "blue halo curve at 30 kpc" $((8 + 525)) $((8 + 171)) 0000FF
expect_pixel "black total curve at the end" $((8 + 759)) $((8 + 126)) 000000

wb_click 816 208 # "Dichtefunktionen"
shoot
expect_pixel "red disk density starts at 35" $((8 + 41)) $((8 + 35)) FF0000
expect_pixel "blue halo density starts at 211" $((8 + 41)) $((8 + 211)) 0000FF
expect_pixel "the density chart has no measured points" $((8 + 192)) $((8 + 114)) D6D6D6

# ScrollBar2: a click on its track takes the focus (and pages once), then the
# keys walk it down to -198, which the density diagram still draws.
wb_click 212 716
wb_keys $(printf 'Prior %.0s' $(seq 25)) Left Left
expect "no message box down to -198" '[ -z "$(wb_message_box)" ]'
wb_keys Left # -199: the I0 overflow
expect "a message box at -199" '[ -n "$(wb_message_box)" ]'
wb_close_message_box
expect "OK closes it" '[ -z "$(wb_message_box)" ]'
wb_keys Left # -200: the disk scale length is zero
expect "a message box at -200" '[ -n "$(wb_message_box)" ]'
wb_close_message_box
expect "OK closes it again" '[ -z "$(wb_message_box)" ]'

# The program goes on: the example draws again, with no message box.
wb_click 716 602
shoot
expect "no message box after the example" '[ -z "$(wb_message_box)" ]'
expect_pixel "red disk density after the faults" $((8 + 41)) $((8 + 35)) FF0000
wb_click 816 184 # "Rotationsgeschwindigkeit"
shoot
expect_pixel "black total curve again" $((8 + 525)) $((8 + 132)) 000000
expect "the program still runs" 'kill -0 "$WB_PID"'

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
