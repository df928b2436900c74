// SPDX-License-Identifier: GPL-2.0-or-later
#include "pictures/fitpictures.h"

#include "pictures/palette.h"

#include "pictures/chartpictures.h"
#include "pictures/devicepixels.h"
#include "physics/fault.h"
#include "physics/gasdisk.h"
#include "physics/laws.h"
#include "physics/measurements.h"
#include "physics/numberdisplay.h"
#include "physics/sliders.h"

#include <QFont>
#include <QPainter>
#include <QRegion>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <limits>
#include <vector>

namespace wb::fitpictures {
namespace {

using palette::Blue;
using palette::PanelGrey;
using palette::Red;
using palette::White;
constexpr QRgb BandGrey = palette::PlotGrey;
constexpr QRgb FaultGrey = qRgb(48, 48, 48);

QImage blankPicture(int width, int height, qreal ratio) {
    QImage image(qRound(width * ratio), qRound(height * ratio), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    return image;
}

// Fills a rectangle of device pixels, cut to `area`.
void fillDevicePixels(QImage& image, const QRect& area, int x, int y, int width, int height, QRgb color) {
    const QRect cut = QRect(x, y, width, height) & area;
    if (cut.isEmpty()) return;
    uchar* const bits = image.bits();
    const qsizetype stride = image.bytesPerLine();
    const QRgb pixel = color | 0xff000000u;
    // White, the most of the strip, is one byte repeated: the library's
    // memset fills it many pixels at a time.
    const auto fillPixels = [pixel](uchar* start, qsizetype count) {
        if (pixel == 0xffffffffu)
            std::memset(start, 0xff, static_cast<std::size_t>(count) * 4);
        else
            std::fill_n(reinterpret_cast<QRgb*>(start), count, pixel);
    };
    if (cut.width() * 4 == stride) { // whole rows, one after the other
        fillPixels(bits + cut.top() * stride, qsizetype(cut.width()) * cut.height());
        return;
    }
    for (int row = cut.top(); row <= cut.bottom(); ++row)
        fillPixels(bits + row * stride + cut.left() * 4, cut.width());
}

// A small black arrowhead at the clipped end of a bar, in device pixels.
void markClipped(QImage& image, const QRect& area, int x, qreal ratio, bool atTop) {
    const int size = qRound(4 * ratio);
    for (int row = 0; row < size; ++row) {
        const int y = atTop ? row : image.height() - 1 - row;
        fillDevicePixels(image, area, x - row, y, 2 * row + 1, 1, qRgb(0, 0, 0));
    }
}

// The disk's v^2 per unit of Rho0D and the halo's G M / r per unit of the
// slider's density factor, at the 28 radii: v_disk^2 is proportional to Rho0D
// (law 1) and the halo mass to Rho0H (laws 4 and 5), so one disk and one halo
// curve serve every cell of the map. False where the model faults.
struct MapBasis {
    std::array<double, fit::PointCount> disk{};
    std::array<double, fit::PointCount> halo{};
    std::array<double, fit::PointCount> gas{}; // the gas's v^2, zero without it
};

bool computeBasis(const MapKey& key, MapBasis& basis) {
    // Rho0D = 1 kg/m^2 (position 100) and Rho0H at its base value (position 0).
    const ModelState s = fit::stateAt(fit::Positions{100, key.diskScale, 0, key.haloScale}, key.law);
    try {
        for (int i = 0; i < fit::PointCount; ++i) {
            const long double r = fit::dataPoints()[i].radius;
            const long double v = DiskVelocity(s, r);
            basis.disk[i] = static_cast<double>(v * v);
            basis.halo[i] = static_cast<double>(checked::finite(HaloMass(s, r) * constants::G / r));
            if (key.gas) basis.gas[i] = static_cast<double>(gas::velocitySquaredAtMeasuredRadii()[i]);
        }
        return true;
    } catch (const ModelFault&) {
        return false;
    }
}

// The terms of one row of the map at each of the 28 points: the disk's v^2
// per unit of a column's factor, the row's halo term G M / r (with the gas's
// v^2 added), the measured velocity and 1 / sigma.
struct RowTerms {
    std::array<double, fit::PointCount> disk{}, halo{}, velocity{}, inverseSigma{};
};

// sums[col] = the sum over the points, in their order, of
// ((v - velocity) * inverseSigma)^2, v the root of factor[col] * disk + halo
// with its sign (the gas may make it negative): the inner loop of the map.
void squaredResidualSums(const double* factor, double* sums, int count, const RowTerms& terms) {
    for (int col = 0; col < count; ++col) {
        double sum = 0.0;
        for (int k = 0; k < fit::PointCount; ++k) {
            const double squared = factor[col] * terms.disk[k] + terms.halo[k];
            const double v = std::copysign(std::sqrt(std::fabs(squared)), squared);
            const double z = (v - terms.velocity[k]) * terms.inverseSigma[k];
            sum += z * z;
        }
        sums[col] = sum;
    }
}

// A bar in device pixels: its centre column, its width and how far it and
// its clip mark reach to either side of the centre.
struct BarColumns {
    int centre, width, reach;
};

BarColumns barColumnsOf(int point, qreal ratio) {
    const int width = qRound(3 * ratio);
    const int markRows = qRound(4 * ratio); // the mark is 2 * row + 1 wide in its row-th row
    return {qRound(StripMapping::x(MeasuredVelocities[point].radius) * ratio), width,
            std::max(width / 2 + 1, markRows)};
}

} // namespace

int StripMapping::barEnd(long double residual, qreal ratio) {
    const double shown = std::clamp(static_cast<double>(residual), -FullScale, FullScale);
    return qRound(zeroY() * ratio) - qRound(shown * PixelsPerSigma * ratio);
}

namespace {

// The residuals the strip's scale names, and their labels.
struct StripLabel {
    int sigmas;
    const char* text;
};
constexpr StripLabel StripLabels[] = {{5, "+5σ"}, {1, "+1σ"}, {0, "0"}, {-1, "−1σ"}, {-5, "−5σ"}};

// The labels of the strip's scale and their ticks, left of the plot, in
// logical pixels.
void paintStripScale(QPainter& p, const QColor& colour, int fontPixels) {
    using M = StripMapping;
    p.save();
    p.setPen(colour);
    p.setFont(charts::sansFont(fontPixels, false));
    for (const StripLabel& label : StripLabels) {
        // The rows of the band's edges and the zero line; the ends of the scale
        // are the plot's first and last rows.
        const int row = std::clamp(qRound(M::zeroY() - label.sigmas * M::PixelsPerSigma), 0, M::Height - 1);
        p.fillRect(QRect(M::PlotLeft - 3, row, 3, 1), colour);
        const qreal middle = std::clamp(row + 0.5, 5.0, M::Height - 5.0);
        p.drawText(QRectF(0, middle - 7, M::PlotLeft - 5, 14), Qt::AlignRight | Qt::AlignVCenter,
                   QString::fromUtf8(label.text));
    }
    p.restore();
}

int stripPlotLeft(qreal ratio) {
    return qRound(StripMapping::PlotLeft * ratio);
}

} // namespace

QImage residualStrip(const fit::Readout& readout, qreal ratio) {
    QImage image = blankPicture(StripMapping::Width, StripMapping::Height, ratio);
    fillDevicePixels(image, image.rect(), 0, 0, stripPlotLeft(ratio), image.height(), PanelGrey);
    {
        QPainter p(&image);
        scaleBelowOne(p);
        p.setRenderHint(QPainter::TextAntialiasing, true);
        paintStripScale(p, QColor::fromRgb(White), 10);
    }
    drawResidualStrip(image, readout, image.rect());
    return image;
}

// Drawn in whole device pixels, so that the bar ends alone decide the picture.
void drawResidualStrip(QImage& image, const fit::Readout& readout, const QRect& deviceArea) {
    using M = StripMapping;
    const qreal ratio = image.devicePixelRatio();
    const int left = stripPlotLeft(ratio);
    const int width = image.width(), height = image.height();
    const QRect area = deviceArea & QRect(left, 0, width - left, height);
    if (area.isEmpty()) return;
    const int zero = qRound(M::zeroY() * ratio);
    const int band = qRound(M::PixelsPerSigma * ratio);
    const int line = std::max(1, qRound(ratio));
    const auto fill = [&](int x, int y, int w, int h, QRgb color) {
        fillDevicePixels(image, area, x, y, w, h, color);
    };
    fill(left, 0, width - left, height, White);
    fill(left, zero - band, width - left, 2 * band + line, BandGrey);
    fill(left, zero, width - left, line, qRgb(0, 0, 0));

    if (readout.valid) {
        for (int i = 0; i < fit::PointCount; ++i) {
            const auto [x, barWidth, reach] = barColumnsOf(i, ratio);
            if (x + reach < area.left() || x - reach > area.right()) continue;
            const long double z = readout.residuals[i];
            const int end = M::barEnd(z, ratio);
            const QRgb color = z > 0 ? Red : Blue;
            if (end < zero)
                fill(x - barWidth / 2, end, barWidth, zero - end, color);
            else if (end > zero)
                fill(x - barWidth / 2, zero + line, barWidth, end - zero, color);
            if (std::fabs(static_cast<double>(z)) > M::FullScale) markClipped(image, area, x, ratio, z > 0);
        }
    }
    fill(left, 0, width - left, line, qRgb(0, 0, 0));
    fill(left, height - line, width - left, line, qRgb(0, 0, 0));
    fill(left, 0, line, height, qRgb(0, 0, 0));
    fill(width - line, 0, line, height, qRgb(0, 0, 0));
}

void paintResidualStripOnPaper(QPainter& p, const fit::Readout& readout) {
    using M = StripMapping;
    p.save();
    paintStripScale(p, Qt::black, 8); // beside the paper's smaller text
    const QRectF plot(M::PlotLeft, 0, M::Width - M::PlotLeft, M::Height);
    const qreal zero = M::zeroY();
    p.fillRect(plot, Qt::white);
    p.fillRect(QRectF(plot.left(), zero - M::PixelsPerSigma, plot.width(), 2 * M::PixelsPerSigma),
               QColor::fromRgb(BandGrey));
    if (readout.valid) {
        for (int i = 0; i < fit::PointCount; ++i) {
            const double z = static_cast<double>(readout.residuals[i]);
            const double shown = std::clamp(z, -M::FullScale, M::FullScale);
            const qreal x = M::x(MeasuredVelocities[i].radius);
            const qreal end = zero - shown * M::PixelsPerSigma;
            p.fillRect(QRectF(QPointF(x - 1.5, std::min(zero, end)), QPointF(x + 1.5, std::max(zero, end))),
                       QColor::fromRgb(z > 0 ? Red : Blue));
            if (std::fabs(z) > M::FullScale) {
                // The arrowhead at the clipped end.
                const qreal tip = z > 0 ? 0 : M::Height, base = z > 0 ? 4 : M::Height - 4;
                const QPointF head[] = {{x, tip}, {x - 4, base}, {x + 4, base}};
                p.setPen(Qt::NoPen);
                p.setBrush(Qt::black);
                p.drawPolygon(head, 3);
            }
        }
    }
    p.fillRect(QRectF(plot.left(), zero - 0.5, plot.width(), 1), Qt::black);
    p.setPen(QPen(Qt::black, 1));
    p.setBrush(Qt::NoBrush);
    p.drawRect(plot.adjusted(0.5, 0.5, -0.5, -0.5));
    p.restore();
}

std::vector<StripBar> stripBars(const fit::Readout& readout, qreal ratio) {
    std::vector<StripBar> bars;
    if (readout.valid)
        for (const long double z : readout.residuals)
            bars.push_back({StripMapping::barEnd(z, ratio),
                            std::fabs(static_cast<double>(z)) > StripMapping::FullScale});
    return bars;
}

QRect stripBarChange(int point, const StripBar& was, const StripBar& now, qreal ratio) {
    using M = StripMapping;
    // Across: the bar and its clip mark.
    const BarColumns bar = barColumnsOf(point, ratio);
    const int left = bar.centre - bar.reach, right = bar.centre + bar.reach + 1;
    // Down: the rows between the two ends, or the whole height when the mark
    // comes or goes (a bar clipped a little or a lot ends at the same row).
    int top = std::min(was.end, now.end), bottom = std::max(was.end, now.end);
    if (was.clipped != now.clipped) {
        top = 0;
        bottom = qCeil(M::Height * ratio) - 1;
    }
    return QRect(QPoint(left, top), QPoint(right - 1, bottom));
}

namespace {

// The map spans the disk density's slider across and the halo density's up.
constexpr sliders::SliderRange DiskAxis = sliders::Ranges[0];
constexpr sliders::SliderRange HaloAxis = sliders::Ranges[2];
constexpr double DiskSpan = DiskAxis.maximum - DiskAxis.minimum;
constexpr double HaloSpan = HaloAxis.maximum - HaloAxis.minimum;

} // namespace

int MapMapping::diskDensityAt(double x) {
    const double position = DiskAxis.minimum + (x - 0.5) * (DiskSpan / (Size - 1));
    return std::clamp(static_cast<int>(std::lround(position)), DiskAxis.minimum, DiskAxis.maximum);
}

int MapMapping::haloDensityAt(double y) {
    const double position = HaloAxis.maximum - (y - 0.5) * (HaloSpan / (Size - 1));
    return std::clamp(static_cast<int>(std::lround(position)), HaloAxis.minimum, HaloAxis.maximum);
}

QPointF MapMapping::pointOf(int diskDensity, int haloDensity) {
    return {0.5 + (diskDensity - DiskAxis.minimum) * ((Size - 1) / DiskSpan),
            0.5 + (HaloAxis.maximum - haloDensity) * ((Size - 1) / HaloSpan)};
}

QImage chiSquareCells(const MapKey& key, qreal ratio, const std::atomic<bool>* cancelled) {
    using M = MapMapping;
    QImage image = blankPicture(M::Width, M::Height, ratio);
    image.fill(PanelGrey);
    const int side = qRound(M::Size * ratio);
    const int mapLeft = qRound(M::Left * ratio), mapTop = qRound(M::Top * ratio);
    const auto stopped = [cancelled] { return cancelled && cancelled->load(std::memory_order_relaxed); };

    MapBasis basis;
    const bool modelWorks = computeBasis(key, basis);
    // chi^2/nu of every device pixel's positions; NaN where the model faults.
    std::vector<double> reduced(static_cast<std::size_t>(side) * side, std::nan(""));
    if (modelWorks) {
        // Neighbouring columns often show the same disk position: each
        // position's factor is computed once.
        std::vector<double> diskFactor;
        std::vector<int> factorOfColumn(side);
        std::vector<double> haloFactor(side);
        for (int i = 0; i < side; ++i) {
            const double factor = M::diskDensityAt((i + 0.5) / ratio) / 100.0;
            if (diskFactor.empty() || diskFactor.back() != factor) diskFactor.push_back(factor);
            factorOfColumn[i] = static_cast<int>(diskFactor.size()) - 1;
            haloFactor[i] = M::haloDensityAt((i + 0.5) / ratio) / 1000.0 + 1.0;
        }
        const int factors = static_cast<int>(diskFactor.size());
        RowTerms terms;
        for (int k = 0; k < fit::PointCount; ++k) {
            terms.disk[k] = basis.disk[k];
            terms.velocity[k] = static_cast<double>(fit::dataPoints()[k].velocity);
            terms.inverseSigma[k] = 1.0 / static_cast<double>(fit::dataPoints()[k].sigma);
        }
        std::vector<double> squaredSum(factors);
        std::vector<char> faults(factors);
        std::array<double, fit::PointCount> halo{};
        for (int row = 0; row < side; ++row) {
            if (stopped()) return {};
            for (int k = 0; k < fit::PointCount; ++k) {
                halo[k] = haloFactor[row] * basis.halo[k];
                terms.halo[k] = key.gas ? halo[k] + basis.gas[k] : halo[k];
            }
            squaredResidualSums(diskFactor.data(), squaredSum.data(), factors, terms);
            // Only a negative halo mass (NFW inside a negative scale length) can
            // make the disk's and the halo's sum negative, which has no root;
            // the gas's pull outward is no fault.
            std::fill(faults.begin(), faults.end(), 0);
            for (int k = 0; k < fit::PointCount; ++k)
                if (halo[k] < 0.0)
                    for (int f = 0; f < factors; ++f)
                        faults[f] = faults[f] || diskFactor[f] * terms.disk[k] + halo[k] < 0.0;
            double* const line = reduced.data() + static_cast<std::size_t>(row) * side;
            for (int col = 0; col < side; ++col) {
                const int f = factorOfColumn[col];
                line[col] = faults[f] ? std::nan("") : squaredSum[f] / fit::HaloFitDegreesOfFreedom;
            }
        }
    }

    constexpr double Contour = 1.5;
    // The 68 % region's level, from the least value the map holds.
    double least = std::numeric_limits<double>::infinity();
    for (const double value : reduced)
        if (value < least) least = value; // NaN compares false
    const double confidence = least + ConfidenceDeltaChiSquare / fit::HaloFitDegreesOfFreedom;
    auto at = [&](int row, int col) { return reduced[static_cast<std::size_t>(row) * side + col]; };
    // Cells inside a level with a neighbour outside it.
    const auto onEdge = [&](int row, int col, double level) {
        const int neighbours[4][2] = {{row - 1, col}, {row + 1, col}, {row, col - 1}, {row, col + 1}};
        for (const auto& [r, c] : neighbours)
            if (r >= 0 && r < side && c >= 0 && c < side && at(r, c) > level) return true;
        return false;
    };
    for (int row = 0; row < side; ++row) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(mapTop + row)) + mapLeft;
        for (int col = 0; col < side; ++col) {
            const double value = at(row, col);
            if (std::isnan(value)) {
                line[col] = FaultGrey;
                continue;
            }
            if (value <= confidence && onEdge(row, col, confidence))
                line[col] = ConfidenceOrange;
            else if (value <= Contour && onEdge(row, col, Contour))
                line[col] = White;
            else
                line[col] = mapColour(value);
        }
    }

