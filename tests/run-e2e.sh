#!/usr/bin/env bash
# Runs e2e.sh on a virtual X display, or skips it (exit 77, which CTest
# counts as skipped) when the X tools it needs are not installed.
# Usage: run-e2e.sh PROGRAM
set -uo pipefail

missing=()
for tool in xvfb-run xauth xdotool import convert; do
    command -v "$tool" >/dev/null || missing+=("$tool")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "skipped: the end-to-end test needs ${missing[*]} (Debian packages xvfb xauth xdotool imagemagick; ./test.sh installs them)"
    exit 77
fi

# The program keeps its window's zoom and geometry in the user's settings: a
# run starts from none.
XDG_CONFIG_HOME=$(mktemp -d)
export XDG_CONFIG_HOME
trap 'rm -rf "$XDG_CONFIG_HOME"' EXIT
xvfb-run -a -s "-screen 0 1400x1300x24" bash "$(dirname "$0")/e2e.sh" "$1"
