#!/usr/bin/env bash
# Builds Wirbelbahn and starts it.
set -euo pipefail
cd "$(dirname "$0")"
source scripts/packages.sh
ensure_packages "${BUILD_PACKAGES[@]}"

cmake --preset default
cmake --build --preset default --target wirbelbahn
exec ./build/default/wirbelbahn
