#!/usr/bin/env bash
# Builds Wirbelbahn and starts it. Without a display, it runs the program on a
# virtual one instead, shows the isothermal example and saves a screenshot.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}"

cmake --preset default
cmake --build --preset default --target wirbelbahn

if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "No display found: running Wirbelbahn on a virtual X display (Xvfb), pressing \"Beispiel: ISO\" and saving a screenshot."
    ensure_packages "${DISPLAY_PACKAGES[@]}"
    mkdir -p build/screenshots
    shot="$PWD/build/screenshots/wirbelbahn-beispiel-iso.png"
    xvfb-run -a -s "-screen 0 1400x1300x24" scripts/headless-demo.sh "$PWD/build/default/wirbelbahn" "$shot"
    echo "Screenshot: $shot"
    exit 0
fi
exec ./build/default/wirbelbahn
