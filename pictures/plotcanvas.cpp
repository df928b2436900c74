// SPDX-License-Identifier: GPL-2.0-or-later
#include "pictures/plotcanvas.h"

#include "pictures/devicepixels.h"
#include "pictures/lineraster.h"

#include <QPainter>
#include <QPainterPath>
#include <QVarLengthArray>

#include <algorithm>
#include <array>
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
constexpr long long FarOutsidePixels = 1LL << 30;
constexpr long double FarOutside = FarOutsidePixels;

// Cuts the line from (x0, y0) to (x1, y1) to the box left .. right, top ..
// bottom (Liang and Barsky); false if nothing of it lies inside.
bool clipToBox(long double& x0, long double& y0, long double& x1, long double& y1, long double left,
               long double top, long double right, long double bottom) {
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
    if (!edge(-dx, x0 - left) || !edge(dx, right - x0) || !edge(-dy, y0 - top) || !edge(dy, bottom - y0))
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

// The same for the square of FarOutside around the surface.
bool clipFarOutside(long double& x0, long double& y0, long double& x1, long double& y1) {
    return clipToBox(x0, y0, x1, y1, -FarOutside, -FarOutside, FarOutside, FarOutside);
}

// The tile of each device pixel along an edge.
std::vector<std::uint8_t> tilesAlong(int devicePixels, int tile) {
    std::vector<std::uint8_t> tiles(static_cast<std::size_t>(devicePixels));
    for (int pixel = 0; pixel < devicePixels; ++pixel)
        tiles[static_cast<std::size_t>(pixel)] = static_cast<std::uint8_t>(pixel / tile);
    return tiles;
}

} // namespace

PlotCanvas::PlotCanvas(QSize size)
    : width_(std::max(1, size.width())), height_(std::max(1, size.height())), deviceWidth_(width_),
      deviceHeight_(height_), curveArea_(0, 0, width_, height_), paintArea_{0, 0, width_ - 1, height_ - 1},
      image_(transparentCanvas(width_, height_, 1)) {
    placeTiles();
    Q_ASSERT(image_.bytesPerLine() == deviceWidth_ * 4);
    moves_.push_back({penX_, penY_, double(penY_), penColor_, penWidth_, false});
    boxes_.push_back({});
}

// Tiles of 16 device pixels, or of 8 logical ones where those are more (a
// flat curve's band grows with the tile's height, and at the zoomed window's
// ratio its pixels cost more than the region's rectangles), and no more of
// them than the set holds. At a ratio of 2 or more a whole multiple of the
// whole ratio, so that a widget showing the picture at that ratio gets exact
// rectangles (takeChanges).
void PlotCanvas::placeTiles() {
    tile_ =
        std::max({Tile, static_cast<int>(std::ceil(Tile / 2 * ratio_)),
                  (deviceWidth_ + TileColumns - 1) / TileColumns, (deviceHeight_ + TileRows - 1) / TileRows});
    const int whole = std::max(1, static_cast<int>(ratio_));
    tile_ = (tile_ + whole - 1) / whole * whole;
    columnTile_ = tilesAlong(deviceWidth_, tile_);
    rowTile_ = tilesAlong(deviceHeight_, tile_);
}

void PlotCanvas::setDevicePixelRatio(qreal ratio) {
    if (!(ratio > 0) || ratio == ratio_) return;
    ratio_ = ratio;
    deviceWidth_ = static_cast<int>(deviceEdge(width_, ratio));
    deviceHeight_ = static_cast<int>(deviceEdge(height_, ratio));
    placeTiles();
    placeCurveArea();
    if (!chart_.isNull() && chart_.devicePixelRatio() != ratio) chart_ = QImage();
    redrawCurves();
}

void PlotCanvas::setCurveArea(const QRect& area) {
    const QRect within = area & QRect(0, 0, width_, height_);
    if (within == curveArea_) return;
    curveArea_ = within;
    placeCurveArea();
    redrawCurves();
}

