// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QImage>
#include <QPainter>
#include <QRect>

#include <algorithm>

namespace wb {

// Copies the rectangle `source` of a picture of one device pixel a pixel to
// `target`, a band of rows at a time. Qt's raster engine hands a copy of some
// hundred rows or more to its thread pool, and on a small machine waking the
// pool costs more than copying the rows of a repaint.
inline void copyInBands(QPainter& painter, const QPoint& target, const QImage& picture, const QRect& source) {
    constexpr int BandRows = 64;
    for (int row = 0; row < source.height(); row += BandRows)
        painter.drawImage(
            target + QPoint(0, row), picture,
            QRect(source.x(), source.y() + row, source.width(), std::min(BandRows, source.height() - row)));
}

} // namespace wb
