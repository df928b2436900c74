// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "diagrams/fitpictures.h"
#include "model/fit.h"

#include <QImage>
#include <QWidget>

#include <functional>
#include <vector>

namespace wb {

// The residual strip of the fit panel. The picture is drawn when the readout
// changes; painting only copies it.
class ResidualStrip : public QWidget {
    Q_OBJECT
public:
    explicit ResidualStrip(QWidget* parent);
    void setReadout(const fit::Readout& readout);
    const QImage& picture() const { return picture_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void redraw();

    fit::Readout readout_;
    std::vector<fitpictures::StripBar> bars_; // what the picture shows of the readout
    QImage picture_;
};

// The chi^2 map over the disk and halo densities, with a cross at the current
// positions. The map is computed when it is next shown after its key changed:
// never inside an update, and at most once per shown frame while a slider that
// moves the key is dragged. A click or drag picks the nearest positions.
class ChiSquareMap : public QWidget {
    Q_OBJECT
public:
    explicit ChiSquareMap(QWidget* parent);

    void setKey(const fitpictures::MapKey& key);
    void setCross(int diskDensity, int haloDensity);

    // Called with the positions under the mouse on a press, and on a drag
    // whenever they change.
    std::function<void(int diskDensity, int haloDensity)> onPick;

    // The picture for the current key, computed now if it is stale.
    const QImage& picture();
    int computations() const { return computations_; }
    bool isStale() const { return stale_; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    QPoint crossCell() const;
    QRect crossRect() const;
    void computeWhenIdle();
    void pick(QPointF point, bool always);

    fitpictures::MapKey key_;
    bool stale_ = true;
    QImage picture_;
    int computations_ = 0;
    bool computationPending_ = false;
    int crossDisk_ = 120;
    int crossHalo_ = -1000;
    int lastPickDisk_ = 0;
    int lastPickHalo_ = 0;
};

} // namespace wb
