// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QEvent>
#include <QRect>

class QWidget;

// The window's content is shown at a zoom factor: every control at its design
// geometry and font times the factor, and what a widget draws itself, drawn
// afresh at the device pixel ratio times the factor, so that it is as sharp
// at every factor as at 1.
namespace wb {

// The window's property that holds its zoom factor.
inline constexpr const char* ZoomProperty = "wbZoom";

// The zoom factor of the window the widget is in: 1 unless the window sets one.
qreal zoomOf(const QWidget* widget);

// Device pixels per design pixel for what the widget draws itself.
qreal drawingScale(const QWidget* widget);

// Sent to every control of the window when its zoom factor changes.
QEvent::Type zoomChangeEvent();

// The design rectangle times the zoom, each edge rounded outwards: the widget
// pixels that a change within it touches.
QRect zoomedOutwards(const QRectF& design, qreal zoom);

} // namespace wb
