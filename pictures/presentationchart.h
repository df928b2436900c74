// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "pictures/drawdiagrams.h"

#include <QFont>
#include <QImage>
#include <QList>
#include <QRectF>
#include <QString>

class QPainter;

// The diagram as a projector shows it: the chart drawn for any size, with
// text a given number of pixels high and thick curves, in a dark look for a
// darkened room or a white one for a bright room. The curves are those the
// window's plotter traced, carried over from its rows unrounded.
namespace wb::presentation {

enum class Look { Dark, Bright };

struct Colours {
    QRgb background, plot, frame, text, marker, errorBar;
    // The pen of a curve that the window draws with `windowPen`.
    QRgb curve(QRgb windowPen) const;
    bool dark;
};
Colours coloursOf(Look look);

// Where things lie in a diagram `size` logical pixels large whose labels are
// `type` pixels high: the plot area with value 0 on its lower edge and the
// centre on its left one, the margins for ticks, labels and captions around
// it, and the widths of the curves.
struct ChartLayout {
    QSizeF size;
    qreal type = 0;
    QRectF plot;
    qreal thinPen = 3;  // the window's pens of width 1
    qreal thickPen = 5; // and of width 2

    static ChartLayout of(QSizeF size, qreal type);
    // A point of the window's plot surface (x = 41 + step, y = 487 - q * scale,
    // unrounded) in this diagram: the same radius and value.
    QPointF map(double surfaceX, double surfaceY) const;
    qreal penWidth(int windowWidth) const { return windowWidth > 1 ? thickPen : thinPen; }
};

// The faces of the labels and captions.
QFont labelFont(qreal type);
QFont captionFont(qreal type);

// The chart beneath the curves in device pixels (`ratio` per logical one, the
// picture's own ratio 1): background, plot area and frame, the ticks with
// their numbers (written with `separator`), the axes' captions, and in the
// velocity diagram the measured velocities with their error bars.
QImage chart(Diagram diagram, const ChartLayout& layout, Look look, qreal ratio, const QString& separator);

// Where the numbers of the axes stand, in logical pixels, for a check of
// their size: each number's text and the rectangle its ink fills.
struct AxisLabel {
    QString text;
    QRectF ink;
};
QList<AxisLabel> axisLabels(Diagram diagram, const ChartLayout& layout, const QString& separator);

// One line of the legend: a sample of the curve and its name.
struct LegendLine {
    enum class Sample { Solid, Dashed, Dotted, Marker };
    QString text;
    QRgb windowPen; // the window's colour of the curve
    int windowWidth;
    Sample sample;
};
// The legend of the diagram with what the window shows of it.
QList<LegendLine> legendLines(Diagram diagram, bool mond, bool gas, bool kept);
// Draws the lines one below the other from the top left of `area`, their text
// `type` pixels high, in columns where they need more than its height.
void paintLegend(QPainter& painter, const QRectF& area, const QList<LegendLine>& lines, Look look,
                 const ChartLayout& layout, qreal type);

} // namespace wb::presentation
