// SPDX-License-Identifier: GPL-2.0-or-later
// The curves and bars of the three diagrams, drawn on a bare canvas.
#include "fakeview.h"
#include "physics/gasdisk.h"
#include "physics/laws.h"
#include "pictures/lineraster.h"

#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <array>
#include <cmath>
#include <vector>

using namespace wb;

namespace {

constexpr QRgb Red = qRgb(255, 0, 0);
constexpr QRgb Blue = qRgb(0, 0, 255);
constexpr QRgb Black = qRgb(0, 0, 0);
constexpr QRgb Violet = qRgb(160, 0, 160);
constexpr QRgb DarkGreen = qRgb(0, 128, 0);
constexpr QRgb Empty = 0;

using testing::IsoPreset;
using testing::NfwPreset;
using testing::Positions;
using testing::StartPreset;

// The fake window's plotter, read back pixel by pixel.
struct Plotter : testing::Plotter {
    using testing::Plotter::Plotter;

    QRgb pixel(int x, int y) const {
        const QRgb p = view.canvas.image().pixel(x, y);
        return qAlpha(p) == 0 ? Empty : p;
    }
    // Rows of column x holding `color`.
    QList<int> rowsOf(int x, QRgb color) const {
        QList<int> rows;
        for (int y = 0; y < PlotCanvas::Height; ++y)
            if (pixel(x, y) == color) rows << y;
        return rows;
    }
    int rightmostColumnOf(QRgb color) const {
        for (int x = PlotCanvas::Width - 1; x >= 0; --x)
            if (!rowsOf(x, color).isEmpty()) return x;
        return -1;
    }
};

// A chart with a different colour at nearly every pixel, so that a pixel
// taken from the wrong place shows.
QImage patternChart(int seed) {
    QImage chart(PlotCanvas::Width, PlotCanvas::Height, QImage::Format_RGB32);
    for (int y = 0; y < chart.height(); ++y)
        for (int x = 0; x < chart.width(); ++x)
            chart.setPixel(x, y, qRgb((x + seed) & 255, (3 * y + seed) & 255, (x ^ y) & 255));
    return chart;
}

// The curves of a canvas without chart laid over `chart`, pixel by pixel.
QImage composed(const QImage& curves, const QImage& chart) {
    QImage result = chart.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < result.height(); ++y)
        for (int x = 0; x < result.width(); ++x)
            if (qAlpha(curves.pixel(x, y)) != 0) result.setPixel(x, y, curves.pixel(x, y));
    return result;
}

// Pixels that differ between two pictures of the canvas and lie outside `region`.
int changedOutside(const QImage& before, const QImage& after, const QRegion& region) {
    int outside = 0;
    for (int y = 0; y < PlotCanvas::Height; ++y)
        for (int x = 0; x < PlotCanvas::Width; ++x)
            if (before.pixel(x, y) != after.pixel(x, y) && !region.contains(QPoint(x, y))) ++outside;
    return outside;
}

qint64 area(const QRegion& region) {
    qint64 pixels = 0;
    for (const QRect& rect : region)
        pixels += qint64(rect.width()) * rect.height();
    return pixels;
}

// Diagrams drawn in full, and one stopped by a fault halfway.
void diagramCases() {
    QTest::addColumn<Positions>("positions");
    QTest::addColumn<bool>("isothermal");
    QTest::addColumn<Diagram>("diagram");
    QTest::addColumn<bool>("faults");
    QTest::newRow("velocity, ISO") << IsoPreset << true << Diagram::Velocity << false;
    QTest::newRow("mass, ISO") << IsoPreset << true << Diagram::Mass << false;
    QTest::newRow("density, NFW") << NfwPreset << false << Diagram::Density << false;
    QTest::newRow("velocity, overflow at x = 548")
        << Positions{143, -198, -380, 180} << true << Diagram::Velocity << true;
}

// patternChart at a device pixel ratio: the device pixels of the canvas.
QImage scaledPatternChart(int seed, qreal ratio, QSize devicePixels) {
    QImage chart(devicePixels, QImage::Format_RGB32);
    for (int y = 0; y < chart.height(); ++y)
        for (int x = 0; x < chart.width(); ++x)
            chart.setPixel(x, y, qRgb((x + seed) & 255, (3 * y + seed) & 255, (x ^ y) & 255));
    chart.setDevicePixelRatio(ratio);
    return chart;
}

} // namespace

class PlotterTest : public QObject {
    Q_OBJECT
private slots:
    void velocityCurvesOfTheIsothermalExample();
    void massCurvesAndBarsOfTheIsothermalExample();
    void densityCurvesStartLevelAtOneStep();
    void nfwDensityEntersTheSurfaceAtStep52();
    void withoutHaloTheTotalCurveIsTheDiskCurve();
    void barsForZeroAndHugeHaloMass();
    void gasVelocityCurveAndTotal();
    void gasMassAndDensityCurves();
    void withoutTheGasNothingIsViolet();
    void curvesStayInTheirArea_data();
    void curvesStayInTheirArea();
    void secondUpdateRedrawsTheSamePixels();
    void overflowStopsTheVelocityDiagramAfterX547();
    void otherDiagramsDoNotFailWhereTheVelocityDiagramDoes();
    void budgetFieldsAreWrittenAgain();
    void linesFarOutsideAreClippedExactly();
    void integerAndExtendedLinesAgree();
    void stepsToANeighbourAreTheirEnds();
    void extremeEndsAreSafe();
    void widePensCoverTheBlockOfEveryLinePixel_data();
    void widePensCoverTheBlockOfEveryLinePixel();
    void polylinesComposedAgainAreDrawnAfresh_data();
    void polylinesComposedAgainAreDrawnAfresh();
    void mappingRefusesRowsNoIntegerHolds();
    void curvesLieOverTheChart_data() { diagramCases(); }
    void curvesLieOverTheChart();
    void anotherChartTakesTheCurvesAlong_data() { diagramCases(); }
    void anotherChartTakesTheCurvesAlong();
    void changesCoverEveryChangedPixel_data();
    void changesCoverEveryChangedPixel();
    void tilesUnderUnchangedLinesAreLeftOut();
    void anUnseenCanvasCatchesUpWhenAskedFor();
    void unusableChartsLeaveTheCurvesOnTransparency();
    void scaledLinesAreEvenAndInPlace_data();
    void scaledLinesAreEvenAndInPlace();
    void ratioChangeRedrawsTheCurves();
    void scaledChangesCoverEveryChangedPixel_data();
    void scaledChangesCoverEveryChangedPixel();
};

