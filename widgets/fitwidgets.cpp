// SPDX-License-Identifier: GPL-2.0-or-later
#include "widgets/fitwidgets.h"

#include "physics/measurements.h"
#include "pictures/chartpictures.h"
#include "pictures/devicepixels.h"
#include "pictures/palette.h"
#include "screen/drawingscale.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QRegion>
#include <QThreadPool>
#include <QtConcurrent/QtConcurrentRun>

#include <functional>
#include <numeric>

#ifdef __linux__
#include <pthread.h>
#include <sched.h>
#endif

namespace wb {

using fitpictures::MapMapping;

namespace {

// On two cores a drag of a scale length keeps the map's thread busy. It runs
// at idle priority: only on a core that nothing else wants. With one core
// free it computes during the drag as before; with both busy (another
// program on the second) it waits until the drag pauses, instead of taking
// slices of the event thread's core, which made a step now and then take
// ten times as long.
void yieldToTheEventThread() {
#ifdef __linux__
    const sched_param none{};
    pthread_setschedparam(pthread_self(), SCHED_IDLE, &none); // a thread of its own: no one else's priority
#endif
}

} // namespace

ResidualStrip::ResidualStrip(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
    redraw();
}

void ResidualStrip::setReadout(const fit::Readout& readout) {
    // Not shown (its window hidden by the presentation view, or not yet
    // shown): drawn when shown or asked for.
    if (!isVisible()) {
        readout_ = readout;
        behind_ = true;
        return;
    }
    // During a drag most bars move by less than a pixel: draw and repaint only
    // the pixels of the bars that end on another device pixel.
    const qreal ratio = drawingScale(this);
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
        const qreal widget = devicePixelRatioF(); // device pixels per widget pixel
        changed |=
            QRect(QPoint(qFloor(area.left() / widget), qFloor(area.top() / widget)),
                  QPoint(qCeil((area.right() + 1) / widget) - 1, qCeil((area.bottom() + 1) / widget) - 1));
    }
    if (many) fitpictures::drawResidualStrip(picture_, readout_, device);
    bars_ = std::move(bars);
    update(changed);
}

const QImage& ResidualStrip::picture() {
    if (behind_) redraw();
    return picture_;
}

void ResidualStrip::redraw() {
    picture_ = fitpictures::residualStrip(readout_, drawingScale(this));
    bars_ = fitpictures::stripBars(readout_, drawingScale(this));
    behind_ = false;
}

bool ResidualStrip::event(QEvent* event) {
    if (event->type() == QEvent::Show && behind_) {
        redraw();
        update();
    }
    if (event->type() == zoomChangeEvent()) {
        redraw();
        update();
    }
    return QWidget::event(event);
}

void ResidualStrip::paintEvent(QPaintEvent* event) {
    // Moved to a screen of another scale: the same picture at its resolution.
    if (picture_.devicePixelRatio() != drawingScale(this)) redraw();
    QPainter painter(this);
    paintDevicePixels(painter, picture_, event->rect(), devicePixelRatioF());
}

ChiSquareMap::ChiSquareMap(QWidget* parent) : QWidget(parent), worker_(new QFutureWatcher<QImage>(this)) {
    pool_.setMaxThreadCount(1);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setCursor(Qt::CrossCursor);
    connect(worker_, &QFutureWatcher<QImage>::finished, this, &ChiSquareMap::workerFinished);
}

ChiSquareMap::~ChiSquareMap() {
    // The worker holds nothing of this widget, but a finished signal must
    // not reach it half destroyed.
    if (cancel_) *cancel_ = true;
    worker_->disconnect(this);
    worker_->waitForFinished();
}

void ChiSquareMap::setKey(const fitpictures::MapKey& key) {
    if (key == key_) return;
    const bool markedBefore = isStale();
    key_ = key;
    requestPicture();
    // Already marked as in progress, the map looks the same until the worker is done.
    if (!markedBefore) update();
}

bool ChiSquareMap::isStale() const {
    return picture_.isNull() || !(shown_ == wanted());
}

void ChiSquareMap::requestPicture() {
    // One computation at a time; when it ends, the newest key is asked for.
    // Not shown, the map waits until it is painted.
    if (!isVisible() || worker_->isRunning()) return;
    if (isStale()) startWorker();
}

void ChiSquareMap::startWorker() {
    working_ = wanted();
    cancel_ = std::make_shared<std::atomic<bool>>(false);
    worker_->setFuture(QtConcurrent::run(&pool_, [request = working_, cancel = cancel_] {
        yieldToTheEventThread();
        return fitpictures::chiSquareCells(request.key, request.ratio, cancel.get());
    }));
}

void ChiSquareMap::workerFinished() {
    QImage cells = worker_->result();
    if (!cells.isNull()) {
        fitpictures::drawMapLegend(cells, separator_);
        show(std::move(cells), working_);
    }
    requestPicture();
}

