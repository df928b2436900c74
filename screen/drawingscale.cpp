// SPDX-License-Identifier: GPL-2.0-or-later
#include "screen/drawingscale.h"

#include <QVariant>
#include <QWidget>

#include <cmath>

namespace wb {

// The zoom factor lives in a property of the top-level window, so all widgets in it read the same
// value; drawing multiplies it by the device pixel ratio.
qreal zoomOf(const QWidget* widget) {
    const QVariant zoom = widget->window()->property(ZoomProperty);
    return zoom.isValid() ? zoom.toReal() : 1.0;
}

qreal drawingScale(const QWidget* widget) {
    return widget->devicePixelRatioF() * zoomOf(widget);
}

QEvent::Type zoomChangeEvent() {
    static const auto type = static_cast<QEvent::Type>(QEvent::registerEventType());
    return type;
}

QRect zoomedOutwards(const QRectF& design, qreal zoom) {
    const int left = static_cast<int>(std::floor(design.left() * zoom));
    const int top = static_cast<int>(std::floor(design.top() * zoom));
    const int right = static_cast<int>(std::ceil(design.right() * zoom));
    const int bottom = static_cast<int>(std::ceil(design.bottom() * zoom));
    // QRect's corner constructor includes the bottom right pixel, hence the -1: edges 1 and 4 at
    // zoom 1.5 become 1 and 6, pixels 1 to 5.
    return {QPoint(left, top), QPoint(right - 1, bottom - 1)};
}

} // namespace wb