// The device pixels of the curve area: its edges as every picture of the
// window places them at the ratio.
void PlotCanvas::placeCurveArea() {
    const long long right = deviceEdge(curveArea_.left() + curveArea_.width(), ratio_) - 1;
    const long long bottom = deviceEdge(curveArea_.top() + curveArea_.height(), ratio_) - 1;
    paintArea_ = {deviceEdge(curveArea_.left(), ratio_), deviceEdge(curveArea_.top(), ratio_),
                  std::min<long long>(right, deviceWidth_ - 1),
                  std::min<long long>(bottom, deviceHeight_ - 1)};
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

// The chart and every line drawn since the last refresh, from scratch.
void PlotCanvas::redrawCurves() {
    if (chart_.isNull()) {
        image_ = transparentCanvas(deviceWidth_, deviceHeight_, ratio_);
    } else {
        image_ = chart_.copy(0, 0, deviceWidth_, deviceHeight_);
        image_.setDevicePixelRatio(ratio_);
    }
    Q_ASSERT(image_.bytesPerLine() == deviceWidth_ * 4);
    pending_ = false;
    boxes_.resize(1); // of another resolution: drawing them again gives the new ones
    for (std::size_t k = 1; k < moves_.size(); ++k)
        drawOnTop(k);
    changed_.fill();
}

void PlotCanvas::refresh() {
    // Unseen and not yet composed, the picture still shows showing_: what
    // was drawn since goes by unseen.
    if (!pending_ || seen_) {
        compose();
        // Moves after the last line drawn on top have no boxes yet.
        for (std::size_t k = boxes_.size(); k < moves_.size(); ++k)
            boxes_.push_back(lineBox(moves_, k));
        std::swap(showing_, moves_);
        std::swap(showingBoxes_, boxes_);
    }
    moves_.clear();
    boxes_.clear();
    moves_.push_back({penX_, penY_, penFineY_, penColor_, penWidth_, false});
    boxes_.push_back({});
    pending_ = true;
}

// Draws the line (or move) to moves_[k] over what the picture shows, which is
// moves_ up to it, and notes its box.
void PlotCanvas::drawOnTop(std::size_t k) {
    boxes_.resize(k);
    boxes_.push_back(lineBox(moves_, k));
    if (!moves_[k].draws) return;
    changed_.add(boxes_[k]);
    drawLine<false>(deviceLine(moves_[k - 1], moves_[k]), reinterpret_cast<QRgb*>(image_.bits()), changed_);
}

TileBox PlotCanvas::lineBox(const std::vector<PenMove>& moves, std::size_t k) const {
    return moves[k].draws ? tileBox(deviceLine(moves[k - 1], moves[k])) : TileBox{};
}

void PlotCanvas::paintCurves(QPainter& painter) const {
    painter.save();
    painter.setClipRect(curveArea_, Qt::IntersectClip);
    painter.setRenderHint(QPainter::Antialiasing, true);
    // A pen of width w covers the w x w pixels right of and below the line's
    // pixel: the line through their middle. Lines that end far outside are
    // cut a little beyond the surface, where the page's numbers stay small.
    constexpr long double Beyond = 8.0L;
    QPainterPath path;
    QRgb color = 0;
    int width = 0;
    const auto stroke = [&] {
        if (path.isEmpty()) return;
        painter.strokePath(path,
                           QPen(QColor::fromRgb(color), width, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
        path = QPainterPath();
    };
    for (std::size_t k = 1; k < moves_.size(); ++k) {
        const PenMove& to = moves_[k];
        if (!to.draws) continue;
        long double x0 = moves_[k - 1].x, y0 = moves_[k - 1].y, x1 = to.x, y1 = to.y;
        if (!clipToBox(x0, y0, x1, y1, -Beyond, -Beyond, width_ + Beyond, height_ + Beyond)) continue;
        const qreal middle = to.width / 2.0;
        const QPointF start(static_cast<qreal>(x0) + middle, static_cast<qreal>(y0) + middle);
        const QPointF end(static_cast<qreal>(x1) + middle, static_cast<qreal>(y1) + middle);
        if (!path.isEmpty() && (to.color != color || to.width != width || path.currentPosition() != start))
            stroke();
        if (path.isEmpty()) {
            color = to.color;
            width = to.width;
            path.moveTo(start);
        }
        path.lineTo(end);
    }
    stroke();
    painter.restore();
}

const QImage& PlotCanvas::image() const {
    compose();
    return image_;
}

// Brings the picture from the movements it shows to those since the refresh.
// A pixel can only change in a tile under a line that is not the same line at
// the same place in both lists: elsewhere the same lines cover it in the same
// order. Those tiles are restored and every line over them drawn again, in
// order and clipped to them.
void PlotCanvas::compose() const {
    if (!pending_) return;
    pending_ = false;
    // Plain pointers: the loops run over every step of every curve.
    const PenMove* const now = moves_.data();
    const std::size_t count = moves_.size();
    const PenMove* const was = showing_.data();
    const TileBox* const wasBoxes = showingBoxes_.data();
    const std::size_t wasCount = showing_.size();
    const std::size_t common = std::min(count, wasCount);
    boxes_.resize(count);
    TileBox* const boxes = boxes_.data();
    Tiles dirty;
    std::size_t k = 1;
    for (; k < common; ++k) {
        if (now[k] == was[k] && now[k - 1].x == was[k - 1].x && now[k - 1].y == was[k - 1].y) {
            boxes[k] = wasBoxes[k];
            continue;
        }
        boxes[k] = lineBox(moves_, k);
        dirty.add(boxes[k]);
        dirty.add(wasBoxes[k]);
    }
    for (; k < count; ++k) {
        boxes[k] = lineBox(moves_, k);
        dirty.add(boxes[k]);
    }
    for (k = std::max<std::size_t>(common, 1); k < wasCount; ++k)
        dirty.add(wasBoxes[k]);
    if (dirty.none()) return;

    restoreChart(dirty);
    auto* const pixels = reinterpret_cast<QRgb*>(image_.bits());
    for (k = 1; k < count; ++k) {
        if (!dirty.intersects(boxes[k])) continue;
        const DeviceLine line = deviceLine(now[k - 1], now[k]);
        if (dirty.covers(boxes[k]))
            drawLine<false>(line, pixels, dirty);
        else
            drawLine<true>(line, pixels, dirty);
    }
    changed_ |= dirty;
}

PlotCanvas::DeviceLine PlotCanvas::deviceLine(const PenMove& from, const PenMove& to) const {
    if (ratio_ == 1) return {from.x, from.y, to.x, to.y, to.color, to.width, true};
    const int width = deviceLineWidth(to.width, ratio_);
    // Nearly every line of a curve lies within reach: its ends map as the
    // edges of every other picture do.
    const auto near = [](long long v) { return v >= -FarOutsidePixels && v <= FarOutsidePixels; };
    if (near(from.x) && near(from.y) && near(to.x) && near(to.y))
        return {deviceEdge(from.x, ratio_),
                deviceEdge(from.y, ratio_),
                deviceEdge(to.x, ratio_),
                deviceEdge(to.y, ratio_),
                to.color,
                width,
                true};
    long double x0 = from.x, y0 = from.y, x1 = to.x, y1 = to.y;
    if (!clipFarOutside(x0, y0, x1, y1)) return {0, 0, 0, 0, 0, 0, false};
    const auto device = [this](long double logical) {
        return static_cast<long long>(std::floor(logical * static_cast<long double>(ratio_) + 0.5L));
    };
    return {device(x0), device(y0), device(x1), device(y1), to.color, width, true};
}

TileBox PlotCanvas::tileBox(const DeviceLine& line) const {
    // A pen of width w covers w x w pixels from the line pixel right and down:
    // for the short steps of a curve hardly more than the line itself.
    const long long lastColumn = deviceWidth_ - 1, lastRow = deviceHeight_ - 1;
    const long long widen = line.width - 1;
    const long long left = std::max(std::min(line.x0, line.x1), 0LL);
    const long long top = std::max(std::min(line.y0, line.y1), 0LL);
    const long long right = std::min(std::min(std::max(line.x0, line.x1), lastColumn) + widen, lastColumn);
    const long long bottom = std::min(std::min(std::max(line.y0, line.y1), lastRow) + widen, lastRow);
    if (!line.visible || left > right || top > bottom) return {};
    return TileBox::of(columnTile_[left], rowTile_[top], columnTile_[right], rowTile_[bottom]);
}

// Draws the line; Clipped, only into the tiles of `clip`.
template <bool Clipped>
void PlotCanvas::drawLine(const DeviceLine& line, QRgb* pixels, const Tiles& clip) const {
    if (!line.visible) return;
    const int width = line.width;
    const int surfaceWidth = deviceWidth_;
    const PixelBounds area = paintArea_;
    // Pixels up to width - 1 outside the area can still reach into it.
    const long long reach = width - 1;
    const PixelBounds bounds{area.left - reach, area.top - reach, area.right, area.bottom};
    // Straight into the pixels: the picture is ours alone, and four bytes a
    // pixel without padding.
    const QRgb color = line.color | 0xff000000u;
    // The pixels left .. right, top .. bottom (inclusive) within the area and,
    // clipped, the tiles.
    const auto fill = [&](long long left, long long top, long long right, long long bottom) {
        const int first = static_cast<int>(std::max(top, area.top));
        const int last = static_cast<int>(std::min(bottom, area.bottom));
        const int from = static_cast<int>(std::max(left, area.left));
        const int to = static_cast<int>(std::min(right, area.right));
        for (int row = first; row <= last; ++row)
            for (int col = from; col <= to; ++col)
                if (!Clipped || clip.test(rowTile_[row], columnTile_[col]))
                    pixels[row * surfaceWidth + col] = color;
    };
    // Whether the pen's block at the pixel lies within the area, where it
    // needs no bounds and, unclipped, no tiles.
    const auto blockInside = [&](long long px, long long py) {
        return !Clipped && px >= area.left && py >= area.top && px <= area.right - reach &&
               py <= area.bottom - reach;
    };
    if (width >= 3) {
        // A wide pen (a presentation's, or the window's zoomed at ratio 2): of
        // each pixel's block only what the block of its neighbour before it
        // left uncovered, a column and a row, instead of width x width pixels
        // each time. The same pixels.
        bool first = true;
        long long lastX = 0, lastY = 0;
        rasterizeLine(line.x0, line.y0, line.x1, line.y1, bounds, [&](long long px, long long py) {
            const long long dx = px - lastX, dy = py - lastY;
            const bool whole = first || dx < -1 || dx > 1 || dy < -1 || dy > 1;
            first = false;
            lastX = px;
            lastY = py;
            if (blockInside(px, py)) {
                QRgb* const corner = pixels + py * surfaceWidth + px;
                if (whole) {
                    QRgb* row = corner;
                    for (int r = 0; r < width; ++r, row += surfaceWidth)
                        std::fill_n(row, width, color);
                    return;
                }
                if (dx != 0) {
                    QRgb* column = corner + (dx > 0 ? reach : 0);
                    for (int r = 0; r < width; ++r, column += surfaceWidth)
                        *column = color;
                }
                if (dy != 0) std::fill_n(corner + (dy > 0 ? reach * surfaceWidth : 0), width, color);
                return;
            }
            if (whole) {
                fill(px, py, px + reach, py + reach);
                return;
            }
            if (dx != 0) {
                const long long column = dx > 0 ? px + reach : px;
                fill(column, py, column, py + reach);
            }
            if (dy != 0) {
                const long long row = dy > 0 ? py + reach : py;
                fill(px, row, px + reach, row);
            }
        });
        return;
    }
    rasterizeLine(line.x0, line.y0, line.x1, line.y1, bounds, [&](long long px, long long py) {
        if (blockInside(px, py)) {
            QRgb* row = pixels + py * surfaceWidth + px;
            for (int r = 0; r < width; ++r, row += surfaceWidth)
                for (int c = 0; c < width; ++c)
                    row[c] = color;
            return;
        }
        fill(px, py, px + reach, py + reach);
    });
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
    // The spans of a row, in place: at most every other column starts one.
    struct Spans {
        std::array<Span, (TileColumns + 1) / 2> spans{};
        int count = 0;
        void append(const Span& span) { spans[static_cast<std::size_t>(count++)] = span; }
        bool isEmpty() const { return count == 0; }
        const Span* begin() const { return spans.data(); }
        const Span* end() const { return spans.data() + count; }
        bool operator==(const Spans& other) const {
            return std::equal(begin(), end(), other.begin(), other.end());
        }
    };
    const auto spansOfRow = [&](int tileRow) {
        Spans spans;
        for (int column = 0; column < tileColumns; ++column) {
            if (!tiles.test(tileRow, column)) continue;
            const int left = column;
            while (column + 1 < tileColumns && tiles.test(tileRow, column + 1))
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
        band = spans;
        bandFirst = tileRow;
    }
    if (!band.isEmpty()) emitBand(band, bandFirst, tileRows - 1);
}

void PlotCanvas::restoreChart(const Tiles& tiles) const {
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
    return takeChanges(ratio_, QRect(0, 0, width_, height_));
}

QRegion PlotCanvas::takeChanges(qreal unit, const QRect& bounds) {
    compose();
    // Shown at a whole ratio with tiles of whole widget pixels (the window
    // at a device pixel ratio of 1 or 2 at any zoom, the presentation view's
    // picture): the runs divide exactly and keep their bands, one region in
    // one go. A hundred rectangles added one by one cost more than their
    // pixels. Only the surface's last column and row may end within a widget
    // pixel.
    const int whole = static_cast<int>(unit);
    const bool exact = unit == whole && whole >= 1 && tile_ % whole == 0;
    if (!exact) {
        // In logical pixels, widened by one: the window system rounds a
        // logical rectangle's device edges its own way.
        QRegion region;
        forEachRun(changed_, [&](const QRect& rect) {
            const int left = static_cast<int>(std::floor(rect.left() / unit)) - 1;
            const int top = static_cast<int>(std::floor(rect.top() / unit)) - 1;
            const int right = static_cast<int>(std::ceil((rect.right() + 1) / unit)) + 1;
            const int bottom = static_cast<int>(std::ceil((rect.bottom() + 1) / unit)) + 1;
            region += QRect(QPoint(left, top), QPoint(right - 1, bottom - 1)) & bounds;
        });
        changed_.reset();
        return region;
    }
    QVarLengthArray<QRect, 64> rects;
    forEachRun(changed_, [&](const QRect& rect) {
        const QRect logical =
            QRect(QPoint(rect.left() / whole, rect.top() / whole),
                  QPoint((rect.right() + whole) / whole - 1, (rect.bottom() + whole) / whole - 1)) &
            bounds;
        if (!logical.isEmpty()) rects.append(logical);
    });
    changed_.reset();
    if (rects.isEmpty()) return QRegion();
    // Built in one go: adding the rectangles one by one costs a union each.
    QRegion region;
    region.setRects(rects.constData(), static_cast<int>(rects.size()));
    return region;
}

} // namespace wb
