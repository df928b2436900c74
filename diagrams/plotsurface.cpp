// SPDX-License-Identifier: GPL-2.0-or-later
#include "diagrams/plotsurface.h"

#include "diagrams/devicepixels.h"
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

QImage transparentCanvas(int width, int height, qreal ratio) {
    QImage image(width, height, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(ratio);
    image.fill(Qt::transparent);
    return image;
}

// Far enough around the surface that no pen reaches into it from outside,
// near enough that its device pixels stay far inside the 64-bit range.
constexpr long double FarOutside = 1LL << 30;

// Cuts the line from (x0, y0) to (x1, y1) to the square of FarOutside around
// the surface (Liang and Barsky); false if nothing of it lies inside.
bool clipFarOutside(long double& x0, long double& y0, long double& x1, long double& y1) {
    const long double dx = x1 - x0, dy = y1 - y0;
    long double enter = 0.0L, leave = 1.0L;
    const auto edge = [&](long double towards, long double room) {
        if (towards == 0.0L) return room >= 0.0L;
        const long double t = room / towards;
        if (towards < 0.0L)
            enter = std::max(enter, t);
        else
            leave = std::min(leave, t);
        return enter <= leave;
    };
    if (!edge(-dx, x0 + FarOutside) || !edge(dx, FarOutside - x0) || !edge(-dy, y0 + FarOutside) ||
        !edge(dy, FarOutside - y0))
        return false;
    const long double startX = x0, startY = y0;
    if (leave < 1.0L) {
        x1 = startX + leave * dx;
        y1 = startY + leave * dy;
    }
    if (enter > 0.0L) {
        x0 = startX + enter * dx;
        y0 = startY + enter * dy;
    }
    return true;
}

} // namespace

PlotCanvas::PlotCanvas() : image_(transparentCanvas(Width, Height, 1)) {
    Q_ASSERT(image_.bytesPerLine() == Width * 4);
}

void PlotCanvas::setDevicePixelRatio(qreal ratio) {
    if (!(ratio > 0) || ratio == ratio_) return;
    ratio_ = ratio;
    deviceWidth_ = static_cast<int>(deviceEdge(Width, ratio));
    deviceHeight_ = static_cast<int>(deviceEdge(Height, ratio));
    // Tiles of at least 16 logical pixels, as many as at ratio 1 or fewer.
    tile_ =
        std::max({static_cast<int>(std::ceil(Tile * ratio)), (deviceWidth_ + TileColumns - 1) / TileColumns,
                  (deviceHeight_ + TileRows - 1) / TileRows});
    if (!chart_.isNull() && chart_.devicePixelRatio() != ratio) chart_ = QImage();
    shownKnown_.reset(); // the screen shows another resolution now
    redrawCurves();
}

void PlotCanvas::setChart(const QImage& chart) {
    const bool usable = !chart.isNull() && !chart.hasAlphaChannel() && chart.devicePixelRatio() == ratio_ &&
                        chart.width() >= deviceWidth_ && chart.height() >= deviceHeight_;
    const QImage next = usable ? chart.convertToFormat(QImage::Format_RGB32) : QImage();
    if (next.isNull() && chart_.isNull()) return;
    if (!next.isNull() && !chart_.isNull() && next.cacheKey() == chart_.cacheKey()) return;

    chart_ = next;
    redrawCurves();
}

