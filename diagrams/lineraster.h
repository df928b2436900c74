// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <algorithm>
#include <cmath>

namespace wb {

struct PixelBounds {
    long long left, top, right, bottom; // inclusive
    bool contains(long long x, long long y) const {
        return x >= left && x <= right && y >= top && y <= bottom;
    }
};

namespace detail {

// offset * num / den rounded half up, at extended precision: exact for any two
// 64-bit ends.
inline long long roundedRatio(long double offset, long double num, long double den) {
    return static_cast<long long>(std::floor(offset * num / den + 0.5L));
}

// Steps along the major axis from `from` to `to`, placing each pixel on the
// minor axis.
template <class Plot>
void walk(long long major0, long long minor0, long double dMajor, long double dMinor, long long from, long long to,
          long long minorLow, long long minorHigh, Plot&& plot) {
    for (long long major = from; major <= to; ++major) {
        const long double offset = static_cast<long double>(major) - static_cast<long double>(major0);
        const long long minor = minor0 + roundedRatio(offset, dMinor, dMajor);
        if (minor >= minorLow && minor <= minorHigh) plot(major, minor);
    }
}

} // namespace detail

// Calls plot(x, y) for each pixel of the straight line from (x0, y0) to
// (x1, y1), both ends included, that lies within `bounds`. Each pixel sits on
// the ideal line rounded along the minor axis, so a clipped line has exactly
// the pixels of the whole one, and the work is bounded by the size of
// `bounds`, however far outside it the ends lie.
template <class Plot>
void rasterizeLine(long long x0, long long y0, long long x1, long long y1, const PixelBounds& bounds,
                   Plot&& plot) {
    const long double dx = static_cast<long double>(x1) - static_cast<long double>(x0);
    const long double dy = static_cast<long double>(y1) - static_cast<long double>(y0);
    if (dx == 0 && dy == 0) {
        if (bounds.contains(x0, y0)) plot(x0, y0);
        return;
    }
    if (std::fabs(dx) >= std::fabs(dy)) {
        const long long from = std::max(std::min(x0, x1), bounds.left);
        const long long to = std::min(std::max(x0, x1), bounds.right);
        detail::walk(x0, y0, dx, dy, from, to, bounds.top, bounds.bottom, plot);
    } else {
        const long long from = std::max(std::min(y0, y1), bounds.top);
        const long long to = std::min(std::max(y0, y1), bounds.bottom);
        detail::walk(y0, x0, dy, dx, from, to, bounds.left, bounds.right,
                     [&](long long y, long long x) { plot(x, y); });
    }
}

} // namespace wb
