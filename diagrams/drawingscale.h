// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QEvent>
#include <QRect>

class QImage;
class QPainter;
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
