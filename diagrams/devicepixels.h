// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <algorithm>
#include <cmath>

namespace wb {

// Logical pixels on a screen with `ratio` device pixels to the logical one.
// Edges round to the nearest device pixel (halves up), so areas that meet in
// logical pixels meet in device pixels; lines keep one width wherever they
// lie, so that a grid or a curve does not alternate between thin and thick.

inline long long deviceEdge(long long logical, double ratio) {
    return static_cast<long long>(std::floor(static_cast<double>(logical) * ratio + 0.5));
}

inline int deviceLineWidth(int logical, double ratio) {
    return std::max(1, static_cast<int>(std::floor(logical * ratio + 0.5)));
}

} // namespace wb
