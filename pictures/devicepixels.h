// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QRect>

#include <algorithm>
#include <cmath>

class QImage;
class QPainter;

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

// A painter on a picture of a device pixel ratio below 1 (the content zoomed
// out on a screen of ratio 1) draws in the picture's logical pixels too: the
// painter itself scales only from 1 up, so it is scaled here below that.
void scaleBelowOne(QPainter& painter);

// Copies the part of a picture drawn at the widget's drawing scale that lies
// under `area` (widget pixels), device pixel for device pixel. Where the
// widget reaches past the picture (less than a device pixel, from rounding),
// the picture's last column and row continue.
void paintDevicePixels(QPainter& painter, const QImage& picture, const QRect& area, qreal devicePixelRatio);

} // namespace wb
