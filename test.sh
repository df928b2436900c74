#!/usr/bin/env bash
# Builds Wirbelbahn and runs every test.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}" "${PACKAGING_PACKAGES[@]}" "${DISPLAY_PACKAGES[@]}"

cmake --preset default
cmake --build --preset default
ctest --preset default

# The same suite once more under AddressSanitizer and UndefinedBehaviorSanitizer.
cmake --preset asan
cmake --build --preset asan
ctest --preset asan