void PlotCanvas::redrawCurves() {
    if (chart_.isNull()) {
        image_ = transparentCanvas(deviceWidth_, deviceHeight_, ratio_);
    } else {
        image_ = chart_.copy(0, 0, deviceWidth_, deviceHeight_);
        image_.setDevicePixelRatio(ratio_);
    }
    Q_ASSERT(image_.bytesPerLine() == deviceWidth_ * 4);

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
    if (ratio_ == 1)
        rasterize(x, y);
    else
        rasterizeScaled(x, y);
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

void PlotCanvas::rasterizeScaled(long long x, long long y) {
    long double x0 = penX_, y0 = penY_, x1 = x, y1 = y;
    penX_ = x;
    penY_ = y;
    if (!clipFarOutside(x0, y0, x1, y1)) return;
    const auto device = [this](long double logical) {
        return static_cast<long long>(std::floor(logical * static_cast<long double>(ratio_) + 0.5L));
    };
    const long long deviceX0 = device(x0), deviceY0 = device(y0);
    const long long deviceX1 = device(x1), deviceY1 = device(y1);
    const int width = deviceLineWidth(penWidth_, ratio_);
    markDeviceTiles(std::min(deviceX0, deviceX1), std::min(deviceY0, deviceY1),
                    std::max(deviceX0, deviceX1) + width - 1, std::max(deviceY0, deviceY1) + width - 1);

    const long long reach = width - 1;
    const PixelBounds bounds{-reach, -reach, deviceWidth_ - 1, deviceHeight_ - 1};
    auto* const pixels = reinterpret_cast<QRgb*>(image_.bits());
    const QRgb color = penColor_ | 0xff000000u;
    rasterizeLine(deviceX0, deviceY0, deviceX1, deviceY1, bounds, [&](long long px, long long py) {
        const int top = static_cast<int>(std::max(py, 0LL));
        const int bottom = static_cast<int>(std::min(py + width, static_cast<long long>(deviceHeight_)));
        const int left = static_cast<int>(std::max(px, 0LL));
        const int right = static_cast<int>(std::min(px + width, static_cast<long long>(deviceWidth_)));
        for (int row = top; row < bottom; ++row)
            for (int col = left; col < right; ++col)
                pixels[row * deviceWidth_ + col] = color;
    });
}

void PlotCanvas::markDeviceTiles(long long left, long long top, long long right, long long bottom) {
    left = std::max(left, 0LL);
    top = std::max(top, 0LL);
    right = std::min(right, static_cast<long long>(deviceWidth_ - 1));
    bottom = std::min(bottom, static_cast<long long>(deviceHeight_ - 1));
    if (left > right || top > bottom) return;
    for (int tileRow = int(top) / tile_; tileRow <= int(bottom) / tile_; ++tileRow)
        for (int tileColumn = int(left) / tile_; tileColumn <= int(right) / tile_; ++tileColumn) {
            drawn_[tileRow * TileColumns + tileColumn] = true;
            changed_[tileRow * TileColumns + tileColumn] = true;
        }
}

// Calls run(rect) for the marked tiles, joined into rectangles of device
// pixels: runs of neighbours in a row, and rows of equal runs one below the
// other. The rectangles come sorted by top, then left; those with the same
// top have the same height and neither touch nor overlap, as a region's
// bands must.
template <class Run>
void PlotCanvas::forEachRun(const Tiles& tiles, Run&& run) const {
    const int tileColumns = (deviceWidth_ + tile_ - 1) / tile_;
    const int tileRows = (deviceHeight_ + tile_ - 1) / tile_;
    struct Span {
        int left, right; // tile columns, inclusive
        bool operator==(const Span&) const = default;
    };
    using Spans = QVarLengthArray<Span, 8>;
    const auto spansOfRow = [&](int tileRow) {
        Spans spans;
        for (int column = 0; column < tileColumns; ++column) {
            if (!tiles[tileRow * TileColumns + column]) continue;
            const int left = column;
            while (column + 1 < tileColumns && tiles[tileRow * TileColumns + column + 1])
                ++column;
            spans.append({left, column});
        }
        return spans;
    };
    const auto emitBand = [&](const Spans& spans, int firstRow, int lastRow) {
        const int top = firstRow * tile_;
        const int bottom = std::min((lastRow + 1) * tile_, deviceHeight_);
        for (const Span& span : spans) {
            const int left = span.left * tile_;
            const int right = std::min((span.right + 1) * tile_, deviceWidth_);
            run(QRect(left, top, right - left, bottom - top));
        }
    };
    Spans band;
    int bandFirst = 0;
    for (int tileRow = 0; tileRow < tileRows; ++tileRow) {
        Spans spans = spansOfRow(tileRow);
        if (spans == band && !band.isEmpty()) continue; // the band grows by this row
        if (!band.isEmpty()) emitBand(band, bandFirst, tileRow - 1);
        band = std::move(spans);
        bandFirst = tileRow;
    }
    if (!band.isEmpty()) emitBand(band, bandFirst, tileRows - 1);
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
    if (ratio_ != 1) {
        // In logical pixels, widened by one: the window system rounds a
        // logical rectangle's device edges its own way.
        QRegion region;
        const QRect surface(0, 0, Width, Height);
        forEachRun(changed_, [&](const QRect& rect) {
            const int left = static_cast<int>(std::floor(rect.left() / ratio_)) - 1;
            const int top = static_cast<int>(std::floor(rect.top() / ratio_)) - 1;
            const int right = static_cast<int>(std::ceil((rect.right() + 1) / ratio_)) + 1;
            const int bottom = static_cast<int>(std::ceil((rect.bottom() + 1) / ratio_)) + 1;
            region += QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) & surface;
        });
        changed_.reset();
        return region;
    }
    for (int row = 0; row < TileRows && !shown_.isNull(); ++row)
        for (int column = 0; column < TileColumns; ++column) {
            const int index = row * TileColumns + column;
            if (!changed_[index] || !shownKnown_[index]) continue;
            const int left = column * Tile, top = row * Tile;
            const qsizetype bytes = qsizetype(std::min(Tile, Width - left)) * 4;
            bool same = true;
            for (int y = top; y < std::min(top + Tile, Height) && same; ++y)
                same = std::memcmp(image_.constScanLine(y) + left * 4, shown_.constScanLine(y) + left * 4,
                                   bytes) == 0;
            if (same) changed_.reset(index);
        }
    QVarLengthArray<QRect, 64> rects;
    forEachRun(changed_, [&](const QRect& rect) { rects.append(rect); });
    changed_.reset();
    if (rects.isEmpty()) return QRegion();
    // Built in one go: adding the rectangles one by one costs a union each.
    QRegion region;
    region.setRects(rects.constData(), static_cast<int>(rects.size()));
    return region;
}

