// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "physics/fit.h"
#include "physics/sliders.h"
#include "pictures/fitpictures.h"
#include "screen/drawingscale.h"

#include <QFutureWatcher>
#include <QImage>
#include <QThreadPool>
#include <QWidget>

#include <atomic>
#include <functional>
#include <memory>
#include <vector>

namespace wb {

// The residual strip of the fit panel. The picture is drawn when the readout
// changes; painting only copies it.
class ResidualStrip : public QWidget {
    Q_OBJECT
public:
    explicit ResidualStrip(QWidget* parent);
    void setReadout(const fit::Readout& readout);
    const fit::Readout& readout() const { return readout_; }
    // The strip of the readout, drawn now if it waited hidden.
    const QImage& picture();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void redraw();

    fit::Readout readout_;
    std::vector<fitpictures::StripBar> bars_; // what the picture shows of the readout
    QImage picture_;
    bool behind_ = false; // the picture waits for the readout
};

// The chi^2 map over the disk and halo densities, with a cross at the current
// positions. The map is computed on a worker thread whenever its key or the
// screen's scale changes, never inside an update: the newest request wins,
// and until it is done the last finished map is shown, marked as in progress.
// A click or drag picks the nearest positions.
class ChiSquareMap : public QWidget {
    Q_OBJECT
public:
    explicit ChiSquareMap(QWidget* parent);
    ~ChiSquareMap() override;

    void setKey(const fitpictures::MapKey& key);
    void setCross(int diskDensity, int haloDensity);
    const fitpictures::MapKey& key() const { return key_; }
    // The positions of ScrollBar1 and ScrollBar3 the cross stands at.
    QPoint cross() const { return {crossDisk_, crossHalo_}; }
    // The decimal separator of the axes' numbers.
    void setDecimalSeparator(const QString& separator);
    const QString& decimalSeparator() const { return separator_; }

    // Called with the positions under the mouse on a press, and on a drag
    // whenever they change.
    std::function<void(int diskDensity, int haloDensity)> onPick;

    // The picture for the current key, computed here and now if the shown one
    // is older.
    const QImage& picture();
    // Maps finished for the key they were asked for.
    int computations() const { return computations_; }
    // Whether the shown map is older than the key or the screen's scale.
    bool isStale() const;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;

private:
    struct Request {
        fitpictures::MapKey key;
        qreal ratio = 0;
        bool operator==(const Request&) const = default;
    };
    Request wanted() const { return {key_, drawingScale(this)}; }
    void requestPicture();
    void startWorker();
    void workerFinished();
    void show(QImage picture, const Request& request);
    QPoint crossCell() const;
    QRect crossRect() const;
    void pick(QPointF point, bool always);

    // A pool of its own: the raster engine hands parts of large copies to Qt's
    // global pool and waits for them, which must never wait for a map.
    QThreadPool pool_;
    fitpictures::MapKey key_;
    QImage picture_;
    Request shown_;                  // what picture_ was computed for
    QFutureWatcher<QImage>* worker_; // the one computation under way
    Request working_;                // and what it computes
    std::shared_ptr<std::atomic<bool>> cancel_;
    int computations_ = 0;
    QString separator_ = QStringLiteral(",");
    int crossDisk_ = sliders::Ranges[0].design;
    int crossHalo_ = sliders::Ranges[2].design;
    int lastPickDisk_ = 0;
    int lastPickHalo_ = 0;
};

} // namespace wb
