// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QMargins>
#include <QObject>
#include <QPoint>
#include <QRect>
#include <QSize>

class QScrollBar;
class QWidget;

namespace wb {

// Scroll bars for a window whose controls sit at fixed positions. While the
// window is smaller than the area its controls need, the controls scroll
// under two bars at its edges; at that size or larger the bars are hidden and
// nothing moves. The controls stay children of the window, so the window's
// object tree and stacking order are those of the design.
class FormScroller : public QObject {
    Q_OBJECT
public:
    // Margin right of and below the controls, as on their left and top.
    static constexpr int Margin = 8;

    explicit FormScroller(QWidget* form);

    // The bounding rectangle of the window's shown controls plus the margin.
    QSize designSize() const;
    // To be called when a control is shown or hidden that changes the size.
    void designChanged() { relayout(); }
    // How far the controls are scrolled to the left and up.
    QPoint offset() const { return offset_; }
    QScrollBar* horizontalBar() const { return horizontal_; }
    QScrollBar* verticalBar() const { return vertical_; }

    // Scrolls the least that shows the control (and its focus outline) whole.
    void ensureVisible(const QWidget* control);

    // Whether a child of the window belongs to its frame (the bars, a focus
    // outline) rather than to its controls.
    static bool isDecoration(const QWidget* child);
    static void markAsDecoration(QWidget* child);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void relayout();
    void scrollTo(QPoint offset);
    bool isControl(const QObject* child) const;

    QWidget* form_;
    QScrollBar* horizontal_;
    QScrollBar* vertical_;
    QPoint offset_;
};

// The geometry that lies on a screen's available area: the wanted one where
// it fits, else shrunk to the area and moved onto it. `frame` is the window
// frame around the geometry, which must fit too.
QRect fitIntoScreen(const QRect& wanted, const QRect& available, const QMargins& frame = {});

// Fits a top-level window's normal geometry onto the screen it appears on.
void placeOnScreen(QWidget* window);

} // namespace wb
