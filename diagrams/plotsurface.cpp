// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagrams/plotsurface.h"

#include "diagrams/lineraster.h"

#include <QPaintEvent>
#include <QPainter>

namespace wb {

PlotCanvas::PlotCanvas() : image_(Width, Height, QImage::Format_ARGB32_Premultiplied) {
    Q_ASSERT(image_.bytesPerLine() == Width * 4);
    refresh();
}

void PlotCanvas::refresh() {
    image_.fill(Qt::transparent);
}

void PlotCanvas::moveTo(long long x, long long y) {
    penX_ = x;
    penY_ = y;
}

void PlotCanvas::lineTo(long long x, long long y) {
    // A pen of width w covers w x w pixels from the line pixel right and down,
    // so pixels up to w - 1 outside the surface can still reach into it.
    const long long reach = penWidth_ - 1;
    const PixelBounds bounds{-reach, -reach, Width - 1, Height - 1};
    // Straight into the pixels: the image is ours alone, and the surface is
    // four bytes a pixel without padding.
    auto* const pixels = reinterpret_cast<QRgb*>(image_.bits());
    const QRgb color = penColor_ | 0xff000000u;
    const int width = penWidth_;
    rasterizeLine(penX_, penY_, x, y, bounds, [&](long long px, long long py) {
        for (long long row = std::max(py, 0LL); row < std::min(py + width, static_cast<long long>(Height));
             ++row)
            for (long long col = std::max(px, 0LL); col < std::min(px + width, static_cast<long long>(Width));
                 ++col)
                pixels[row * Width + col] = color;
    });
    moveTo(x, y);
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
