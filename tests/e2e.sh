#!/usr/bin/env bash
# End to end: the built program in a real X server, driven by real mouse and
# key events, checked on screenshots. Run inside xvfb-run; usage: e2e.sh PROGRAM
# Every check polls for what it expects (up to 30 s), so a slow machine only
# makes the test slower.
set -uo pipefail
source "$(dirname "$0")/../scripts/xsession.sh"

shots=$(mktemp -d)
trap 'wb_stop; rm -rf "$shots"' EXIT
shot="$shots/shot.png"
failures=0
checks=0

check() {
    checks=$((checks + 1))
    if wb_wait_until 30 "${@:2}"; then echo "ok: $1"; else
        echo "FAIL: $1"
        failures=$((failures + 1))
    fi
}

# check_pixel NAME X Y RRGGBB, X and Y in plot surface pixels, which lie at
# window (8 + X, 8 + Y).
check_pixel() { check "$1" wb_shows "$shot" $((8 + $2)) $((8 + $3)) "$4"; }

box_count() { wb_message_boxes | wc -l; }

wb_start "$1" || exit 1
check_pixel "a measured velocity at 9.39 kpc on the start screen" 192 114 000084

# The fit panel: "Optimal anpassen" from the isothermal example fits the halo
# (at the design positions the halo is off, and it would fit the disk alone).
wb_click 716 602 # "Beispiel: ISO  "
wb_click 1153 680 # "Optimal anpassen"
check "the verdict: within the errors" wb_shows_in "$shot" 1055 110 197 34 80FF80

wb_click 716 602 # "Beispiel: ISO  " again
check_pixel "black total curve at 30 kpc" 525 132 000000
check_pixel "red disk curve at 30 kpc" 525 325 FF0000
check_pixel "blue halo curve at 30 kpc" 525 171 0000FF
check_pixel "black total curve at the end" 759 126 000000

# The MOND comparison: a dashed dark-green curve, 158.56 km/s at 30 kpc.
wb_click 1055 764 # "MOND-Vergleich (ohne Halo)"
check_pixel "the MOND curve at 30 kpc" 525 110 008000
wb_click 1055 764
check_pixel "unchecked, the curve is gone" 525 110 D6D6D6

wb_click 816 208 # "Dichtefunktionen"
check_pixel "red disk density starts at 35" 41 35 FF0000
check_pixel "blue halo density starts at 211" 41 211 0000FF
check_pixel "the density chart has no measured points" 192 114 D6D6D6

# ScrollBar2: a click on its track takes the focus (and pages once), then the
# keys walk it down to -198, which the density diagram still draws: its disk
# density then starts at 487 - round(e^(-62/22) * 1.43 * 0.735 * 440) = 459.
wb_click 212 716
wb_keys $(printf 'Prior %.0s' $(seq 25)) Left Left
check_pixel "the disk density of a 22 pc disk" 41 459 FF0000
check "no message box down to -198" wb_no_message_box
wb_keys Left # -199: the I0 overflow
check "a message box at -199" wb_message_box_open
wb_close_message_box
check "OK closes it" wb_no_message_box
wb_keys Left # -200: the disk scale length is zero
check "a message box at -200" wb_message_box_open
wb_close_message_box
check "OK closes it again" wb_no_message_box

# One click on the left arrow into a fault gives one box: the box takes the
# mouse release away, but the arrow must not go on repeating behind it.
wb_click 35 716 # -201
check "a message box after the arrow click" wb_message_box_open
sleep 1.5 # well past the arrow's repeat delay
check "exactly one message box" test "$(box_count)" -eq 1
wb_close_message_box
check "no box follows" wb_no_message_box
sleep 1.5
check "still no box" wb_no_message_box

# The program goes on: the example draws again, with no message box.
wb_click 716 602
check_pixel "red disk density after the faults" 41 35 FF0000
check "no message box after the example" wb_no_message_box
wb_click 816 184 # "Rotationsgeschwindigkeit"
check_pixel "black total curve again" 525 132 000000
check "the program still runs" kill -0 "$WB_PID"

echo "$((checks - failures)) passed, $failures failed"
[ "$failures" -eq 0 ]