void PlotterTest::velocityCurvesOfTheIsothermalExample() {
    Plotter plot(IsoPreset, true, Diagram::Velocity);
    QVERIFY(!plot.update());
    // x = 525 is step 484, 30.008 kpc.
    QCOMPARE(plot.pixel(525, 325), Red);
    QCOMPARE(plot.pixel(525, 171), Blue);
    QCOMPARE(plot.pixel(525, 132), Black);
    QCOMPARE(plot.pixel(759, 126), Black);
    // The black pen is two pixels wide, the others one.
    QCOMPARE(plot.rowsOf(525, Red), QList<int>{325});
    QCOMPARE(plot.rowsOf(525, Blue), QList<int>{171});
    QCOMPARE(plot.rowsOf(600, Black).size(), 2);
    // Every curve starts at the origin and ends at step 718.
    QCOMPARE(plot.rightmostColumnOf(Red), 759);
    QCOMPARE(plot.rightmostColumnOf(Blue), 759);
    QCOMPARE(plot.step, 719);
}

void PlotterTest::massCurvesAndBarsOfTheIsothermalExample() {
    Plotter plot(IsoPreset, true, Diagram::Mass);
    QVERIFY(!plot.update());
    QVERIFY(plot.rowsOf(759, Red).contains(430));
    QVERIFY(plot.rowsOf(759, Blue).contains(118));
    QVERIFY(plot.rowsOf(759, Black).contains(60));
    QCOMPARE(plot.view.diskBar, 40);
    QCOMPARE(plot.view.haloBar, 148);
    // The halo curve's first line runs from the origin straight to step 2.
    const long long y2 =
        DiagramMapping::y(HaloMass(plot.state, DiagramMapping::radiusAtStep(2)), DiagramMapping::MassScale);
    QCOMPARE(y2, 487LL);
    QCOMPARE(plot.pixel(42, 487), Black); // the total curve, drawn last, covers it
}

void PlotterTest::densityCurvesStartLevelAtOneStep() {
    Plotter plot(IsoPreset, true, Diagram::Density);
    QVERIFY(!plot.update());
    QCOMPARE(plot.pixel(41, 35), Red);
    QCOMPARE(plot.pixel(42, 35), Red);
    QCOMPARE(plot.pixel(41, 211), Blue);
    QCOMPARE(plot.pixel(42, 211), Blue);
}

void PlotterTest::nfwDensityEntersTheSurfaceAtStep52() {
    Plotter plot(NfwPreset, false, Diagram::Density);
    QVERIFY(!plot.update());
    const auto haloRow = [&](int step) {
        return DiagramMapping::y(HaloDensity(plot.state, DiagramMapping::radiusAtStep(step)),
                                 DiagramMapping::DensityScale);
    };
    QCOMPARE(haloRow(1), -31007LL);
    QVERIFY(haloRow(51) < 0);
    QCOMPARE(haloRow(52), 5LL);
    QCOMPARE(plot.pixel(93, 5), Blue);
    for (int x = 0; x < 92; ++x)
        QVERIFY2(plot.rowsOf(x, Blue).isEmpty(), qPrintable(QString::number(x)));
}

void PlotterTest::withoutHaloTheTotalCurveIsTheDiskCurve() {
    for (bool isothermal : {true, false}) {
        Plotter plot(StartPreset, isothermal, Diagram::Velocity);
        QVERIFY(!plot.update());
        // The halo lies on the zero line; the wide black total covers the red disk curve.
        for (int x = 79; x <= 759; x += 37)
            QCOMPARE(plot.pixel(x, 487), Blue);
        for (int x = 0; x < PlotCanvas::Width; ++x)
            QVERIFY(plot.rowsOf(x, Red).isEmpty());
        QCOMPARE(plot.pixel(525, 487 - 162), Black); // 68.12 km/s at 30 kpc
    }
}

void PlotterTest::barsForZeroAndHugeHaloMass() {
    Plotter empty(StartPreset, true, Diagram::Velocity);
    QVERIFY(!empty.update());
    QCOMPARE(empty.view.haloBar, 1);

    Plotter huge({143, 44, 2000, 2500}, true, Diagram::Velocity);
    QVERIFY(!huge.update());
    QCOMPARE(huge.view.haloBar, 4040);
}

namespace {

long long velocityRow(long double v) {
    return DiagramMapping::y(v, DiagramMapping::VelocityScale);
}

} // namespace

