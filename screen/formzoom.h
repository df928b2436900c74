// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "screen/drawingscale.h"

#include <QList>
#include <QPoint>
#include <QRect>
#include <QSize>

#include <array>

class QStyle;
class QWidget;

// The window's content at a zoom factor: every control of the window at its
// design geometry, font and style sheet times the factor. The design is what
// the control table (or any code) gave a control at factor 1; the window's
// controls are the widgets below it down through panels and group boxes.
namespace wb {

// The factors Ctrl++ and Ctrl+- step through.
inline constexpr std::array<qreal, 13> ZoomSteps{0.5,  0.67, 0.75, 0.8, 0.9, 1.0, 1.1,
                                                 1.25, 1.5,  1.75, 2.0, 2.5, 3.0};
// Fitted to a window smaller than this, the content scrolls instead.
inline constexpr qreal SmallestFittingZoom = 0.6;

// The next step above the factor (the last step at most), and below it.
qreal nextZoomStep(qreal zoom);
qreal previousZoomStep(qreal zoom);

// The largest factor at which `design` fits into `area`, in whole hundredths
// (so that a window a little larger than the design shows it exactly), from
// SmallestFittingZoom to the last step.
qreal fittingZoom(QSize design, QSize area);

// An edge at a design coordinate, zoomed: whole pixels, halves up. Controls
// that meet in the design meet at every factor.
int zoomedEdge(long long design, qreal zoom);
QRect zoomedRect(const QRect& design, qreal zoom);

// The control's design geometry in its parent's design pixels: as the table
// or code set it before the window first placed it. A control that code
// moved after that takes its new geometry, read back through the factor, as
// its design: code that moves a control at run time sets its design with
// setDesignGeometry instead, which places it at the window's zoom.
QRect designGeometry(const QWidget* control, qreal zoom = 1, QPoint origin = {});
// Whether the widget holds controls of its own (a panel or a group box).
bool holdsControls(const QWidget* widget);
// Marks a widget of a class of its own as one whose children are controls of
// the window (a panel), which the zoom places as the window's.
void markAsContainer(QWidget* widget);
void setDesignGeometry(QWidget* control, const QRect& design);

// A control whose height in design pixels changes at run time (a bar of the
// mass budget): the zoom takes its design height from here, not from its
// geometry, which is the height zoomed.
class RunTimeHeight {
public:
    virtual long long designHeight() const = 0;

protected:
    ~RunTimeHeight() = default;
};

// Whether a child of the window belongs to its frame (its scroll bars, a
// focus outline) rather than to its controls: the zoom leaves it alone.
bool isDecoration(const QWidget* child);
void markAsDecoration(QWidget* child);

// Places the window's controls at `zoom`: those directly in the window at
// their zoomed design position less `origin` (the window's scroll position,
// or less than zero to centre the content), the others in their parents.
// When the factor is new, sizes, fonts and style sheets follow, and every
// control is told (zoomChangeEvent); `refresh` does the same at an unchanged
// factor (fonts given in points on a screen of another resolution).
// `placedZoom` and `placedOrigin` are those of the last placement, against
// which a control moved since is read back.
void placeControls(QWidget* form, qreal zoom, QPoint origin, qreal placedZoom, QPoint placedOrigin,
                   bool refresh = false);

// The window's controls, parents before their children: its child widgets
// and theirs down through panels and group boxes, without the window's own
// parts (scroll bars, focus ring) and other windows.
QList<QWidget*> controlsOf(const QWidget* form);

// The height of a control whose design height changes at run time (a bar):
// zoomed from its design top.
int zoomedHeight(const QWidget* control, long long designHeight);

// A menu or other popup opened for a control of the window: its text and the
// style's sizes at the window's zoom, as the controls have them.
void zoomLikeItsWindow(QWidget* popup, const QWidget* control);

// The program's style: Fusion, with the indicators of radio buttons and check
// boxes and the arrows of sliders zoomed with their window's content; windows
// without a zoom (message boxes, dialogs, menus) keep the system's sizes.
QStyle* createZoomingStyle();

} // namespace wb
