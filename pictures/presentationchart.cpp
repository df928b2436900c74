// SPDX-License-Identifier: GPL-2.0-or-later
#include "pictures/presentationchart.h"

#include "physics/constants.h"
#include "physics/measurements.h"
#include "pictures/chartpictures.h"
#include "pictures/devicepixels.h"
#include "pictures/palette.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <cmath>

namespace wb::presentation {
namespace {

// A measurement's marker: a diamond reaching `reach` from its centre each way.
void fillDiamond(QPainter& p, QPointF centre, qreal reach, const QColor& colour) {
    QPainterPath diamond;
    diamond.moveTo(centre + QPointF(0, -reach));
    diamond.lineTo(centre + QPointF(reach, 0));
    diamond.lineTo(centre + QPointF(0, reach));
    diamond.lineTo(centre + QPointF(-reach, 0));
    diamond.closeSubpath();
    // fillPath uses neither the painter's pen nor its brush, so the diamond gets no outline and
    // the caller's pen stays as it was set.
    p.fillPath(diamond, colour);
}

using M = DiagramMapping;

// The window's value range: from the zero row up to the frame's top line.
constexpr double RowsUp = M::OriginY - charts::Frame::Top;
// The radius axis runs to 45 kpc; the curves end at 44.5.
constexpr double LastRadiusKpc = 45;
// Width in kpc of one column of the window's surface. surfaceX() divides by it and
// ChartLayout::map() undoes that, so both must use the same value for a radius to land in the
// right place.
constexpr double KpcPerStep = 0.062;

// Leaves the column unrounded: 5 kpc lies about 80.65 columns right of the origin. Rounding here
// would shift ticks and measurements against the curves.
double surfaceX(double kpc) {
    return M::OriginX + kpc / KpcPerStep;
}

// A value tick: where it stands on the window's surface and its number.
struct Tick {
    // Counted downwards as on the window, so a larger value has a smaller surfaceY.
    double surfaceY;
    QString text;
};

// Gives the ticks in the window's coordinates, from zero upwards; map() later carries them to the
// picture's size. The separator matters for the density's 0.5 alone, as the other two diagrams
// have whole numbers.
QList<Tick> valueTicks(Diagram diagram, const QString& separator) {
    QList<Tick> ticks;
    switch (diagram) {
    case Diagram::Velocity:
        // The labels are in km/s but the scale applies to m/s, hence the factor 1000: the tick for
        // 150 stands 150000 times the scale above the zero row.
        for (int v = 0; v <= 200; v += 50)
            ticks.append({M::OriginY - v * 1000.0 * double(M::VelocityScale), QString::number(v)});
        break;
    case Diagram::Mass:
        // Units of 10^10 solar masses, ten of the model's mass units of 10^9.
        for (int u = 0; u <= 25; u += 5)
            ticks.append({M::OriginY - u * 10.0 * double(constants::KgPerMassUnit * M::MassScale),
                          QString::number(u)});
        break;
    case Diagram::Density:
        ticks.append({M::OriginY, QStringLiteral("0")});
        ticks.append({M::OriginY - 0.5 * double(M::DensityScale),
                      QStringLiteral("0") + separator + QStringLiteral("5")});
        ticks.append({M::OriginY - double(M::DensityScale), QStringLiteral("1")});
        break;
    }
    return ticks;
}

QString valueCaption(Diagram diagram) {
    switch (diagram) {
    case Diagram::Velocity:
        return QStringLiteral("Geschwindigkeit  (km/s)");
    case Diagram::Mass:
        return QStringLiteral("kumulative Masse  (10¹⁰ Sonnenmassen)");
    // Leaves the switch for the return below it, so that every path through the function returns a
    // caption.
    case Diagram::Density:
        break;
    }
    return QStringLiteral("Dichte");
}

// ChartLayout::of() reserves the same 0.4 of the type height in its margins. Change both together,
// or the numbers no longer fit the room kept for them.
qreal tickLength(const ChartLayout& layout) {
    return layout.type * 0.4;
}

// The ink of `text` placed so that its ink's `alignment` point lies at `anchor`.
QRectF placedInk(const QFont& font, const QString& text, QPointF anchor, Qt::Alignment alignment,
                 QPointF* baseline) {
    // The ink's rectangle is relative to the baseline's start, so its top is normally negative.
    // With ink from -14 to 0 centred on y = 100, the baseline goes to 107 and the ink fills 93 to
    // 107.
    const QRectF ink = QFontMetricsF(font).tightBoundingRect(text);
    qreal x = anchor.x() - ink.left();
    // Left and top are the defaults, and a flag for another alignment replaces them.
    // Qt::AlignCenter sets both centre flags and so centres in both directions.
    if (alignment & Qt::AlignRight) x = anchor.x() - ink.right();
    if (alignment & Qt::AlignHCenter) x = anchor.x() - ink.center().x();
    qreal y = anchor.y() - ink.top();
    if (alignment & Qt::AlignBottom) y = anchor.y() - ink.bottom();
    if (alignment & Qt::AlignVCenter) y = anchor.y() - ink.center().y();
    if (baseline) *baseline = QPointF(x, y);
    return ink.translated(x, y);
}

// Every number of both axes where it stands.
struct PlacedLabel {
    AxisLabel label;
    // Where drawText() has to start for the ink to fill label.ink; both come from the same call of
    // placedInk().
    QPointF baseline;
};

// Both chart() and axisLabels() take their numbers from here, so the rectangles reported for a
// check are those of the numbers drawn.
QList<PlacedLabel> placedLabels(Diagram diagram, const ChartLayout& layout, const QString& separator) {
    QList<PlacedLabel> placed;
    const QFont font = labelFont(layout.type);
    const qreal gap = layout.type * 0.3;
    for (const Tick& tick : valueTicks(diagram, separator)) {
        // The right edge of the ink keeps a gap from the tick's outer end, so numbers of different
        // lengths line up on the right.
        const QPointF at = layout.map(M::OriginX, tick.surfaceY) - QPointF(tickLength(layout) + gap, 0);
        PlacedLabel label{{tick.text, {}}, {}};
        label.label.ink = placedInk(font, tick.text, at, Qt::AlignRight | Qt::AlignVCenter, &label.baseline);
        placed.append(label);
    }
    // Every tick numbered where the numbers have room, else every other one.
    const qreal spacing = layout.map(surfaceX(5), M::OriginY).x() - layout.map(surfaceX(0), M::OriginY).x();
    // The spacing is that of 5 kpc, a ninth of the plot's width. If it is narrower than "45" plus
    // half the type height, the numbers go 0, 10, 20, 30, 40, while chart() still draws a tick at
    // each 5 kpc.
    const int every =
        spacing >= QFontMetricsF(font).horizontalAdvance(QStringLiteral("45")) + layout.type * 0.5 ? 5 : 10;
    for (int r = 0; r <= int(LastRadiusKpc); r += every) {
        const QPointF at = layout.map(surfaceX(r), M::OriginY) + QPointF(0, tickLength(layout) + gap);
        PlacedLabel label{{QString::number(r), {}}, {}};
        label.label.ink =
            placedInk(font, label.label.text, at, Qt::AlignHCenter | Qt::AlignTop, &label.baseline);
        placed.append(label);
    }
    return placed;
}

void drawMeasurement(QPainter& p, const ChartLayout& layout, const Colours& colours,
                     const MeasuredVelocity& m) {
    // Turns a speed in km/s at this measurement's radius into a point of the picture, with the
    // same conversion as the velocity ticks, so that bars and axis agree.
    const auto at = [&](long double kmPerSecond) {
        return layout.map(surfaceX(double(m.radius)),
                          M::OriginY - double(kmPerSecond) * 1000.0 * double(M::VelocityScale));
    };
    const QPointF centre = at(m.velocity), top = at(m.barTop), bottom = at(m.barBottom);
    const qreal half = layout.thinPen * 1.3;
    // Flat caps end the bar exactly at its limits; square ones would lengthen it by half the pen's
    // width at both ends.
    p.setPen(QPen(QColor::fromRgb(colours.errorBar), std::max(1.0, layout.thinPen / 2), Qt::SolidLine,
                  Qt::FlatCap));
    p.drawLine(top, bottom);
    p.drawLine(top - QPointF(half, 0), top + QPointF(half, 0));
    p.drawLine(bottom - QPointF(half, 0), bottom + QPointF(half, 0));
    // Drawn last, so that the diamond covers the bar's middle.
    fillDiamond(p, centre, half * 1.2, QColor::fromRgb(colours.marker));
}

} // namespace

QRgb Colours::curve(QRgb windowPen) const {
    // Makes the colour opaque before comparing, since a pen passed without alpha would otherwise
    // differ from an opaque palette colour of the same red, green and blue.
    const QRgb pen = windowPen | 0xff000000u;
    if (pen == palette::Red) return dark ? qRgb(255, 100, 100) : qRgb(220, 0, 0);
    if (pen == palette::Blue) return dark ? qRgb(110, 170, 255) : qRgb(0, 0, 225);
    // Black would hardly show on the dark plot area, so it becomes nearly white there.
    if (pen == palette::Black) return dark ? qRgb(245, 245, 245) : qRgb(0, 0, 0);
    if (pen == palette::MondGreen) return dark ? qRgb(100, 225, 100) : qRgb(0, 130, 0);
    if (pen == palette::GasViolet) return dark ? qRgb(235, 135, 235) : qRgb(150, 0, 150);
    if (pen == palette::KeptGrey) return dark ? qRgb(165, 165, 165) : qRgb(110, 110, 110);
    // A colour not listed above is kept, opaque, in both looks.
    return pen;
}

// The values are matched to the fields of Colours by position, and six of them share the type
// QRgb. Reordering the fields would swap colours without a compile error.
Colours coloursOf(Look look) {
    if (look == Look::Bright)
        return {palette::White,  palette::White, palette::Black, palette::Black,
                qRgb(0, 0, 132), palette::Black, false};
    return {qRgb(16, 20, 24),
            qRgb(30, 36, 42),
            qRgb(220, 220, 220),
            qRgb(240, 240, 240),
            qRgb(255, 215, 80),
            qRgb(200, 200, 200),
            true};
}

QFont labelFont(qreal type) {
    // Rounds to whole pixels but never below 1: a type of 0.4 would round to 0 and is raised to 1.
    QFont font = charts::sansFont(std::max(1, qRound(type)), true);
    return font;
}

QFont captionFont(qreal type) {
    return charts::sansFont(std::max(1, qRound(type * 1.05)), true);
}

// Measures the margins with the fonts chart() draws with and gives the plot area what remains. The
// widths and gaps assumed here must therefore follow any change to the labels or captions.
ChartLayout ChartLayout::of(QSizeF size, qreal type) {
    ChartLayout layout;
    layout.size = size;
    layout.type = type;
    const QFontMetricsF label(labelFont(type)), caption(captionFont(type));
    const qreal tick = type * 0.4, gap = type * 0.3;
    // The value caption is turned by 90 degrees, so its height counts as width here. "200" stands
    // for the widest number of the value axis.
    const qreal left =
        caption.height() + type * 0.5 + label.horizontalAdvance(QStringLiteral("200")) + gap + tick;
    const qreal bottom = tick + gap + label.height() + gap + caption.height();
    // A number centred on a tick at the upper edge reaches half its height above the plot.
    const qreal top = std::max(label.height() / 2, type * 0.6);
    // The last radius number is centred on the plot's right edge, so half of it hangs over.
    const qreal right = label.horizontalAdvance(QStringLiteral("45")) / 2 + type * 0.4;
    // In a picture smaller than its margins the plot keeps a size of 1 instead of turning
    // negative; the drawing then reaches beyond the picture.
    layout.plot = QRectF(left, top, std::max(1.0, size.width() - left - right),
                         std::max(1.0, size.height() - top - bottom));
    // The lower limit of 3 holds up to a type of 25. A type of 50 gives a thin pen of 6 and a
    // thick one of 10.2.
    layout.thinPen = std::max(3.0, type * 0.12);
    layout.thickPen = layout.thinPen * 1.7;
    return layout;
}

QPointF ChartLayout::map(double x, double y) const {
    // About 725.8 steps span the plot's width, so surfaceX(30) is mapped to two thirds of it.
    const double stepsAcross = LastRadiusKpc / KpcPerStep;
    // The zero row falls on the plot's lower edge and the frame's top line on its upper one.
    // Nothing is clamped: values outside the range give points outside the plot.
    return {plot.left() + (x - M::OriginX) / stepsAcross * plot.width(),
            plot.bottom() - (M::OriginY - y) / RowsUp * plot.height()};
}

QImage chart(Diagram diagram, const ChartLayout& layout, Look look, qreal ratio, const QString& separator) {
    const Colours colours = coloursOf(look);
    QImage image(int(deviceEdge(qRound(layout.size.width()), ratio)),
                 int(deviceEdge(qRound(layout.size.height()), ratio)), QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the whole of it must be filled before anything else is
    // drawn.
    image.fill(colours.background);
    QPainter p(&image);
    // From here on all coordinates are logical pixels, as in the layout; the ratio must not be
    // applied again.
    p.scale(ratio, ratio);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    const QRectF& plot = layout.plot;
    // Filled before the frame is drawn, or it would cover the inner half of the frame's line.
    p.fillRect(plot, QColor::fromRgb(colours.plot));

    const qreal line = std::max(1.0, layout.type / 14);
    p.setPen(QPen(QColor::fromRgb(colours.frame), line, Qt::SolidLine, Qt::SquareCap));
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot);
    const qreal tick = tickLength(layout);
    for (const Tick& t : valueTicks(diagram, separator)) {
        const QPointF at = layout.map(M::OriginX, t.surfaceY);
        p.drawLine(at, at - QPointF(tick, 0));
    }
    for (int r = 0; r <= int(LastRadiusKpc); r += 5) {
        const QPointF at = layout.map(surfaceX(r), M::OriginY);
        p.drawLine(at, at + QPointF(0, tick));
    }

    p.setPen(QColor::fromRgb(colours.text));
    p.setFont(labelFont(layout.type));
    for (const PlacedLabel& label : placedLabels(diagram, layout, separator))
        p.drawText(label.baseline, label.label.text);

    // The captions: the radius's under its numbers, the value's up the left edge.
    const QFont caption = captionFont(layout.type);
    const QFontMetricsF captionMetrics(caption);
    p.setFont(caption);
    QPointF baseline;
    // Called for the baseline alone; the returned rectangle is not needed.
    placedInk(caption, QStringLiteral("Radius  (kpc)"),
              QPointF(plot.center().x(), layout.size.height() - layout.type * 0.25),
              Qt::AlignHCenter | Qt::AlignBottom, &baseline);
    p.drawText(baseline, QStringLiteral("Radius  (kpc)"));
    p.save();
    // The origin moves before the rotation. The other way round, the shift would follow the turned
    // axes and put the caption elsewhere.
    p.translate(captionMetrics.height() * 0.55, plot.center().y());
    p.rotate(-90);
    const QString upwards = valueCaption(diagram);
    placedInk(caption, upwards, QPointF(0, 0), Qt::AlignCenter, &baseline);
    p.drawText(baseline, upwards);
    // Takes back the shift and the rotation, which would otherwise also move the measurements
    // drawn next.
    p.restore();

    if (diagram == Diagram::Velocity)
        for (const MeasuredVelocity& m : MeasuredVelocities)
            drawMeasurement(p, layout, colours, m);
    return image;
}

QList<AxisLabel> axisLabels(Diagram diagram, const ChartLayout& layout, const QString& separator) {
    QList<AxisLabel> labels;
    for (const PlacedLabel& placed : placedLabels(diagram, layout, separator))
        labels.append(placed.label);
    return labels;
}

// The density diagram gets no total, and mond and kept have an effect in the velocity diagram
// alone. With all three flags set, that diagram has seven lines; a density without gas has two.
QList<LegendLine> legendLines(Diagram diagram, bool mond, bool gas, bool kept) {
    using Sample = LegendLine::Sample;
    QList<LegendLine> lines{{QStringLiteral("Scheibe"), palette::Red, 1, Sample::Solid},
                            {QStringLiteral("Halo"), palette::Blue, 1, Sample::Solid}};
    if (diagram != Diagram::Density)
        lines.append({QStringLiteral("Gesamt"), palette::Black, 2, Sample::Solid});
    if (gas)
        lines.append({diagram == Diagram::Velocity ? QStringLiteral("Gas (HI) – innen zieht es nach außen")
                                                   : QStringLiteral("Gas (HI)"),
                      palette::GasViolet, 2, Sample::Dotted});
    if (diagram == Diagram::Velocity) {
        if (mond) lines.append({QStringLiteral("MOND, ohne Halo"), palette::MondGreen, 2, Sample::Dashed});
        if (kept) lines.append({QStringLiteral("festgehaltene Kurve"), palette::KeptGrey, 2, Sample::Dashed});
        // paintLegend() draws a marker in the look's own colours and ignores the pen colour and
        // width given here.
        lines.append({QStringLiteral("Messwerte"), palette::Black, 1, Sample::Marker});
    }
    return lines;
}

void paintLegend(QPainter& p, const QRectF& area, const QList<LegendLine>& lines, Look look,
                 const ChartLayout& layout, qreal type) {
    const Colours colours = coloursOf(look);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    const QFont font = charts::sansFont(std::max(1, qRound(type)), false);
    const QFontMetricsF metrics(font);
    const qreal step = metrics.lineSpacing() * 1.25, sample = type * 2.2, gap = type * 0.5;
    // In as many columns as the lines need to fit the height, each text
    // wrapped within its column.
    const auto heights = [&](qreal columnWidth) {
        QList<qreal> result;
        for (const LegendLine& line : lines) {
            // The text is measured in what the sample and two gaps leave of the column, the same
            // deduction as when it is drawn. The height of 1e6 keeps the wrapping unlimited.
            const qreal text =
                metrics
                    .boundingRect(QRectF(0, 0, std::max(1.0, columnWidth - sample - 2 * gap), 1e6),
                                  Qt::TextWordWrap, line.text)
                    .height();
            // Each wrapped line adds one line spacing to the step: with a spacing of 20 and a step
            // of 25, text 20 high takes 25 and text 60 high takes 65.
            result.append(std::max(step, text + step - metrics.lineSpacing()));
        }
        return result;
    };
    qsizetype columns = 1;
    // Measured before the loop because a legend of one line never enters it.
    QList<qreal> height = heights(area.width());
    for (; columns < lines.size(); ++columns) {
        // Rounds up, so that seven lines in two columns make four rows, filled as four and three.
        const qsizetype rows = (lines.size() + columns - 1) / columns;
        height = heights(area.width() / columns);
        qreal tallest = 0;
        for (qsizetype c = 0; c < columns; ++c) {
            qreal sum = 0;
            // The second condition ends the last columns early: five lines in four columns make
            // two rows, filled 2, 2, 1 and 0.
            for (qsizetype r = 0; r < rows && c * rows + r < lines.size(); ++r)
                sum += height[c * rows + r];
            tallest = std::max(tallest, sum);
        }
        // The first number of columns that fits is kept, which leaves each column as wide as
        // possible.
        if (tallest <= area.height()) break;
    }
    const qsizetype rows = (lines.size() + columns - 1) / columns;
    const qreal columnWidth = area.width() / columns;
    p.setFont(font);
    for (qsizetype c = 0; c < columns; ++c) {
        qreal y = area.top();
        for (qsizetype r = 0; r < rows && c * rows + r < lines.size(); ++r) {
            const qsizetype k = c * rows + r;
            const LegendLine& line = lines[k];
            const qreal left = area.left() + c * columnWidth;
            // The middle of the text's first line, so the sample stays beside that line when the
            // text wraps.
            const qreal middle = y + step / 2;
            const QPointF from(left, middle), to(left + sample, middle);
            if (line.sample == LegendLine::Sample::Marker) {
                // The same factors as in drawMeasurement(), so the sample's diamond is as large as
                // those in the chart.
                const qreal half = layout.thinPen * 1.3;
                const QPointF centre((from.x() + to.x()) / 2, middle);
                p.setPen(QPen(QColor::fromRgb(colours.errorBar), std::max(1.0, layout.thinPen / 2)));
                p.drawLine(centre - QPointF(0, step * 0.35), centre + QPointF(0, step * 0.35));
                fillDiamond(p, centre, half * 1.2, QColor::fromRgb(colours.marker));
            } else {
                QPen pen(QColor::fromRgb(colours.curve(line.windowPen)), layout.penWidth(line.windowWidth),
                         Qt::SolidLine, Qt::FlatCap);
                // Dash lengths count in pen widths: a pen of 6 draws 12 pixels and skips 7.2. The
                // flat cap matters here, as a square one would lengthen each dash by a whole pen
                // width and nearly close the gaps.
                if (line.sample == LegendLine::Sample::Dashed) pen.setDashPattern({2.0, 1.2});
                if (line.sample == LegendLine::Sample::Dotted) pen.setDashPattern({0.8, 1.6});
                p.setPen(pen);
                p.drawLine(from, to);
            }
            p.setPen(QColor::fromRgb(colours.text));
            const QRectF text(to.x() + gap, y + (step - metrics.lineSpacing()) / 2,
                              std::max(1.0, columnWidth - sample - 2 * gap), height[k]);
            p.drawText(text, Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, line.text);
            y += height[k];
        }
    }
    // Gives the caller's painter back its pen, font and render hints.
    p.restore();
}

} // namespace wb::presentation
