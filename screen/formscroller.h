// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "screen/formzoom.h"

#include <QList>
#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

class QAction;
class QScrollBar;
class QWidget;

namespace wb {

// The layout of a window whose controls sit at fixed design positions: the
// content zoomed by one factor, and scroll bars where it is larger than the
// window. The factor is either fixed (100 % unless chosen otherwise: the
// design's own pixels, at the top left) or fitted to the window, the content
// centred with the window's colour around it; fitted below
// SmallestFittingZoom, the content keeps that factor and scrolls. While the
// content is larger than the window, the controls scroll under two bars at
// its edges. The controls stay children of the window, so the window's object
// tree and stacking order are those of the design.
class FormScroller : public QObject {
    Q_OBJECT
public:
    // Margin right of and below the controls, as on their left and top.
    static constexpr int Margin = 8;

    explicit FormScroller(QWidget* form);

    // The bounding rectangle of the window's shown controls plus the margin,
    // in design pixels.
    QSize designSize() const;
    // To be called when a control is shown or hidden that changes the size.
    void designChanged() { relayout(); }
    // Where the content's top left lies from the window's: how far it is
    // scrolled to the left and up, less than zero where it is centred.
    QPoint offset() const { return offset_; }
    QScrollBar* horizontalBar() const { return horizontal_; }
    QScrollBar* verticalBar() const { return vertical_; }

    // The zoom factor in effect, and whether it follows the window's size.
    qreal zoom() const { return zoom_; }
    bool fitsWindow() const { return fit_; }
    // A fixed factor, within the steps' range; 1 is the design's pixels.
    void setZoom(qreal zoom);
    void fitToWindow();
    void zoomIn();
    void zoomOut();
    // "Vergrößern" (Ctrl++), "Verkleinern" (Ctrl+-), "Originalgröße (100 %)"
    // (Ctrl+0) and "An Fenster anpassen": shortcuts of the window, and the
    // entries of a menu.
    QList<QAction*> zoomActions() const { return actions_; }

    // Scrolls the least that shows the control (and its focus outline) whole.
    void ensureVisible(const QWidget* control);

    // Whether a child of the window belongs to its frame (the bars, a focus
    // outline) rather than to its controls.
    static bool isDecoration(const QWidget* child) { return wb::isDecoration(child); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

signals:
    void zoomChanged(qreal zoom);

private:
    void relayout();
    void scrollTo(QPoint offset);
    bool holdsControlsOfTheWindow(const QObject* object) const;
    bool isControl(const QObject* child) const;
    void createActions();
    void showZoomInActions();

    QWidget* form_;
    QScrollBar* horizontal_;
    QScrollBar* vertical_;
    QPoint offset_;
    qreal zoom_ = 1;
    int wheelTurn_ = 0; // Ctrl+wheel turns not yet a whole notch (a touchpad's small ones)
    bool fit_ = false;
    qreal fixedZoom_ = 1;
    QList<QAction*> actions_;
    bool relayoutPending_ = false;
};

// The geometry that lies on a screen's available area: the wanted one where
// it fits, else shrunk to the area and moved onto it. `frame` is the window
// frame around the geometry, which must fit too.
QRect fitIntoScreen(const QRect& wanted, const QRect& available, const QMargins& frame = {});

// The window system's frame around a top-level window; before it has framed
// the window, a title bar and border of the style's sizes stand for it.
QMargins windowFrame(const QWidget* window);

} // namespace wb
