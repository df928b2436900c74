// SPDX-License-Identifier: GPL-2.0-or-later
#include "pictures/devicepixels.h"

#include <QImage>
#include <QPainter>

namespace wb {

void scaleBelowOne(QPainter& painter) {
    const qreal ratio = painter.device()->devicePixelRatioF();
    if (ratio < 1) painter.scale(ratio, ratio);
}

void paintDevicePixels(QPainter& painter, const QImage& picture, const QRect& area, qreal ratio) {
    if (ratio == 1) {
        painter.drawImage(area, picture, area);
    } else {
        painter.drawImage(
            QRectF(area), picture,
            QRectF(area.x() * ratio, area.y() * ratio, area.width() * ratio, area.height() * ratio));
    }
    // The widget's size is its design size times the zoom rounded to whole
    // widget pixels, the picture's that times the ratio rounded to device
    // pixels: a sliver at the right or bottom may be left.
    const qreal width = picture.width() / ratio, height = picture.height() / ratio;
    if (area.right() + 1 <= width && area.bottom() + 1 <= height) return;
    if (picture.isNull()) return;
    const QRectF right(width, area.top(), area.right() + 1 - width, area.height());
    const QRectF below(area.left(), height, area.width(), area.bottom() + 1 - height);
    if (right.width() > 0)
        painter.drawImage(right, picture,
                          QRectF(picture.width() - 1, area.top() * ratio, 1, area.height() * ratio));
    if (below.height() > 0)
        painter.drawImage(below, picture,
                          QRectF(area.left() * ratio, picture.height() - 1, area.width() * ratio, 1));
}

} // namespace wb
