// SPDX-License-Identifier: GPL-2.0-or-later
#include "pictures/mapcolours.h"

#include <algorithm>
#include <cmath>

namespace wb::fitpictures {
namespace {

// matplotlib's viridis at t = 0, 0.1, ..., 1.
constexpr int Stops[11][3] = {{68, 1, 84},    {72, 36, 117},  {65, 68, 135},  {53, 95, 141},
                              {42, 120, 142}, {33, 145, 140}, {34, 168, 132}, {68, 191, 112},
                              {122, 209, 81}, {189, 223, 38}, {253, 231, 37}};

} // namespace

QRgb viridis(double t) {
    // Interpolated linearly between the stops.
    const double u = std::clamp(t, 0.0, 1.0) * 10.0;
    // The cap at 9 keeps k + 1 inside the table: t = 1 gives u = 10, hence k = 9 and f = 1,
    // exactly the last stop.
    const int k = std::min(static_cast<int>(u), 9);
    const double f = u - k;
    int c[3];
    // At t = 0.25, k = 2 and f = 0.5, so red is 65 - 12 * 0.5 = 59.
    for (int j = 0; j < 3; ++j)
        c[j] = static_cast<int>(std::lround(Stops[k][j] + (Stops[k + 1][j] - Stops[k][j]) * f));
    return qRgb(c[0], c[1], c[2]);
}

QRgb mapColour(double reducedChiSquare) {
    // The floor keeps the logarithm finite for zero or negative input, which viridis then clamps
    // to the darkest stop; 1 gives t of about 0.09.
    const double t =
        (std::log10(std::max(reducedChiSquare, 1e-300)) - MapLowestLog) / (MapHighestLog - MapLowestLog);
    return viridis(t);
}

} // namespace wb::fitpictures
