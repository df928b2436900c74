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

// floor((2 * offset * num + den) / (2 * den)): offset * num / den rounded
// half up, in integers. Exact while the operands stay below 2^30 or so.
inline long long roundedRatio(long long offset, long long num, long long den) {
    long long n = 2 * offset * num + den;
    long long d = 2 * den;
    if (d < 0) {
        n = -n;
        d = -d;
    }
    return n >= 0 ? n / d : -((-n + d - 1) / d);
}

// The same at extended precision, for ends far apart.
inline long long roundedRatio(long double offset, long double num, long double den) {
    return static_cast<long long>(std::floor(offset * num / den + 0.5L));
}

// Steps along the major axis from `from` to `to`, placing each pixel on the
// minor axis.
template <class Number, class Plot>
void walk(long long major0, long long minor0, Number dMajor, Number dMinor, long long from, long long to,
          long long minorLow, long long minorHigh, Plot&& plot) {
    for (long long major = from; major <= to; ++major) {
        const Number offset = static_cast<Number>(major) - static_cast<Number>(major0);
        const long long minor = minor0 + roundedRatio(offset, dMinor, dMajor);
        if (minor >= minorLow && minor <= minorHigh) plot(major, minor);
    }
}

// Draws the line with differences of type Number: integers for ends near the
// surface, extended precision (exact for any two 64-bit ends) for the rest.
template <class Number, class Plot>
void rasterize(long long x0, long long y0, long long x1, long long y1, const PixelBounds& bounds,
               Plot&& plot) {
    const Number dx = static_cast<Number>(x1) - static_cast<Number>(x0);
    const Number dy = static_cast<Number>(y1) - static_cast<Number>(y0);
    if (dx == 0 && dy == 0) {
        if (bounds.contains(x0, y0)) plot(x0, y0);
        return;
    }
    const auto magnitude = [](Number v) { return v < 0 ? -v : v; };
    if (magnitude(dx) >= magnitude(dy)) {
        const long long from = std::max(std::min(x0, x1), bounds.left);
        const long long to = std::min(std::max(x0, x1), bounds.right);
        walk<Number>(x0, y0, dx, dy, from, to, bounds.top, bounds.bottom, plot);
    } else {
        const long long from = std::max(std::min(y0, y1), bounds.top);
        const long long to = std::min(std::max(y0, y1), bounds.bottom);
        walk<Number>(y0, x0, dy, dx, from, to, bounds.left, bounds.right,
                     [&](long long y, long long x) { plot(x, y); });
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
    // Integer products stay exact while the differences are below 2^30.
    constexpr long long near = 1LL << 29;
    const auto isNear = [](long long v) { return v > -near && v < near; };
    if (isNear(x0) && isNear(y0) && isNear(x1) && isNear(y1)) {
        // Most steps of a curve go to a neighbouring pixel: the line is its ends.
        if (x1 - x0 >= -1 && x1 - x0 <= 1 && y1 - y0 >= -1 && y1 - y0 <= 1) {
            if (bounds.contains(x0, y0)) plot(x0, y0);
            if ((x1 != x0 || y1 != y0) && bounds.contains(x1, y1)) plot(x1, y1);
            return;
        }
        detail::rasterize<long long>(x0, y0, x1, y1, bounds, plot);
    } else {
        detail::rasterize<long double>(x0, y0, x1, y1, bounds, plot);
    }
}

} // namespace wb