// With the gas: its dotted curve (a line over one step, three steps left
// out), below the axis where it pulls outward; the total and the MOND curve
// add its signed v^2; the budget's third bar and field.
void PlotterTest::gasVelocityCurveAndTotal() {
    Plotter plot(IsoPreset, true, Diagram::Velocity);
    plot.view.gas = true;
    plot.view.mond = true;
    QVERIFY(!plot.update());
    const auto& gas = gas::velocitySquaredAtSteps();
    // Steps 481 and 482 are a dot (x = 522, 523; the wide pen reaches 524),
    // steps 483 to 484 lie in the gap.
    const long long row481 = velocityRow(gas::signedVelocity(gas[481]));
    QVERIFY(row481 < 400);
    QCOMPARE(plot.pixel(522, int(row481)), Violet);
    QVERIFY(plot.rowsOf(525, Violet).isEmpty());
    // Within about 3 kpc the gas pulls outward: its dots would lie below the
    // zero row, where no curve is drawn. Crossing zero between steps 51 and
    // 52, the last dot below (steps 49, 50) is left out, the first above (53,
    // 54) drawn; nothing violet lies lower than the wide pen's row under the
    // zero row 487.
    const long long row33 = velocityRow(gas::signedVelocity(gas[33]));
    QVERIFY(row33 > 488);
    QVERIFY(plot.rowsOf(74, Violet).isEmpty());
    QVERIFY(plot.rowsOf(75, Violet).isEmpty());
    QVERIFY(velocityRow(gas::signedVelocity(gas[50])) > 488);
    QVERIFY(plot.rowsOf(90, Violet).isEmpty());
    QVERIFY(plot.rowsOf(91, Violet).isEmpty());
    const long long row53 = velocityRow(gas::signedVelocity(gas[53]));
    QVERIFY(row53 < 487);
    QCOMPARE(plot.pixel(94, int(row53)), Violet);
    for (int x = 0; x < PlotCanvas::Width; ++x)
        for (const int y : plot.rowsOf(x, Violet))
            QVERIFY2(y <= 488, qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
    // The total at step 484: v^2 = v_disk^2 + v_halo^2 + v_gas^2.
    const ModelState s = plot.state;
    const long double r = DiagramMapping::radiusAtStep(484);
    const long double vDisk = DiskVelocity(s, r);
    const long double total = std::sqrt(vDisk * vDisk + HaloMass(s, r) * 6.674e-11L / r + gas[484]);
    QCOMPARE(plot.pixel(525, int(velocityRow(total))), Black);
    QVERIFY(!plot.rowsOf(525, Black).contains(132)); // higher than without the gas
    // MOND from disk and gas together.
    QCOMPARE(plot.pixel(525, int(velocityRow(MondVelocityOfSquared(r, vDisk * vDisk + gas[484])))),
             DarkGreen);
    QCOMPARE(plot.view.gasBar, 9); // 6.48e9 solar masses within 30 kpc
    QCOMPARE(plot.view.texts[ValueField::Edit12], std::string("6,5"));
    QCOMPARE(plot.view.haloBar, 148);
    QCOMPARE(plot.view.diskBar, 40);
}

void PlotterTest::gasMassAndDensityCurves() {
    Plotter mass(IsoPreset, true, Diagram::Mass);
    mass.view.gas = true;
    QVERIFY(!mass.update());
    // Step 717 begins a dot: all the gas, 6.52e9 solar masses, 11.7 px.
    QCOMPARE(mass.pixel(758, 487 - 12), Violet);
    const ModelState s = mass.state;
    const long double r = DiagramMapping::radiusAtStep(718);
    const long double total = DiskMassEnclosed(s, r) + HaloMass(s, r) + gas::enclosedMass(r);
    QVERIFY(mass.rowsOf(759, Black).contains(int(DiagramMapping::y(total, DiagramMapping::MassScale))));
    QVERIFY(!mass.rowsOf(759, Black).contains(60));

    Plotter density(IsoPreset, true, Diagram::Density);
    density.view.gas = true;
    QVERIFY(!density.update());
    // 3.2 solar masses per pc^2 with helium at one step: 0.0066 display units.
    QCOMPARE(density.pixel(42, 484), Violet);
    QCOMPARE(density.pixel(41, 35), Red);
    QCOMPARE(density.pixel(41, 211), Blue);
}

void PlotterTest::curvesStayInTheirArea_data() {
    QTest::addColumn<Positions>("positions");
    QTest::addColumn<HaloLaw>("law");
    QTest::addColumn<Diagram>("diagram");
    QTest::addColumn<bool>("gas");
    QTest::newRow("velocity, gas and MOND") << IsoPreset << HaloLaw::Isothermal << Diagram::Velocity << true;
    QTest::newRow("velocity, densest and widest halo")
        << Positions{143, 44, 2000, 2500} << HaloLaw::Isothermal << Diagram::Velocity << false;
    QTest::newRow("mass, gas") << IsoPreset << HaloLaw::Isothermal << Diagram::Mass << true;
    QTest::newRow("density, gas") << IsoPreset << HaloLaw::Burkert << Diagram::Density << true;
    QTest::newRow("density, NFW") << NfwPreset << HaloLaw::Nfw << Diagram::Density << true;
}

// Curves paint right of the value axis (x = 40), up to the frame's right line
// (x = 759) with a wide pen's column beyond, and no lower than the zero row
// 487 with a wide pen's row beneath: never into the axis's labels.
void PlotterTest::curvesStayInTheirArea() {
    QFETCH(Positions, positions);
    QFETCH(HaloLaw, law);
    QFETCH(Diagram, diagram);
    QFETCH(bool, gas);
    Plotter plot(positions, law, diagram);
    plot.view.gas = gas;
    plot.view.mond = true;
    plot.update();
    int drawn = 0;
    const QImage& image = plot.view.canvas.image();
    for (int y = 0; y < PlotCanvas::Height; ++y)
        for (int x = 0; x < PlotCanvas::Width; ++x) {
            if (qAlpha(image.pixel(x, y)) == 0) continue;
            ++drawn;
            QVERIFY2(x >= 41 && x <= 760 && y <= 488, qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
        }
    QVERIFY(drawn > 700);
}

void PlotterTest::withoutTheGasNothingIsViolet() {
    for (Diagram diagram : {Diagram::Velocity, Diagram::Mass, Diagram::Density}) {
        Plotter plot(IsoPreset, true, diagram);
        plot.view.mond = true;
        QVERIFY(!plot.update());
        for (int x = 0; x < PlotCanvas::Width; ++x)
            QVERIFY(plot.rowsOf(x, Violet).isEmpty());
        QVERIFY(plot.view.texts.count(ValueField::Edit12) == 0);
        QCOMPARE(plot.view.gasBar, 0);
    }
}

void PlotterTest::secondUpdateRedrawsTheSamePixels() {
    for (Diagram diagram : {Diagram::Velocity, Diagram::Mass, Diagram::Density}) {
        Plotter plot(NfwPreset, false, diagram);
        QVERIFY(!plot.update());
        const QImage first = plot.view.canvas.image().copy();
        QVERIFY(!plot.update());
        QCOMPARE(plot.view.canvas.image(), first);
    }
}

void PlotterTest::overflowStopsTheVelocityDiagramAfterX547() {
    Plotter plot({143, -198, -380, 180}, true, Diagram::Velocity);
    const auto fault = plot.update();
    QVERIFY(fault);
    QCOMPARE(QString::fromStdString(*fault), QStringLiteral("Gleitkommaüberlauf"));
    QCOMPARE(plot.step, 507);
    // The disk curve got as far as step 506; nothing after the fault was drawn.
    QCOMPARE(plot.rightmostColumnOf(Red), 547);
    QCOMPARE(plot.rightmostColumnOf(Blue), -1);
    QCOMPARE(plot.rightmostColumnOf(Black), -1);
    QCOMPARE(plot.view.texts.count(ValueField::Edit7), size_t(1)); // the budget still succeeded
}

void PlotterTest::otherDiagramsDoNotFailWhereTheVelocityDiagramDoes() {
    for (Diagram diagram : {Diagram::Mass, Diagram::Density}) {
        Plotter plot({143, -198, -380, 180}, true, diagram);
        QVERIFY(!plot.update());
        QCOMPARE(plot.rightmostColumnOf(Red), 760); // a two-pixel pen reaches one column past the last point
    }
}

void PlotterTest::budgetFieldsAreWrittenAgain() {
    Plotter plot(IsoPreset, true, Diagram::Velocity);
    QVERIFY(!plot.update());
    plot.view.texts.clear();
    DrawDiagrams(plot.state, plot.step, plot.display, plot.view);
    const std::map<ValueField, std::string> expected{{ValueField::Edit5, "32,1"},
                                                     {ValueField::Edit8, "122,0"}};
    QCOMPARE(plot.view.texts, expected);
}

void PlotterTest::linesFarOutsideAreClippedExactly() {
    // A clipped line keeps exactly the pixels the whole line has inside.
    const PixelBounds surface{0, 0, 769, 519};
    const PixelBounds everything{-100000, -100000, 100000, 100000};
    const struct {
        long long x0, y0, x1, y1;
    } lines[] = {{92, -31007, 93, 5}, {-5000, 600, 900, -40}, {41, 487, 759, 126}, {300, 40000, 301, -40000}};
    for (const auto& l : lines) {
        QSet<QPair<long long, long long>> clipped, whole;
        rasterizeLine(l.x0, l.y0, l.x1, l.y1, surface, [&](long long x, long long y) {
            clipped.insert({x, y});
        });
        rasterizeLine(l.x0, l.y0, l.x1, l.y1, everything, [&](long long x, long long y) {
            if (surface.contains(x, y)) whole.insert({x, y});
        });
        QVERIFY(!whole.isEmpty());
        QCOMPARE(clipped, whole);
    }
}

void PlotterTest::integerAndExtendedLinesAgree() {
    // Ends near the surface take integer arithmetic, far ones extended
    // precision; both must give the same pixels, ties included.
    const PixelBounds surface{0, 0, 769, 519};
    QRandomGenerator random(1985);
    for (int i = 0; i < 20000; ++i) {
        const auto coordinate = [&] { return static_cast<long long>(random.bounded(-3000, 3000)); };
        const long long x0 = coordinate(), y0 = coordinate(), x1 = coordinate(), y1 = coordinate();
        QList<QPair<long long, long long>> integer, extended;
        detail::rasterize<long long>(x0, y0, x1, y1, surface,
                                     [&](long long x, long long y) { integer << qMakePair(x, y); });
        detail::rasterize<long double>(x0, y0, x1, y1, surface,
                                       [&](long long x, long long y) { extended << qMakePair(x, y); });
        QVERIFY2(integer == extended,
                 qPrintable(QStringLiteral("%1,%2 to %3,%4").arg(x0).arg(y0).arg(x1).arg(y1)));
    }
}

void PlotterTest::stepsToANeighbourAreTheirEnds() {
    // The short cut for a step to a neighbouring pixel gives the pixels of
    // the general walk, on the surface and at its edges.
    const PixelBounds surface{-1, -1, 769, 519};
    using Pixels = QList<QPair<long long, long long>>;
    const auto sorted = [](Pixels pixels) {
        std::sort(pixels.begin(), pixels.end());
        return pixels;
    };
    for (const QPoint start :
         {QPoint(300, 200), QPoint(-1, -1), QPoint(-2, 5), QPoint(769, 519), QPoint(770, 0)})
        for (int dx = -1; dx <= 1; ++dx)
            for (int dy = -1; dy <= 1; ++dy) {
                const long long x0 = start.x(), y0 = start.y(), x1 = x0 + dx, y1 = y0 + dy;
                Pixels cut, walked;
                rasterizeLine(x0, y0, x1, y1, surface,
                              [&](long long x, long long y) { cut << qMakePair(x, y); });
                detail::rasterize<long long>(x0, y0, x1, y1, surface,
                                             [&](long long x, long long y) { walked << qMakePair(x, y); });
                QVERIFY2(sorted(cut) == sorted(walked),
                         qPrintable(QStringLiteral("%1,%2 by %3,%4").arg(x0).arg(y0).arg(dx).arg(dy)));
            }
}

void PlotterTest::extremeEndsAreSafe() {
    // Ends at the limits of a 62-bit row: clipped without overflow, and the
    // work stays bounded by the surface.
    PlotCanvas canvas;
    const long long far = (1LL << 62) - 1;
    canvas.setPenWidth(2);
    canvas.setPenColor(Blue);
    canvas.moveTo(100, -far);
    canvas.lineTo(100, far);
    canvas.lineTo(-far, far); // wholly below the surface
    canvas.moveTo(-far, -far);
    canvas.lineTo(far, far);
    int drawn = 0;
    for (int y = 0; y < PlotCanvas::Height; ++y)
        for (int x = 0; x < PlotCanvas::Width; ++x)
            drawn += canvas.image().pixel(x, y) != 0;
    // Column 100 and its neighbour, and the diagonal two pixels wide.
    QCOMPARE(canvas.image().pixel(100, 0), Blue);
    QCOMPARE(canvas.image().pixel(101, 519), Blue);
    QCOMPARE(canvas.image().pixel(300, 300), Blue);
    QVERIFY(drawn >= 2 * 520 + 2 * 520 - 8 && drawn <= 2 * 520 + 3 * 520);
    canvas.refresh();
    QCOMPARE(canvas.image().pixel(100, 0), 0u);
}

namespace {

using Line = std::array<int, 4>;

void drawLines(PlotCanvas& canvas, const std::vector<Line>& lines, int offset) {
    for (const Line& line : lines) {
        canvas.moveTo(line[0] + offset, line[1] + offset);
        canvas.lineTo(line[2] + offset, line[3] + offset);
    }
}

QImage drawnPixels(const QImage& image, QPoint from, QSize size) {
    QImage drawn(size, QImage::Format_Mono);
    drawn.fill(0);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            drawn.setPixel(x, y, image.pixel(from.x() + x, from.y() + y) != 0 ? 1 : 0);
    return drawn;
}

// What a pen `width` wide draws: the width x width block right and down of
// every pixel of the thin line, within the area. The thin lines on a canvas
// with a margin, so that pixels just outside the surface count too.
QImage blocksOfThinLines(const std::vector<Line>& lines, int width, const QRect& area) {
    constexpr int Margin = 16;
    PlotCanvas thin(QSize(PlotCanvas::Width + 2 * Margin, PlotCanvas::Height + 2 * Margin));
    thin.setPenColor(Blue);
    thin.setPenWidth(1);
    drawLines(thin, lines, Margin);
    QImage expected(PlotCanvas::Width, PlotCanvas::Height, QImage::Format_Mono);
    expected.fill(0);
    const QImage& image = thin.image();
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x) {
            if (image.pixel(x, y) == 0) continue;
            for (int r = 0; r < width; ++r)
                for (int c = 0; c < width; ++c)
                    if (area.contains(x - Margin + c, y - Margin + r))
                        expected.setPixel(x - Margin + c, y - Margin + r, 1);
        }
    return expected;
}

} // namespace

void PlotterTest::widePensCoverTheBlockOfEveryLinePixel_data() {
    QTest::addColumn<int>("width");
    QTest::newRow("3") << 3;
    QTest::newRow("4") << 4;
    QTest::newRow("6") << 6;
}

void PlotterTest::widePensCoverTheBlockOfEveryLinePixel() {
    // A wide pen draws only the edge its block moves onto; together the same
    // pixels as every block whole, straight onto the picture and when only
    // the changed tiles are composed again.
    QFETCH(int, width);
    const QRect area(40, 30, 680, 460);
    std::vector<Line> lines{{10, 10, 300, 12},    {20, 400, 25, 30},    {100, 100, 400, 400},
                            {500, 50, 120, 480},  {-30, 200, 200, -40}, {700, 300, 790, 500},
                            {300, 505, 450, 530}, {41, 31, 42, 32},     {50, 250, 51, 250},
                            {600, 480, 600, 480}, {719, 100, 719, 200}, {200, 489, 260, 489}};
    PlotCanvas canvas;
    canvas.setCurveArea(area);
    canvas.setPenColor(Blue);
    canvas.setPenWidth(width);
    drawLines(canvas, lines, 0);
    const QSize size(PlotCanvas::Width, PlotCanvas::Height);
    QCOMPARE(drawnPixels(canvas.image(), {}, size), blocksOfThinLines(lines, width, area));

    canvas.refresh();
    lines[2] = {100, 100, 420, 380};
    lines[5] = {650, 20, 730, 60};
    drawLines(canvas, lines, 0);
    QCOMPARE(drawnPixels(canvas.image(), {}, size), blocksOfThinLines(lines, width, area));
}

void PlotterTest::polylinesComposedAgainAreDrawnAfresh_data() {
    QTest::addColumn<int>("width");
    QTest::newRow("1") << 1;
    QTest::newRow("2") << 2;
    QTest::newRow("3") << 3;
    QTest::newRow("6") << 6;
}

void PlotterTest::polylinesComposedAgainAreDrawnAfresh() {
    // Polylines whose pen changes colour or width at a corner, one running
    // far out and back: composed again after a change, the picture is the
    // one drawn afresh, pixel for pixel and colour for colour.
    QFETCH(int, width);
    struct Point {
        long long x, y;
        QRgb color;
        int width;
    };
    const auto draw = [](PlotCanvas& canvas, const std::vector<Point>& points) {
        canvas.moveTo(points.front().x, points.front().y);
        for (std::size_t k = 1; k < points.size(); ++k) {
            canvas.setPenColor(points[k].color);
            canvas.setPenWidth(points[k].width);
            canvas.lineTo(points[k].x, points[k].y);
        }
    };
    std::vector<Point> points{
        {60, 300, Blue, width},        {120, 280, Blue, width}, {121, 279, Red, width},
        {200, 200, Red, width + 1},    {260, 210, Red, width},  {261, 212, Blue, width},
        {1LL << 40, 200, Blue, width}, {300, 220, Blue, width}, {420, 100, Black, width}};
    const QRect area(40, 30, 680, 460);
    PlotCanvas composed;
    composed.setCurveArea(area);
    draw(composed, points);
    composed.takeChanges();
    composed.refresh();
    points[1].y = 284;
    points[3].y = 204;
    points[7].y = 226;
    draw(composed, points);
    composed.takeChanges();

    PlotCanvas fresh;
    fresh.setCurveArea(area);
    draw(fresh, points);
    QCOMPARE(composed.image(), fresh.image());
}

void PlotterTest::mappingRefusesRowsNoIntegerHolds() {
    const struct {
        long double q;
        bool faults;
    } cases[] = {{1e10L, false}, {-1e10L, false}, {1e17L, true}, {-1e17L, true}, {1e300L, true}};
    for (const auto& c : cases) {
        bool faulted = false;
        try {
            DiagramMapping::y(c.q, DiagramMapping::DensityScale);
        } catch (const ModelFault& fault) {
            faulted = true;
            QCOMPARE(fault.kind(), FaultKind::InvalidOperation);
        }
        QCOMPARE(faulted, c.faults);
    }
}

void PlotterTest::curvesLieOverTheChart() {
    QFETCH(Positions, positions);
    QFETCH(bool, isothermal);
    QFETCH(Diagram, diagram);
    QFETCH(bool, faults);
    const QImage chart = patternChart(7);
    Plotter bare(positions, isothermal, diagram);
    Plotter onChart(positions, isothermal, diagram);
    onChart.view.canvas.setChart(chart);
    QCOMPARE(bool(bare.update()), faults);
    QCOMPARE(bool(onChart.update()), faults);

    const QImage& picture = onChart.view.canvas.image();
    QCOMPARE(picture.format(), QImage::Format_RGB32);
    QCOMPARE(picture, composed(bare.view.canvas.image(), chart));

    // Erasing gives back the chart, every pixel of it, however often.
    for (int i = 0; i < 2; ++i) {
        onChart.view.canvas.refresh();
        QCOMPARE(onChart.view.canvas.image(), chart);
    }
}

void PlotterTest::anotherChartTakesTheCurvesAlong() {
    QFETCH(Positions, positions);
    QFETCH(bool, isothermal);
    QFETCH(Diagram, diagram);
    QFETCH(bool, faults);
    const QImage first = patternChart(1), second = patternChart(90);
    Plotter moved(positions, isothermal, diagram);
    moved.view.canvas.setChart(first);
    QCOMPARE(bool(moved.update()), faults);
    QCOMPARE(bool(moved.update()), faults); // drawn over the erased curves of the first update

    Plotter bare(positions, isothermal, diagram);
    QCOMPARE(bool(bare.update()), faults);

    PlotCanvas& canvas = moved.view.canvas;
    canvas.setChart(second);
    QCOMPARE(canvas.image(), composed(bare.view.canvas.image(), second));
    canvas.setChart(QImage());
    QCOMPARE(canvas.image(), bare.view.canvas.image());
    canvas.setChart(first);
    QCOMPARE(canvas.image(), composed(bare.view.canvas.image(), first));
    canvas.refresh();
    bare.view.canvas.refresh();
    QCOMPARE(canvas.image(), first);

    // The pen goes on from where it stood, with its colour and width.
    canvas.setChart(second);
    canvas.lineTo(DiagramMapping::OriginX, DiagramMapping::OriginY);
    bare.view.canvas.lineTo(DiagramMapping::OriginX, DiagramMapping::OriginY);
    QCOMPARE(canvas.image(), composed(bare.view.canvas.image(), second));
}

void PlotterTest::changesCoverEveryChangedPixel_data() {
    QTest::addColumn<Diagram>("diagram");
    QTest::addColumn<int>("slider");
    QTest::addColumn<int>("step");
    QTest::addColumn<qint64>("atMost"); // pixels a step may repaint
    constexpr qint64 whole = qint64(PlotCanvas::Width) * PlotCanvas::Height;
    QTest::newRow("velocity, halo density +1") << Diagram::Velocity << 3 << 1 << whole / 6;
    QTest::newRow("velocity, halo density -1") << Diagram::Velocity << 3 << -1 << whole / 6;
    QTest::newRow("velocity, disk scale +1") << Diagram::Velocity << 2 << 1 << whole / 6;
    QTest::newRow("mass, halo scale -1") << Diagram::Mass << 4 << -1 << whole / 6;
    QTest::newRow("density, disk density +1") << Diagram::Density << 1 << 1 << whole / 6;
    // A large jump moves every curve: old and new extent together.
    QTest::newRow("velocity, halo density +600") << Diagram::Velocity << 3 << 600 << whole / 3;
}

void PlotterTest::changesCoverEveryChangedPixel() {
    QFETCH(Diagram, diagram);
    QFETCH(int, slider);
    QFETCH(int, step);
    QFETCH(qint64, atMost);
    Plotter plot(IsoPreset, true, diagram);
    PlotCanvas& canvas = plot.view.canvas;
    canvas.setChart(patternChart(3));
    QVERIFY(!canvas.takeChanges().isEmpty()); // the new chart, everywhere
    QVERIFY(canvas.takeChanges().isEmpty());

    QVERIFY(!plot.update());
    QImage before = canvas.image().copy();
    canvas.takeChanges();
    plot.view.positions[slider - 1] += step;
    QVERIFY(!plot.update());
    QRegion changes = canvas.takeChanges();
    QCOMPARE(changedOutside(before, canvas.image(), changes), 0);
    QVERIFY2(area(changes) <= atMost, qPrintable(QString::number(area(changes))));
    QVERIFY(changes.rectCount() <= 128);

    // "Löschen": the old extent alone.
    before = canvas.image().copy();
    canvas.refresh();
    changes = canvas.takeChanges();
    QVERIFY(!changes.isEmpty());
    QCOMPARE(changedOutside(before, canvas.image(), changes), 0);
    QVERIFY(canvas.takeChanges().isEmpty());
}

void PlotterTest::tilesUnderUnchangedLinesAreLeftOut() {
    Plotter plot(IsoPreset, true, Diagram::Velocity);
    PlotCanvas& canvas = plot.view.canvas;
    canvas.setChart(patternChart(3));
    QVERIFY(!plot.update());
    canvas.takeChanges();
    plot.view.positions[2] += 1;
    QVERIFY(!plot.update());
    QVERIFY(!canvas.takeChanges().isEmpty());

    // The halo moves: the disk's red curve is erased and drawn again where it
    // was, so only the tiles of the halo and total curves remain.
    const QImage shown = canvas.image().copy();
    plot.view.positions[2] += 1;
    QVERIFY(!plot.update());
    const QRegion changes = canvas.takeChanges();
    QCOMPARE(changedOutside(shown, canvas.image(), changes), 0);
    const QPoint redOnly(41 + 484, 325); // the disk curve at 30 kpc, far from the others
    QVERIFY(!changes.contains(redOnly));
    QVERIFY(!changes.isEmpty());
    // Nothing moves: nothing to repaint.
    QVERIFY(!plot.update());
    QVERIFY(canvas.takeChanges().isEmpty());
    // A line drawn and taken back again is a change where it lay.
    PlotCanvas partial;
    partial.setChart(patternChart(3));
    partial.takeChanges();
    partial.refresh();
    partial.setPenColor(Red);
    partial.moveTo(0, 0);
    partial.lineTo(3, 3);
    partial.refresh(); // back to the chart
    QVERIFY(partial.takeChanges().contains(QPoint(0, 0)));
}

void PlotterTest::anUnseenCanvasCatchesUpWhenAskedFor() {
    Plotter plot(IsoPreset, true, Diagram::Velocity);
    PlotCanvas& canvas = plot.view.canvas;
    canvas.setChart(patternChart(3));
    QVERIFY(!plot.update());
    const QImage shown = canvas.image().copy();
    canvas.takeChanges();
    // Updates nobody looks at, each moving the disk and the halo.
    canvas.setSeen(false);
    for (int i = 0; i < 6; ++i) {
        plot.view.positions[0] -= 3;
        plot.view.positions[2] += 7;
        QVERIFY(!plot.update());
    }
    canvas.setSeen(true);
    QVERIFY(!plot.update()); // the last, seen

    Plotter fresh(plot.view.positions, true, Diagram::Velocity);
    fresh.view.canvas.setChart(patternChart(3));
    QVERIFY(!fresh.update());
    const QRegion changes = canvas.takeChanges();
    QCOMPARE(canvas.image(), fresh.view.canvas.image());
    QCOMPARE(changedOutside(shown, canvas.image(), changes), 0);
    // "Löschen" unseen: the chart alone once asked for.
    canvas.setSeen(false);
    canvas.refresh();
    QVERIFY(!plot.update());
    canvas.refresh();
    QCOMPARE(canvas.image(), patternChart(3));
}

void PlotterTest::unusableChartsLeaveTheCurvesOnTransparency() {
    QImage withAlpha(PlotCanvas::Width, PlotCanvas::Height, QImage::Format_ARGB32);
    withAlpha.fill(qRgba(10, 20, 30, 128));
    const QImage small = patternChart(5).copy(0, 0, PlotCanvas::Width - 1, PlotCanvas::Height);
    for (const QImage& chart : {withAlpha, small, QImage()}) {
        PlotCanvas canvas;
        canvas.setChart(chart);
        QVERIFY(!canvas.hasChart());
        canvas.setPenColor(Blue);
        canvas.moveTo(10, 10);
        canvas.lineTo(20, 10);
        QCOMPARE(canvas.image().pixel(15, 10), Blue);
        QCOMPARE(canvas.image().pixel(15, 11), 0u);
    }
    // A larger chart gives its top left corner.
    QImage large(PlotCanvas::Width + 30, PlotCanvas::Height + 2, QImage::Format_RGB32);
    large.fill(qRgb(1, 2, 3));
    large.setPixel(PlotCanvas::Width - 1, PlotCanvas::Height - 1, qRgb(9, 9, 9));
    PlotCanvas canvas;
    canvas.setChart(large);
    QCOMPARE(canvas.image().size(), QSize(PlotCanvas::Width, PlotCanvas::Height));
    QCOMPARE(canvas.image().pixel(PlotCanvas::Width - 1, PlotCanvas::Height - 1), qRgb(9, 9, 9));
}

void PlotterTest::scaledLinesAreEvenAndInPlace_data() {
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QSize>("devicePixels");
    QTest::addColumn<int>("thin");  // device pixels of a pen one pixel wide
    QTest::addColumn<int>("thick"); // of a pen two pixels wide
    QTest::newRow("1.25") << 1.25 << QSize(963, 650) << 1 << 3;
    QTest::newRow("1.5") << 1.5 << QSize(1155, 780) << 2 << 3;
    QTest::newRow("2") << 2.0 << QSize(1540, 1040) << 2 << 4;
}

void PlotterTest::scaledLinesAreEvenAndInPlace() {
    QFETCH(qreal, ratio);
    QFETCH(QSize, devicePixels);
    QFETCH(int, thin);
    QFETCH(int, thick);
    const auto device = [ratio](int logical) { return int(std::floor(logical * ratio + 0.5)); };
    PlotCanvas canvas;
    canvas.setDevicePixelRatio(ratio);
    const QImage& image = canvas.image();
    QCOMPARE(image.size(), devicePixels);
    QCOMPARE(image.devicePixelRatio(), ratio);

    canvas.setPenColor(Red);
    canvas.moveTo(100, 200);
    canvas.lineTo(300, 200);
    canvas.setPenColor(Blue);
    canvas.setPenWidth(2);
    canvas.moveTo(400, 100);
    canvas.lineTo(400, 300);
    // Every column of the level line and every row of the upright one: the
    // same width, from the device pixel of the logical one.
    const auto run = [&](int x, int y, int dx, int dy, QRgb colour) {
        int length = 0;
        while (image.pixel(x + length * dx, y + length * dy) == colour)
            ++length;
        return length;
    };
    for (int x = device(100); x <= device(300); ++x) {
        QCOMPARE(image.pixel(x, device(200) - 1), 0u);
        QCOMPARE(run(x, device(200), 0, 1, Red), thin);
    }
    for (int y = device(100); y <= device(300); ++y) {
        QCOMPARE(image.pixel(device(400) - 1, y), 0u);
        QCOMPARE(run(device(400), y, 1, 0, Blue), thick);
    }
    QCOMPARE(image.pixel(device(100) - 1, device(200)), 0u);
    QCOMPARE(image.pixel(device(400), device(100) - 1), 0u);

    // Ends at the limits of a 62-bit row: clipped without overflow.
    const long long far = (1LL << 62) - 1;
    canvas.refresh();
    canvas.moveTo(100, -far);
    canvas.lineTo(100, far);
    canvas.moveTo(-far, -far);
    canvas.lineTo(far, far);
    // After a refresh the lines are composed when the picture is asked for.
    const QImage& redrawn = canvas.image();
    QCOMPARE(redrawn.pixel(device(100), 0), Blue);
    QCOMPARE(redrawn.pixel(device(100), devicePixels.height() - 1), Blue);
    QCOMPARE(redrawn.pixel(device(300), device(300)), Blue);
    QCOMPARE(redrawn.pixel(device(300) + thick, device(300)), 0u);
}

void PlotterTest::ratioChangeRedrawsTheCurves() {
    Plotter atOne(IsoPreset, true, Diagram::Velocity);
    Plotter atTwo(IsoPreset, true, Diagram::Velocity);
    atTwo.view.canvas.setDevicePixelRatio(2);
    QVERIFY(!atOne.update());
    QVERIFY(!atTwo.update());
    const QImage first = atOne.view.canvas.image().copy();

    // The same curves at the other resolution, and back exactly as they were.
    PlotCanvas& canvas = atOne.view.canvas;
    canvas.setDevicePixelRatio(2);
    QCOMPARE(canvas.image(), atTwo.view.canvas.image());
    canvas.setDevicePixelRatio(1);
    QCOMPARE(canvas.image(), first);

    // A chart must have the canvas's resolution.
    const QImage atOneChart = patternChart(4);
    const QImage atTwoChart = scaledPatternChart(4, 2, QSize(1540, 1040));
    canvas.setDevicePixelRatio(2);
    canvas.setChart(atOneChart);
    QVERIFY(!canvas.hasChart());
    canvas.setChart(atTwoChart);
    QVERIFY(canvas.hasChart());
    QCOMPARE(canvas.image(), composed(atTwo.view.canvas.image(), atTwoChart));
    canvas.setDevicePixelRatio(1); // the chart is no chart at ratio 1
    QVERIFY(!canvas.hasChart());
    QCOMPARE(canvas.image(), first);
}

void PlotterTest::scaledChangesCoverEveryChangedPixel_data() {
    QTest::addColumn<qreal>("ratio");
    QTest::addColumn<QSize>("devicePixels");
    QTest::addColumn<qreal>("shownAt"); // the device pixel ratio of the widget that shows it
    QTest::newRow("1.25") << 1.25 << QSize(963, 650) << 1.25;
    QTest::newRow("1.5") << 1.5 << QSize(1155, 780) << 1.5;
    QTest::newRow("2") << 2.0 << QSize(1540, 1040) << 2.0;
    // The window zoomed to 1.31 and 1.41 on a screen of ratio 2: an odd
    // number of device pixels across, tiles of whole widget pixels.
    QTest::newRow("2.62 shown at 2") << 2.62 << QSize(2017, 1362) << 2.0;
    QTest::newRow("2.82 shown at 2") << 2.82 << QSize(2171, 1466) << 2.0;
    QTest::newRow("1.5 shown at 1") << 1.5 << QSize(1155, 780) << 1.0;
}

void PlotterTest::scaledChangesCoverEveryChangedPixel() {
    QFETCH(qreal, ratio);
    QFETCH(QSize, devicePixels);
    QFETCH(qreal, shownAt);
    Plotter plot(IsoPreset, true, Diagram::Velocity);
    PlotCanvas& canvas = plot.view.canvas;
    canvas.setDevicePixelRatio(ratio);
    QCOMPARE(canvas.image().size(), devicePixels);
    // The widget's pixels, the last one holding the picture's last device pixels.
    const QRect widget(0, 0, int(std::ceil(devicePixels.width() / shownAt)),
                       int(std::ceil(devicePixels.height() / shownAt)));
    const auto takeChanges = [&] { return canvas.takeChanges(shownAt, widget); };
    const QImage chart = scaledPatternChart(3, ratio, devicePixels);
    canvas.setChart(chart);
    QVERIFY(canvas.hasChart());
    QVERIFY(!takeChanges().isEmpty());
    QVERIFY(takeChanges().isEmpty());

    // Each changed device pixel lies in the widget pixel of the region that
    // holds it.
    const auto uncovered = [&](const QImage& before, const QRegion& changes) {
        int outside = 0;
        for (int y = 0; y < devicePixels.height(); ++y)
            for (int x = 0; x < devicePixels.width(); ++x)
                if (before.pixel(x, y) != canvas.image().pixel(x, y) &&
                    !changes.contains(QPoint(int(x / shownAt), int(y / shownAt))))
                    ++outside;
        return outside;
    };
    QVERIFY(!plot.update());
    QImage before = canvas.image().copy();
    takeChanges();
    plot.view.positions[2] += 1;
    QVERIFY(!plot.update());
    QRegion changes = takeChanges();
    QCOMPARE(uncovered(before, changes), 0);
    // A region built in one go is a region as its rectangles' union builds it.
    QRegion united;
    for (const QRect& rect : changes)
        united += rect;
    QCOMPARE(changes, united);
    QVERIFY2(area(changes) <= qint64(widget.width()) * widget.height() / 5,
             qPrintable(QString::number(area(changes))));

    before = canvas.image().copy();
    canvas.refresh();
    changes = takeChanges();
    QCOMPARE(uncovered(before, changes), 0);
    QCOMPARE(canvas.image(), chart); // erasing gives back every pixel of the chart
}

QTEST_MAIN(PlotterTest)
#include "test_plotter.moc"