void PlotCanvas::noteShown(const QRect& rect) {
    if (ratio_ != 1) return;
    const QRect area = rect & QRect(0, 0, Width, Height);
    if (area.isEmpty()) return;
    if (shown_.size() != image_.size()) {
        shown_ = QImage(image_.size(), image_.format());
        shownKnown_.reset();
    }
    const qsizetype bytes = qsizetype(area.width()) * 4;
    for (int y = area.top(); y <= area.bottom(); ++y)
        std::memcpy(shown_.scanLine(y) + area.left() * 4, image_.constScanLine(y) + area.left() * 4, bytes);
    // Only tiles painted whole are known; a part of one says nothing of the rest.
    for (int row = (area.top() + Tile - 1) / Tile; row < TileRows; ++row) {
        if (std::min((row + 1) * Tile, Height) - 1 > area.bottom()) break;
        for (int column = (area.left() + Tile - 1) / Tile; column < TileColumns; ++column) {
            if (std::min((column + 1) * Tile, Width) - 1 > area.right()) break;
            shownKnown_.set(row * TileColumns + column);
        }
    }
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
    canvas_.setDevicePixelRatio(devicePixelRatioF());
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

bool PlotSurface::event(QEvent* event) {
    // Moved to a screen of another scale: chart and curves at its resolution.
    if (event->type() == QEvent::ScreenChangeInternal) followChart();
    return QWidget::event(event);
}

bool PlotSurface::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) followChart();
    return QWidget::eventFilter(watched, event);
}

void PlotSurface::paintEvent(QPaintEvent* event) {
    // The scale may have changed without telling the widget.
    if (devicePixelRatioF() != canvas_.devicePixelRatio()) followChart();
    QPainter painter(this);
    const qreal ratio = canvas_.devicePixelRatio();
    // One call per rectangle: a single one clipped to the whole region goes
    // through the slow path of a complex clip.
    if (ratio == 1) {
        for (const QRect& rect : event->region()) {
            painter.drawImage(rect.topLeft(), canvas_.image(), rect);
            canvas_.noteShown(rect);
        }
        return;
    }
    for (const QRect& rect : event->region())
        painter.drawImage(
            QRectF(rect), canvas_.image(),
            QRectF(rect.x() * ratio, rect.y() * ratio, rect.width() * ratio, rect.height() * ratio));
}

} // namespace wb
