// SPDX-License-Identifier: GPL-2.0-or-later
// The curves and bars of the three diagrams, drawn on a bare canvas.
#include "diagrams/lineraster.h"
#include "fakeview.h"
#include "model/laws.h"

#include <QGuiApplication>
#include <QRandomGenerator>
#include <QTest>

using namespace wb;

namespace {

constexpr QRgb Red = qRgb(255, 0, 0);
constexpr QRgb Blue = qRgb(0, 0, 255);
constexpr QRgb Black = qRgb(0, 0, 0);
constexpr QRgb Empty = 0;

using testing::IsoPreset;
using testing::NfwPreset;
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
    void secondUpdateRedrawsTheSamePixels();
    void overflowStopsTheVelocityDiagramAfterX547();
    void otherDiagramsDoNotFailWhereTheVelocityDiagramDoes();
    void budgetFieldsAreWrittenAgain();
    void linesFarOutsideAreClippedExactly();
    void integerAndExtendedLinesAgree();
    void extremeEndsAreSafe();
    void mappingRefusesRowsNoIntegerHolds();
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

QTEST_MAIN(PlotterTest)
#include "test_plotter.moc"
