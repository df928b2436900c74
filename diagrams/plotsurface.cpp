// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagrams/plotsurface.h"

#include "diagrams/lineraster.h"

#include <QEvent>
#include <QMetaProperty>
#include <QPaintEvent>
#include <QPainter>
#include <QVarLengthArray>

#include <algorithm>
#include <cstring>

namespace wb {
namespace {

QImage transparentCanvas() {
    QImage image(PlotCanvas::Width, PlotCanvas::Height, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    return image;
}

} // namespace

PlotCanvas::PlotCanvas() : image_(transparentCanvas()) {
    Q_ASSERT(image_.bytesPerLine() == Width * 4);
}

void PlotCanvas::setChart(const QImage& chart) {
    const bool usable =
        !chart.isNull() && !chart.hasAlphaChannel() && chart.width() >= Width && chart.height() >= Height;
    const QImage next = usable ? chart.convertToFormat(QImage::Format_RGB32) : QImage();
    if (next.isNull() && chart_.isNull()) return;
    if (!next.isNull() && !chart_.isNull() && next.cacheKey() == chart_.cacheKey()) return;

    chart_ = next;
    image_ = chart_.isNull() ? transparentCanvas() : chart_.copy(0, 0, Width, Height);
    Q_ASSERT(image_.bytesPerLine() == Width * 4);

    // The same pen movements over the new chart give the same curve pixels.
    const std::vector<PenMove> moves = std::move(moves_);
    moves_.clear();
    drawn_.reset();
    const QRgb color = penColor_;
    const int width = penWidth_;
    penX_ = firstX_;
    penY_ = firstY_;
    for (const PenMove& move : moves) {
        penColor_ = move.color;
        penWidth_ = move.width;
        if (move.draws)
            lineTo(move.x, move.y);
        else
            moveTo(move.x, move.y);
    }
    penColor_ = color;
    penWidth_ = width;
    changed_.set();
}

void PlotCanvas::refresh() {
    restoreChart(drawn_);
    changed_ |= drawn_;
    drawn_.reset();
    moves_.clear();
    firstX_ = penX_;
    firstY_ = penY_;
}

void PlotCanvas::moveTo(long long x, long long y) {
    moves_.push_back({x, y, penColor_, penWidth_, false});
    penX_ = x;
    penY_ = y;
}

void PlotCanvas::lineTo(long long x, long long y) {
    moves_.push_back({x, y, penColor_, penWidth_, true});
    rasterize(x, y);
}

void PlotCanvas::rasterize(long long x, long long y) {
    // A pen of width w covers w x w pixels from the line pixel right and down,
    // so pixels up to w - 1 outside the surface can still reach into it.
    const long long reach = penWidth_ - 1;
    const PixelBounds bounds{-reach, -reach, Width - 1, Height - 1};
    markTiles(x, y);
    // Straight into the pixels: the image is ours alone, and the surface is
    // four bytes a pixel without padding.
    auto* const pixels = reinterpret_cast<QRgb*>(image_.bits());
    const QRgb color = penColor_ | 0xff000000u;
    const int width = penWidth_;
    rasterizeLine(penX_, penY_, x, y, bounds, [&](long long px, long long py) {
        if (px >= 0 && py >= 0 && px <= Width - width && py <= Height - width) {
            QRgb* row = pixels + py * Width + px;
            for (int r = 0; r < width; ++r, row += Width)
                for (int c = 0; c < width; ++c)
                    row[c] = color;
            return;
        }
        const int top = static_cast<int>(std::max(py, 0LL));
        const int bottom = static_cast<int>(std::min(py + width, static_cast<long long>(Height)));
        const int left = static_cast<int>(std::max(px, 0LL));
        const int right = static_cast<int>(std::min(px + width, static_cast<long long>(Width)));
        for (int row = top; row < bottom; ++row)
            for (int col = left; col < right; ++col)
                pixels[row * Width + col] = color;
    });
    penX_ = x;
    penY_ = y;
}

void PlotCanvas::markTiles(long long x, long long y) {
    // The box of the line from the pen to (x, y), widened by the pen: for the
    // short steps of a curve hardly more than the line itself.
    constexpr long long lastColumn = Width - 1, lastRow = Height - 1;
    const long long widen = penWidth_ - 1;
    const long long left = std::max(std::min(penX_, x), 0LL);
    const long long top = std::max(std::min(penY_, y), 0LL);
    const long long right = std::min(std::min(std::max(penX_, x), lastColumn) + widen, lastColumn);
    const long long bottom = std::min(std::min(std::max(penY_, y), lastRow) + widen, lastRow);
    if (left > right || top > bottom) return;
    for (int tileRow = int(top) / Tile; tileRow <= int(bottom) / Tile; ++tileRow)
        for (int tileColumn = int(left) / Tile; tileColumn <= int(right) / Tile; ++tileColumn) {
            drawn_[tileRow * TileColumns + tileColumn] = true;
            changed_[tileRow * TileColumns + tileColumn] = true;
        }
}

// Calls run(rect) for the marked tiles, joined into rectangles: runs of
// neighbours in a row, and rows of equal runs one below the other. The
// rectangles come sorted by top, then left; those with the same top have the
// same height and neither touch nor overlap, as a region's bands must.
template <class Run>
void PlotCanvas::forEachRun(const Tiles& tiles, Run&& run) {
    struct Span {
        int left, right; // tile columns, inclusive
        bool operator==(const Span&) const = default;
    };
    using Spans = QVarLengthArray<Span, 8>;
    const auto spansOfRow = [&](int tileRow) {
        Spans spans;
        for (int column = 0; column < TileColumns; ++column) {
            if (!tiles[tileRow * TileColumns + column]) continue;
            const int left = column;
            while (column + 1 < TileColumns && tiles[tileRow * TileColumns + column + 1])
                ++column;
            spans.append({left, column});
        }
        return spans;
    };
    const auto emitBand = [&](const Spans& spans, int firstRow, int lastRow) {
        const int top = firstRow * Tile;
        const int bottom = std::min((lastRow + 1) * Tile, Height);
        for (const Span& span : spans) {
            const int left = span.left * Tile;
            const int right = std::min((span.right + 1) * Tile, Width);
            run(QRect(left, top, right - left, bottom - top));
        }
    };
    Spans band;
    int bandFirst = 0;
    for (int tileRow = 0; tileRow < TileRows; ++tileRow) {
        Spans spans = spansOfRow(tileRow);
        if (spans == band && !band.isEmpty()) continue; // the band grows by this row
        if (!band.isEmpty()) emitBand(band, bandFirst, tileRow - 1);
        band = std::move(spans);
        bandFirst = tileRow;
    }
    if (!band.isEmpty()) emitBand(band, bandFirst, TileRows - 1);
}

void PlotCanvas::restoreChart(const Tiles& tiles) {
    forEachRun(tiles, [&](const QRect& rect) {
        const qsizetype bytes = qsizetype(rect.width()) * 4;
        for (int row = rect.top(); row <= rect.bottom(); ++row) {
            uchar* const target = image_.scanLine(row) + rect.left() * 4;
            if (chart_.isNull())
                std::memset(target, 0, bytes);
            else
                std::memcpy(target, chart_.constScanLine(row) + rect.left() * 4, bytes);
        }
    });
}

QRegion PlotCanvas::takeChanges() {
    QVarLengthArray<QRect, 64> rects;
    forEachRun(changed_, [&](const QRect& rect) { rects.append(rect); });
    changed_.reset();
    if (rects.isEmpty()) return QRegion();
    // Built in one go: adding the rectangles one by one costs a union each.
    QRegion region;
    region.setRects(rects.constData(), static_cast<int>(rects.size()));
    return region;
}

PlotSurface::PlotSurface(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFixedSize(PlotCanvas::Width, PlotCanvas::Height);
}

void PlotSurface::lieOver(const QList<QWidget*>& pictures) {
    const int followSlot = metaObject()->indexOfMethod("followChart()");
    for (QWidget* picture : pictures) {
        beneath_.append(picture);
        picture->installEventFilter(this);
        const QMetaObject* const meta = picture->metaObject();
        const QMetaProperty property = meta->property(meta->indexOfProperty("picture"));
        Q_ASSERT(property.hasNotifySignal());
        connect(picture, property.notifySignal(), this, metaObject()->method(followSlot));
    }
    followChart();
}

void PlotSurface::followChart() {
    // The topmost shown picture is the one that would be seen beneath.
    QWidget* shown = nullptr;
    const QObjectList& stacking = parentWidget() ? parentWidget()->children() : QObjectList();
    for (const QPointer<QWidget>& picture : beneath_)
        if (picture && !picture->isHidden() &&
            (!shown || stacking.indexOf(picture.data()) > stacking.indexOf(shown)))
            shown = picture;
    canvas_.setChart(shown ? shown->property("picture").value<QImage>() : QImage());
    // Over a chart every pixel is the canvas's own; without one, what lies
    // beneath shows through.
    setAttribute(Qt::WA_OpaquePaintEvent, canvas_.hasChart());
    showChanges();
}

void PlotSurface::showChanges() {
    const QRegion changes = canvas_.takeChanges();
    if (!changes.isEmpty()) update(changes);
}

bool PlotSurface::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) followChart();
    return QWidget::eventFilter(watched, event);
}

void PlotSurface::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // One call per rectangle: a single one clipped to the whole region goes
    // through the slow path of a complex clip.
    for (const QRect& rect : event->region())
        painter.drawImage(rect.topLeft(), canvas_.image(), rect);
}

} // namespace wb
