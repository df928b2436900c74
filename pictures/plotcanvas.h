// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "pictures/lineraster.h"
#include "pictures/tileset.h"

#include <QImage>
#include <QList>
#include <QRect>
#include <QRegion>
#include <QSize>

#include <cstdint>
#include <vector>

class QPainter;

namespace wb {

// The curves of the diagrams over the chart they belong to, composed into one
// picture, 770 x 520 unless made of another size: a pen, move-to and line-to
// in surface pixels, aliased and clipped to the surface. Ends may lie
// anywhere in the 64-bit range. Each end may carry its row unrounded too, for
// a view that draws the same curves at another scale.
//
// The picture has the device's resolution: at a device pixel ratio other than
// 1 the curves are drawn in device pixels, through the device pixels that the
// logical ends map to, with a pen round(width x ratio) device pixels wide.
//
// After a refresh the pen movements are only recorded; the picture is
// composed when it is next asked for, against the movements it shows: only
// the tiles under lines that differ are restored from the chart and drawn
// again, so a curve drawn again where it was (the disk's, while the halo
// changes) costs no pixels. Lines drawn without a refresh go straight on top.
class PlotCanvas {
public:
    static constexpr int Width = 770;
    static constexpr int Height = 520;

    explicit PlotCanvas(QSize size = QSize(Width, Height));
    QSize size() const { return {width_, height_}; }

    // Device pixels per logical pixel, 1 unless set. The curves drawn so far
    // are drawn again at the new resolution; a chart of another resolution is
    // dropped.
    void setDevicePixelRatio(qreal ratio);
    qreal devicePixelRatio() const { return ratio_; }

    // The chart the curves lie on: an opaque picture of the canvas's device
    // pixel ratio that covers the canvas, or a null picture (or any other),
    // which leaves the curves on transparency. The curves drawn so far stay,
    // now over the new chart.
    void setChart(const QImage& chart);
    bool hasChart() const { return !chart_.isNull(); }
    const QImage& chart() const { return chart_; }

    // Removes every curve, uncovering the chart beneath.
    void refresh();

    // Whether anyone looks at the picture, as while its widget is shown; yes
    // unless set. Unseen, a refresh drops the movements not yet composed
    // instead of composing them: the picture catches up when next asked for.
    void setSeen(bool seen) { seen_ = seen; }

    // Where lines may paint, in logical pixels (within the surface): a pen's
    // pixels outside it are left out, on the picture as on a page. The whole
    // surface unless set; the lines drawn so far are drawn again within it.
    void setCurveArea(const QRect& area);
    QRect curveArea() const { return curveArea_; }

    void setPenWidth(int width) { penWidth_ = width; }
    void setPenColor(QRgb color) { penColor_ = color; }

    // Called for every step of every curve: kept inline. `fineY` is the row
    // before it was rounded to `y`.
    void moveTo(long long x, long long y) { moveTo(x, y, static_cast<double>(y)); }
    void lineTo(long long x, long long y) { lineTo(x, y, static_cast<double>(y)); }
    void moveTo(long long x, long long y, double fineY) {
        moves_.push_back({x, y, fineY, penColor_, penWidth_, false});
        penX_ = x;
        penY_ = y;
        penFineY_ = fineY;
    }
    void lineTo(long long x, long long y, double fineY) {
        moves_.push_back({x, y, fineY, penColor_, penWidth_, true});
        penX_ = x;
        penY_ = y;
        penFineY_ = fineY;
        // Nothing waits to be composed: the line goes on top of the picture.
        if (!pending_) drawOnTop(moves_.size() - 1);
    }

    // One pen movement; a line runs from the movement before it.
    struct PenMove {
        long long x, y;
        double fineY; // y unrounded
        QRgb color;
        int width;
        bool draws;
        // The same pixels: the unrounded row plays no part.
        bool operator==(const PenMove& other) const {
            return x == other.x && y == other.y && color == other.color && width == other.width &&
                   draws == other.draws;
        }
    };
    // The movements since the last refresh, the first of them the pen where
    // it stood at the refresh.
    const std::vector<PenMove>& moves() const { return moves_; }

    // The chart with the curves over it, in device pixels.
    const QImage& image() const;

    // The curves drawn since the last refresh, without the chart, as lines
    // in logical pixels: for pages that keep them as lines (PDF, the printer).
    void paintCurves(QPainter& painter) const;

    // Where the picture may have changed since the last call (old and new
    // extent of the curves), as a region of few rectangles in logical pixels.
    QRegion takeChanges();
    // The same in the pixels of a widget that shows the picture device pixel
    // for device pixel at `devicePixelRatio`, within `bounds`: the logical
    // pixels zoomed.
    QRegion takeChanges(qreal devicePixelRatio, const QRect& bounds);

private:
    // Small enough that a flat curve costs a narrow band of the surface,
    // large enough that a region of them stays a few dozen rectangles.
    static constexpr int Tile = 16;
    // At most as many tiles across and down: the design's surface takes 49 x
    // 33 of them, the presentation view's on a projector about 90 x 61; a
    // larger one tiles larger.
    static constexpr int TileColumns = 192;
    static constexpr int TileRows = 128;
    static_assert(TileColumns * Tile >= Width && TileRows * Tile >= Height);
    static_assert(TileColumns <= 256 && TileRows <= 256, "a pixel's tile is a byte");
    using Tiles = TileSet<TileColumns, TileRows>;

    // A line in device pixels, cut far outside the surface.
    struct DeviceLine {
        long long x0, y0, x1, y1;
        QRgb color;
        int width;
        bool visible;
    };

    DeviceLine deviceLine(const PenMove& from, const PenMove& to) const;
    TileBox tileBox(const DeviceLine& line) const;
    template <bool Clipped>
    void drawLine(const DeviceLine& line, QRgb* pixels, const Tiles& clip) const;
    TileBox lineBox(const std::vector<PenMove>& moves, std::size_t k) const;
    void drawOnTop(std::size_t k);
    void compose() const;
    void redrawCurves();
    void restoreChart(const Tiles& tiles) const;
    template <class Run>
    void forEachRun(const Tiles& tiles, Run&& run) const;

    void placeTiles();
    void placeCurveArea();

    // The logical size, the device pixels and their tiles, which at ratio 1
    // are the logical ones.
    int width_, height_;
    qreal ratio_ = 1;
    int deviceWidth_, deviceHeight_;
    int tile_ = Tile;
    std::vector<std::uint8_t> columnTile_, rowTile_; // the tile of each device column and row
    QRect curveArea_;
    PixelBounds paintArea_; // the curve area's device pixels

    QImage chart_;
    long long penX_ = 0;
    long long penY_ = 0;
    double penFineY_ = 0;
    int penWidth_ = 1;
    QRgb penColor_ = qRgb(0, 0, 0);
    std::vector<PenMove> moves_;         // since the last refresh
    mutable std::vector<TileBox> boxes_; // of the lines of moves_ composed or drawn so far
    std::vector<PenMove> showing_;       // what the picture shows while composing is pending
    std::vector<TileBox> showingBoxes_;  // and their boxes
    mutable bool pending_ = false;       // the picture shows showing_, not yet moves_
    bool seen_ = true;
    mutable QImage image_;
    mutable Tiles changed_; // changed since the last takeChanges
};

} // namespace wb