void ChiSquareMap::show(QImage picture, const Request& request) {
    picture_ = std::move(picture);
    shown_ = request;
    if (request == wanted()) ++computations_;
    update();
}

const QImage& ChiSquareMap::picture() {
    if (isStale()) {
        if (cancel_) *cancel_ = true; // what the worker computes is no longer needed
        show(fitpictures::chiSquareMap(key_, drawingScale(this), separator_), wanted());
    }
    return picture_;
}

void ChiSquareMap::setDecimalSeparator(const QString& separator) {
    if (separator == separator_) return;
    separator_ = separator;
    if (picture_.isNull()) return;
    fitpictures::drawMapLegend(picture_, separator_);
    update();
}

void ChiSquareMap::setCross(int diskDensity, int haloDensity) {
    if (diskDensity == crossDisk_ && haloDensity == crossHalo_) return;
    const QRect old = crossRect();
    crossDisk_ = diskDensity;
    crossHalo_ = haloDensity;
    // Fifteen halo positions share a cell of the map: most steps of a drag
    // leave the cross where it is.
    if (crossRect() != old) update(zoomedOutwards(old | crossRect(), zoomOf(this)));
}

// In the widget, whose map lies inside a margin for its axes.
QPoint ChiSquareMap::crossCell() const {
    const QPointF centre = MapMapping::pointOf(crossDisk_, crossHalo_);
    return QPoint(qFloor(centre.x()), qFloor(centre.y())) + MapMapping::mapArea().topLeft();
}

QRect ChiSquareMap::crossRect() const {
    return QRect(crossCell() - QPoint(7, 7), QSize(15, 15));
}

bool ChiSquareMap::event(QEvent* event) {
    if (event->type() == zoomChangeEvent()) {
        requestPicture();
        update();
    }
    if (event->type() == QEvent::EnabledChange) update();
    return QWidget::event(event);
}

void ChiSquareMap::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    requestPicture(); // a new screen's scale
    if (picture_.isNull()) {
        painter.fillRect(event->rect(), QColor(palette::PanelGrey));
    } else if (shown_.ratio == drawingScale(this)) {
        paintDevicePixels(painter, picture_, event->rect(), devicePixelRatioF());
    } else {
        // Until the map of the new scale is done, the old one stands in.
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.scale(zoomOf(this), zoomOf(this));
        painter.drawImage(QPointF(), picture_);
        painter.restore();
    }

    // The band and the cross in the widget's design pixels, zoomed.
    if (zoomOf(this) != 1) painter.scale(zoomOf(this), zoomOf(this));
    const QRect mapArea = MapMapping::mapArea();
    if (isStale()) {
        // The map lags behind the sliders: say so across its top.
        const QRect band(mapArea.topLeft(), QSize(MapMapping::Size, 18));
        painter.fillRect(band, QColor(0, 0, 0, 150));
        painter.setPen(Qt::white);
        painter.setFont(charts::sansFont(11, false));
        painter.drawText(band, Qt::AlignCenter, QStringLiteral("wird berechnet …"));
    }

    // The current positions: a light red cross with a dark edge, readable on
    // every colour of the map and unlike its white outline chi^2/nu = 1.5,
    // centred on the cell that shows them. Its middle stays open, so that the
    // outline shows beside it; at the map's edges its arms reach into the
    // margin rather than being cut.
    const QPointF c = QPointF(crossCell()) + QPointF(0.5, 0.5);
    constexpr qreal Gap = 2.5, Arm = 7.0;
    for (const auto& [color, width] :
         {std::pair{QColor(0, 0, 0, 160), 3.0}, std::pair{QColor(255, 96, 96), 1.0}}) {
        painter.setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap));
        painter.drawLine(QPointF(c.x() - Arm, c.y()), QPointF(c.x() - Gap, c.y()));
        painter.drawLine(QPointF(c.x() + Gap, c.y()), QPointF(c.x() + Arm, c.y()));
        painter.drawLine(QPointF(c.x(), c.y() - Arm), QPointF(c.x(), c.y() - Gap));
        painter.drawLine(QPointF(c.x(), c.y() + Gap), QPointF(c.x(), c.y() + Arm));
    }
    // Switched off: greyed, as a button is.
    if (!isEnabled()) painter.fillRect(mapArea, QColor(128, 128, 128, 150));
}

void ChiSquareMap::pick(QPointF point, bool always) {
    point /= zoomOf(this); // in the widget's design pixels
    point -= MapMapping::mapArea().topLeft();
    const bool inside =
        point.x() >= 0 && point.y() >= 0 && point.x() < MapMapping::Size && point.y() < MapMapping::Size;
    // A press must hit the map; a drag that leaves it follows along its edge.
    if (always && !inside) return;
    point = {std::clamp(point.x(), 0.0, MapMapping::Size - 1.0),
             std::clamp(point.y(), 0.0, MapMapping::Size - 1.0)};
    // A mouse position names the top left corner of its device pixel; the
    // mapping takes the pixel's centre.
    const qreal half = 0.5 / drawingScale(this);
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
