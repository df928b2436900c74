// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/fitwidgets.h"

#include "diagrams/bandcopy.h"
#include "model/measurements.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QTimer>

#include <functional>
#include <numeric>

namespace wb {

using fitpictures::MapMapping;

namespace {

// Copies the part of a picture under `area` (logical pixels): at one device
// pixel a pixel a plain copy of rows, otherwise the device pixels beneath.
void copyPicture(QPainter& painter, const QImage& picture, const QRect& area) {
    const qreal ratio = picture.devicePixelRatio();
    if (ratio == 1.0)
        copyInBands(painter, area.topLeft(), picture, area);
    else
        painter.drawImage(QRectF(area), picture,
                          QRectF(QPointF(area.topLeft()) * ratio, QSizeF(area.size()) * ratio));
}

} // namespace

ResidualStrip::ResidualStrip(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    redraw();
}

void ResidualStrip::setReadout(const fit::Readout& readout) {
    // During a drag most bars move by less than a pixel: draw and repaint only
    // the pixels of the bars that end on another device pixel.
    const qreal ratio = devicePixelRatioF();
    std::vector<fitpictures::StripBar> bars = fitpictures::stripBars(readout, ratio);
    readout_ = readout;
    if (bars == bars_) return;
    // The picture is always a whole strip at its own scale.
    if (bars.size() != bars_.size() || picture_.devicePixelRatio() != ratio) {
        bars_ = std::move(bars);
        redraw(); // bars came or went, or the scale changed
        update();
        return;
    }
    // Many bars moved: one pass over the rectangle around them draws them
    // for less. Either way only the bars that moved are shown again, within
    // one rectangle around them: a region of several costs the repaint more
    // than the pixels it saves.
    const std::size_t moved = std::inner_product(bars.begin(), bars.end(), bars_.begin(), std::size_t{0},
                                                 std::plus<>(), std::not_equal_to<>());
    const bool many = moved > bars.size() / 4;
    QRect device, changed; // device and logical pixels
    for (std::size_t i = 0; i < bars.size(); ++i) {
        if (bars[i] == bars_[i]) continue;
        const QRect area = fitpictures::stripBarChange(static_cast<int>(i), bars_[i], bars[i], ratio);
        if (!many) fitpictures::drawResidualStrip(picture_, readout_, area);
        device |= area;
        changed |=
            QRect(QPoint(qFloor(area.left() / ratio), qFloor(area.top() / ratio)),
                  QPoint(qCeil((area.right() + 1) / ratio) - 1, qCeil((area.bottom() + 1) / ratio) - 1));
    }
    if (many) fitpictures::drawResidualStrip(picture_, readout_, device);
    bars_ = std::move(bars);
    update(changed);
}

void ResidualStrip::redraw() {
    picture_ = fitpictures::residualStrip(readout_, devicePixelRatioF());
}

void ResidualStrip::paintEvent(QPaintEvent* event) {
    // Moved to a screen of another scale: the same picture at its resolution.
    if (picture_.devicePixelRatio() != devicePixelRatioF()) redraw();
    QPainter painter(this);
    copyPicture(painter, picture_, event->rect());
}

ChiSquareMap::ChiSquareMap(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
}

void ChiSquareMap::setKey(const fitpictures::MapKey& key) {
    if (key == key_) return;
    key_ = key;
    stale_ = true;
    update();
}

void ChiSquareMap::setCross(int diskDensity, int haloDensity) {
    if (diskDensity == crossDisk_ && haloDensity == crossHalo_) return;
    const QRect old = crossRect();
    crossDisk_ = diskDensity;
    crossHalo_ = haloDensity;
    // Fifteen halo positions share a cell of the map: most steps of a drag
    // leave the cross where it is.
    if (crossRect() != old) update(old | crossRect());
}

QPoint ChiSquareMap::crossCell() const {
    const QPointF centre = MapMapping::pointOf(crossDisk_, crossHalo_);
    return {qFloor(centre.x()), qFloor(centre.y())};
}

QRect ChiSquareMap::crossRect() const {
    return QRect(crossCell() - QPoint(7, 7), QSize(15, 15));
}

void ChiSquareMap::computeWhenIdle() {
    if (computationPending_) return;
    computationPending_ = true;
    // After the events already waiting, so that a drag of a scale length slider
    // is never held up by the map: it lags behind and catches up.
    QTimer::singleShot(0, this, [this] {
        computationPending_ = false;
        if (!stale_) return;
        picture();
        update();
    });
}

const QImage& ChiSquareMap::picture() {
    const qreal ratio = devicePixelRatioF();
    if (stale_ || picture_.devicePixelRatio() != ratio) {
        picture_ = fitpictures::chiSquareMap(key_, ratio);
        stale_ = false;
        ++computations_;
    }
    return picture_;
}

void ChiSquareMap::paintEvent(QPaintEvent* event) {
    // A stale map is shown until its new picture is ready; only the very
    // first, or one for another screen's scale, is computed right here.
    const bool shownBefore = !picture_.isNull() && picture_.devicePixelRatio() == devicePixelRatioF();
    if (stale_ && shownBefore) computeWhenIdle();
    const QImage& image = stale_ && shownBefore ? picture_ : picture();
    QPainter painter(this);
    copyPicture(painter, image, event->rect());

    // The current positions: a white cross with a dark edge, readable on every colour.
    // Centred on the cell that shows the positions.
    const QPointF c = QPointF(crossCell()) + QPointF(0.5, 0.5);
    painter.setClipRect(QRect(0, 0, MapMapping::Size, MapMapping::Size));
    for (const auto& [color, width] :
         {std::pair{QColor(0, 0, 0, 160), 3.0}, std::pair{QColor(Qt::white), 1.0}}) {
        painter.setPen(QPen(color, width));
        painter.drawLine(QPointF(c.x() - 6, c.y()), QPointF(c.x() + 6, c.y()));
        painter.drawLine(QPointF(c.x(), c.y() - 6), QPointF(c.x(), c.y() + 6));
    }
}

void ChiSquareMap::pick(QPointF point, bool always) {
    const bool inside =
        point.x() >= 0 && point.y() >= 0 && point.x() < MapMapping::Size && point.y() < MapMapping::Size;
    // A press must hit the map; a drag that leaves it follows along its edge.
    if (always && !inside) return;
    point = {std::clamp(point.x(), 0.0, MapMapping::Size - 1.0),
             std::clamp(point.y(), 0.0, MapMapping::Size - 1.0)};
    // A mouse position names the top left corner of its device pixel; the
    // mapping takes the pixel's centre.
    const qreal half = 0.5 / devicePixelRatioF();
    const int disk = MapMapping::diskDensityAt(point.x() + half);
    const int halo = MapMapping::haloDensityAt(point.y() + half);
    if (!always && disk == lastPickDisk_ && halo == lastPickHalo_) return;
    lastPickDisk_ = disk;
    lastPickHalo_ = halo;
    if (onPick) onPick(disk, halo);
}

void ChiSquareMap::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) pick(event->position(), true);
}

void ChiSquareMap::mouseMoveEvent(QMouseEvent* event) {
    if (event->buttons() & Qt::LeftButton) pick(event->position(), false);
}

} // namespace wb
