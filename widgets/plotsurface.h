// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "pictures/plotcanvas.h"

#include <QList>
#include <QPointer>
#include <QWidget>

namespace wb {

// The plot surface of the window: the chart shown beneath it with the curves
// over it, in one opaque picture. It keeps what was drawn and shows it on
// every repaint, until the next refresh. The picture has the device's
// resolution times the window's zoom (drawingScale).
class PlotSurface : public QWidget {
    Q_OBJECT
public:
    explicit PlotSurface(QWidget* parent = nullptr);
    PlotCanvas& canvas() { return canvas_; }
    const PlotCanvas& canvas() const { return canvas_; }

    // The picture widgets that lie beneath the surface, each with a `picture`
    // property that notifies its changes. The topmost one shown is the chart
    // of the canvas; the surface follows as they are shown, hidden or given
    // a new picture.
    void lieOver(const QList<QWidget*>& pictures);

    // Repaints what the canvas changed since the last call, and nothing else.
    void showChanges();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private slots:
    void followChart();

private:
    PlotCanvas canvas_;
    QList<QPointer<QWidget>> beneath_;
};

} // namespace wb
