// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <algorithm>
#include <cmath>

namespace wb {

struct PixelBounds {
    long long left, top, right, bottom; // inclusive
    bool contains(long long x, long long y) const { return x >= left && x <= right && y >= top && y <= bottom; }
};

// Calls plot(x, y) for each pixel of the straight line from (x0, y0) to
// (x1, y1), both ends included, that lies within `bounds`. Each pixel sits on
// the ideal line rounded along the minor axis, so a clipped line has exactly
// the pixels of the whole one, and the work is bounded by the size of
// `bounds`, however far outside it the ends lie.
template <class Plot>
void rasterizeLine(long long x0, long long y0, long long x1, long long y1, const PixelBounds& bounds, Plot&& plot) {
    // Differences at extended precision: exact for any pair of 64-bit ends.
    const long double dx = static_cast<long double>(x1) - static_cast<long double>(x0);
    const long double dy = static_cast<long double>(y1) - static_cast<long double>(y0);
    if (dx == 0 && dy == 0) {
        if (bounds.contains(x0, y0)) plot(x0, y0);
        return;
    }
    if (std::fabs(dx) >= std::fabs(dy)) {
        const long long from = std::max(std::min(x0, x1), bounds.left);
        const long long to = std::min(std::max(x0, x1), bounds.right);
        for (long long x = from; x <= to; ++x) {
            const long double y = y0 + std::floor((x - static_cast<long double>(x0)) * dy / dx + 0.5L);
            if (y >= bounds.top && y <= bounds.bottom) plot(x, static_cast<long long>(y));
        }
    } else {
        const long long from = std::max(std::min(y0, y1), bounds.top);
        const long long to = std::min(std::max(y0, y1), bounds.bottom);
        for (long long y = from; y <= to; ++y) {
            const long double x = x0 + std::floor((y - static_cast<long double>(y0)) * dx / dy + 0.5L);
            if (x >= bounds.left && x <= bounds.right) plot(static_cast<long long>(x), y);
        }
    }
}

} // namespace wb