    return image;
}

void drawMapLegend(QImage& image, const QString& separator) {
    using M = MapMapping;
    const qreal ratio = image.devicePixelRatio();
    // Everything around the map, afresh: the separator may have changed.
    const QRect map(qRound(M::Left * ratio), qRound(M::Top * ratio), qRound(M::Size * ratio),
                    qRound(M::Size * ratio));
    for (const QRect& part : QRegion(image.rect()).subtracted(map))
        fillDevicePixels(image, part, part.x(), part.y(), part.width(), part.height(), PanelGrey);

    QPainter p(&image);
    scaleBelowOne(p);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.setPen(Qt::white);
    const QFont font = charts::sansFont(10, false);
    p.setFont(font);

    // The slider ranges at the map's ends, written as the parameter fields write them.
    NumberDisplay display(separator.toStdString());
    const auto& diskRange = sliders::Ranges[0];
    const auto& haloRange = sliders::Ranges[2];
    const QString diskLow =
        QString::fromStdString(display.fixed(diskDensityFromSlider(diskRange.minimum), 3, 2));
    const QString diskHigh =
        QString::fromStdString(display.fixed(diskDensityFromSlider(diskRange.maximum), 3, 2));
    const long double haloLowValue = haloDensityFromSlider(haloRange.minimum);
    const QString haloLow = haloLowValue == 0.0L
                                ? QStringLiteral("0")
                                : QString::fromStdString(display.exponent(haloLowValue, 3, 2));
    const QString haloHigh =
        QString::fromStdString(display.exponent(haloDensityFromSlider(haloRange.maximum), 3, 2));

    // The disk density across, beneath the map: ticks at the end cells.
    const int below = M::Top + M::Size;
    const QRectF diskAxis(M::Left, below + 1, M::Size, M::AxisHeight - 1);
    p.fillRect(QRectF(M::Left, below, 1, 3), Qt::white);
    p.fillRect(QRectF(M::Left + M::Size - 1, below, 1, 3), Qt::white);
    p.drawText(diskAxis, Qt::AlignLeft | Qt::AlignVCenter, diskLow);
    p.drawText(diskAxis, Qt::AlignRight | Qt::AlignVCenter, diskHigh);
    p.drawText(diskAxis, Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("Dichte der Scheibe (kg/m²)"));

    // The halo density up, left of the map, reading upwards.
    p.fillRect(QRectF(M::Left - 3, M::Top, 3, 1), Qt::white);
    p.fillRect(QRectF(M::Left - 3, below - 1, 3, 1), Qt::white);
    p.save();
    p.translate(0, below);
    p.rotate(-90);
    const QRectF haloAxis(0, 0, M::Size, M::Left - 1);
    p.drawText(haloAxis, Qt::AlignLeft | Qt::AlignVCenter, haloLow);
    p.drawText(haloAxis, Qt::AlignRight | Qt::AlignVCenter, haloHigh);
    p.drawText(haloAxis, Qt::AlignHCenter | Qt::AlignVCenter, QStringLiteral("Dichte des Halos (kg/m³)"));
    p.restore();

    // The colour scale from 0.5 to 1000 with its decades, beneath the axis.
    p.translate(M::Left, M::Top + M::AxisHeight);
    const QRectF bar(30, M::Size + 4, 175, 8);
    for (int i = 0; i < qRound(bar.width() * ratio); ++i) {
        const double t = (i + 0.5) / (bar.width() * ratio);
        p.fillRect(QRectF(bar.left() + i / ratio, bar.top(), 1.0 / ratio, bar.height()), QColor(viridis(t)));
    }
    p.drawText(QRectF(0, M::Size + 1, 28, 14), Qt::AlignLeft | Qt::AlignVCenter, QStringLiteral("χ²/ν"));
    for (const auto& [decade, label] :
         {std::pair{0.0, "1"}, std::pair{1.0, "10"}, std::pair{2.0, "100"}, std::pair{3.0, "1000"}}) {
        const double x = bar.left() + (decade - MapLowestLog) / (MapHighestLog - MapLowestLog) * bar.width();
        p.fillRect(QRectF(x - 0.5, bar.bottom(), 1, 3), Qt::white);
        const QRectF box(decade == 3.0 ? x - 30 : x - 15, bar.bottom() + 2, 30, 12);
        p.drawText(box, (decade == 3.0 ? Qt::AlignRight : Qt::AlignHCenter) | Qt::AlignVCenter,
                   QString::fromLatin1(label));
    }
}

QImage chiSquareMap(const MapKey& key, qreal ratio, const QString& separator) {
    QImage image = chiSquareCells(key, ratio);
    drawMapLegend(image, separator);
    return image;
}

} // namespace wb::fitpictures
