#!/usr/bin/env bash
# Runs inside a virtual X display: opens Wirbelbahn, presses "Beispiel: ISO"
# and saves a screenshot of the window. Usage: headless-demo.sh PROGRAM PNG
set -euo pipefail
source "$(dirname "$0")/xsession.sh"
trap wb_stop EXIT

wb_start "$1"
wb_click 716 602 # "Beispiel: ISO  "
wb_screenshot "$2"
