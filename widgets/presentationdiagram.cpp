// SPDX-License-Identifier: GPL-2.0-or-later
#include "widgets/presentationdiagram.h"

#include "pictures/devicepixels.h"

#include <QEvent>
#include <QPaintEvent>
#include <QPainter>

#include <algorithm>
#include <cmath>

namespace wb {
namespace {

// Rows far beyond the chart stay far beyond it, within reach of the canvas's
// integers.
constexpr double FarRow = 1e12;

} // namespace

PresentationDiagram::PresentationDiagram(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_OpaquePaintEvent);
}

void PresentationDiagram::setDiagram(Diagram diagram) {
    if (diagram == diagram_) return;
    diagram_ = diagram;
    chartStale_ = true;
    update();
}

void PresentationDiagram::setLook(presentation::Look look) {
    if (look == look_) return;
    look_ = look;
    chartStale_ = true;
    update();
}

void PresentationDiagram::setTypeSize(qreal pixels) {
    if (pixels == type_) return;
    type_ = pixels;
    chartStale_ = true;
    update();
}

void PresentationDiagram::setDecimalSeparator(const QString& separator) {
    if (separator == separator_) return;
    separator_ = separator;
    chartStale_ = true;
    update();
}

bool PresentationDiagram::isStale() const {
    return chartStale_ || !canvas_ || builtSize_ != size() || builtRatio_ != devicePixelRatioF();
}

// A canvas of the widget's device pixels over a chart drawn for them.
void PresentationDiagram::rebuild() {
    builtSize_ = size();
    builtRatio_ = devicePixelRatioF();
    chartStale_ = false;
    layout_ = presentation::ChartLayout::of(QSizeF(size()), type_);
    const QSize devicePixels(int(deviceEdge(width(), builtRatio_)), int(deviceEdge(height(), builtRatio_)));
    canvas_ = std::make_unique<PlotCanvas>(devicePixels.expandedTo(QSize(1, 1)));
    // The frame and half the widest pen around it: a curve at zero lies on
    // the radius axis whole, one below it ends there.
    const qreal around = layout_.thickPen / 2;
    const QRectF area = layout_.plot.adjusted(-around, -around, around, around);
    canvas_->setCurveArea(QRectF(area.topLeft() * builtRatio_, area.bottomRight() * builtRatio_).toRect());
    canvas_->setChart(presentation::chart(diagram_, layout_, look_, builtRatio_, separator_));
    replay();
    canvas_->takeChanges();
    update();
}

void PresentationDiagram::showCurves(const PlotCanvas& source) {
    // Into the storage of the last: a new one each step costs fresh pages.
    moves_.assign(source.moves().begin(), source.moves().end());
    if (isStale()) {
        rebuild();
        return;
    }
    replay();
    update(canvas_->takeChanges(builtRatio_, rect()));
}

// The window's pen movements at this diagram's scale, in device pixels: each
// pen centred on its point, as wide as the layout makes the window's width.
void PresentationDiagram::replay() {
    canvas_->refresh();
    const presentation::Colours colours = presentation::coloursOf(look_);
    for (const PlotCanvas::PenMove& move : moves_) {
        const QPointF at = layout_.map(double(move.x), std::clamp(move.fineY, -FarRow, FarRow)) * builtRatio_;
        const int width = std::max(1, int(std::lround(layout_.penWidth(move.width) * builtRatio_)));
        const long long x = std::llround(at.x() - width / 2.0);
        const long long y = std::llround(at.y() - width / 2.0);
        canvas_->setPenColor(colours.curve(move.color));
        canvas_->setPenWidth(width);
        if (move.draws)
            canvas_->lineTo(x, y);
        else
            canvas_->moveTo(x, y);
    }
}

const presentation::ChartLayout& PresentationDiagram::chartLayout() {
    if (isStale()) rebuild();
    return layout_;
}

const QImage& PresentationDiagram::picture() {
    if (isStale()) rebuild();
    return canvas_->image();
}

bool PresentationDiagram::event(QEvent* event) {
    if (event->type() == QEvent::ScreenChangeInternal || event->type() == QEvent::Resize) {
        chartStale_ = true;
        update();
    }
    return QWidget::event(event);
}

void PresentationDiagram::paintEvent(QPaintEvent* event) {
    if (isStale()) rebuild();
    QPainter painter(this);
    // In bands of at most 64 device rows: Qt hands a taller copy to its
    // thread pool in parts and waits for them, which costs a step of a drag
    // more than the copy itself.
    const int band = std::max(1, int(64 / std::ceil(builtRatio_)));
    for (const QRect& rect : event->region())
        for (int top = rect.top(); top <= rect.bottom(); top += band)
            paintDevicePixels(painter, canvas_->image(),
                              QRect(rect.left(), top, rect.width(), std::min(band, rect.bottom() + 1 - top)),
                              builtRatio_);
}

PresentationLegend::PresentationLegend(QWidget* parent) : QWidget(parent) {}

void PresentationLegend::setLines(const QList<presentation::LegendLine>& lines, presentation::Look look,
                                  const presentation::ChartLayout& layout, qreal type) {
    const bool same =
        lines.size() == lines_.size() && look == look_ && type == type_ &&
        layout.thinPen == layout_.thinPen &&
        std::equal(lines.begin(), lines.end(), lines_.begin(), [](const auto& a, const auto& b) {
            return a.text == b.text && a.windowPen == b.windowPen && a.sample == b.sample;
        });
    if (same) return;
    lines_ = lines;
    look_ = look;
    layout_ = layout;
    type_ = type;
    update();
}

void PresentationLegend::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgb(presentation::coloursOf(look_).background));
    presentation::paintLegend(painter, QRectF(rect()), lines_, look_, layout_, type_);
}

} // namespace wb
