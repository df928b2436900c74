#!/usr/bin/env bash
# Runs inside a virtual X display: opens Wirbelbahn, presses "Beispiel: ISO"
# and saves a screenshot of the window. Usage: headless-demo.sh PROGRAM PNG
set -euo pipefail
source "$(dirname "$0")/xsession.sh"
trap wb_stop EXIT

wb_start "$1"
wb_click 716 602 # "Beispiel: ISO  "
# Ready when the black total curve stands at 30 kpc (surface pixel 525, 132).
wb_wait_until 30 wb_shows "$2" $((8 + 525)) $((8 + 132)) 000000 || echo "warning: the example did not show in time" >&2
