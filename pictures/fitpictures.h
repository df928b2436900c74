// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "pictures/mapcolours.h"
#include "physics/fit.h"

#include <QImage>
#include <QPointF>
#include <QRect>
#include <QString>

class QPainter;

#include <atomic>
#include <vector>

// The two pictures of the fit panel: the residual strip and the chi^2 map
// over the disk density and the halo density sliders.
namespace wb::fitpictures {

// Residual strip: radius 0 .. 30 kpc across, (v_model - v_i) / sigma_i from
// -5 (bottom) to +5 (top), zero in the middle. The scale's labels (0, +-1
// and +-5 sigma) stand left of the framed plot.
struct StripMapping {
    static constexpr int Width = 209;
    static constexpr int Height = 110;
    static constexpr int PlotLeft = 28; // the scale's labels take the pixels before
    static constexpr double PixelsPerSigma = Height / 10.0;
    static constexpr double FullScale = 5.0; // residuals beyond are clipped and marked

    static double x(long double radiusKpc) {
        return PlotLeft + 4.0 + static_cast<double>(radiusKpc) * ((Width - PlotLeft - 8.0) / 30.0);
    }
    static double zeroY() { return Height / 2.0; }
    // The device pixel row where the bar of a residual ends.
    static int barEnd(long double residual, qreal devicePixelRatio);
};

// An empty strip (frame, band and zero line) when the readout is invalid.
QImage residualStrip(const fit::Readout& readout, qreal devicePixelRatio);
// The plot of the same drawn again over a strip picture (RGB32, at its
// device pixel ratio) within a rectangle of device pixels; the labels stay.
void drawResidualStrip(QImage& picture, const fit::Readout& readout, const QRect& deviceArea);
// The strip for paper, as lines and text in its logical pixels: black labels
// on white, the plot as on the screen.
void paintResidualStripOnPaper(QPainter& painter, const fit::Readout& readout);
// What decides the picture of a bar: the device pixel row where it ends, and
// whether it is clipped and marked.
struct StripBar {
    int end = 0;
    bool clipped = false;
    bool operator==(const StripBar&) const = default;
};
// The bars of the strip (none when the readout is invalid).
std::vector<StripBar> stripBars(const fit::Readout& readout, qreal devicePixelRatio);
// The device pixels where the picture of a bar changes from `was` to `now`.
QRect stripBarChange(int point, const StripBar& was, const StripBar& now, qreal devicePixelRatio);

// The map: ScrollBar1's range from left to right, ScrollBar3's from its top
// down (physics/sliders.h), one cell per logical pixel. The picture holds the map
// with its axes: the halo density's left of it, the disk density's beneath,
// then the colour scale; a margin above and to the right leaves room for the
// cross at the map's edges.
struct MapMapping {
    static constexpr int Size = 209;
    static constexpr int Left = 14;       // the halo density's axis
    static constexpr int Top = 7;         // room for the cross
    static constexpr int Right = 7;       // room for the cross
    static constexpr int AxisHeight = 14; // the disk density's axis
    static constexpr int LegendHeight = 28;
    static constexpr int Width = Left + Size + Right;
    static constexpr int Height = Top + Size + AxisHeight + LegendHeight;

    // Where the map lies in the picture, logical pixels.
    static QRect mapArea() { return {Left, Top, Size, Size}; }

    // The nearest slider positions to a logical point of the map, measured
    // from the map's top left corner.
    static int diskDensityAt(double x);
    static int haloDensityAt(double y);
    // Centre of the cell that shows the two positions, from the map's corner.
    static QPointF pointOf(int diskDensity, int haloDensity);
};

// What the map depends on besides the two positions it spans.
struct MapKey {
    int diskScale = 0; // ScrollBar2
    int haloScale = 0; // ScrollBar4
    HaloLaw law = HaloLaw::Isothermal;
    bool gas = false; // the gas disk is part of the galaxy
    bool operator==(const MapKey&) const = default;
};

// The 68 % region of the two mapped densities, the other two sliders held:
// chi^2 <= chi^2_min + 2.30, chi^2_min the least of the map. Its outline is
// orange.
inline constexpr double ConfidenceDeltaChiSquare = 2.30;
inline constexpr QRgb ConfidenceOrange = qRgb(255, 140, 0);

// Map and legend at the device's resolution: log10 chi^2/nu in a
// perceptually uniform colour map, the contour chi^2/nu = 1.5 in white, the
// outline of the 68 % region in orange over it, positions where the model
// faults in dark grey.
QImage chiSquareMap(const MapKey& key, qreal devicePixelRatio,
                    const QString& decimalSeparator = QStringLiteral(","));

// The same in two parts, for a worker thread: the cells, with the places of
// the axes and the legend left blank, draw no text; a null picture where
// `cancelled` was set before they were done. Axes and legend are drawn on the
// event thread, their decimal numbers with `decimalSeparator`.
QImage chiSquareCells(const MapKey& key, qreal devicePixelRatio,
                      const std::atomic<bool>* cancelled = nullptr);
void drawMapLegend(QImage& map, const QString& decimalSeparator = QStringLiteral(","));

} // namespace wb::fitpictures
