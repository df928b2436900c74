// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagrams/plotsurface.h"

#include "diagrams/lineraster.h"

#include <QPaintEvent>
#include <QPainter>

namespace wb {

PlotCanvas::PlotCanvas() : image_(Width, Height, QImage::Format_ARGB32_Premultiplied) { refresh(); }

void PlotCanvas::refresh() { image_.fill(Qt::transparent); }

void PlotCanvas::moveTo(long long x, long long y) {
    penX_ = x;
    penY_ = y;
}

void PlotCanvas::lineTo(long long x, long long y) {
    // A pen of width w covers w x w pixels from the line pixel right and down,
    // so pixels up to w - 1 outside the surface can still reach into it.
    const long long reach = penWidth_ - 1;
    const PixelBounds bounds{-reach, -reach, Width - 1, Height - 1};
    rasterizeLine(penX_, penY_, x, y, bounds, [this](long long px, long long py) { stamp(px, py); });
    moveTo(x, y);
}

void PlotCanvas::stamp(long long x, long long y) {
    const QRgb color = penColor_ | 0xff000000u;
    for (long long row = std::max(y, 0LL); row < std::min(y + penWidth_, static_cast<long long>(Height)); ++row) {
        auto* line = reinterpret_cast<QRgb*>(image_.scanLine(static_cast<int>(row)));
        for (long long col = std::max(x, 0LL); col < std::min(x + penWidth_, static_cast<long long>(Width)); ++col)
            line[col] = color;
    }
}

PlotSurface::PlotSurface(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(PlotCanvas::Width, PlotCanvas::Height);
}

void PlotSurface::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
    painter.drawImage(event->rect(), canvas_.image(), event->rect());
}

} // namespace wb
