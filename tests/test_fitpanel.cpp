// SPDX-License-Identifier: GPL-2.0-or-later
// The fit panel: the readout after every update, its faults, the residual
// strip, the chi^2 map and the two fit commands, driven as a user would.
#include "pictures/fitpictures.h"
#include "physics/laws.h"
#include "windowfixture.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>

#include <cmath>
#include <limits>

using namespace wb;
using namespace wb::testing;

namespace {

constexpr Positions IsoExample{143, 44, -380, 180};

Positions sliderPositions(TForm1* form) {
    return {form->ScrollBar1->value(), form->ScrollBar2->value(), form->ScrollBar3->value(),
            form->ScrollBar4->value()};
}

QStringList readout(const Window& window) {
    return {window->Edit9->text(), window->Edit10->text(), window->Label18->text()};
}

// Moves a slider as a drag would: through its own change signal.
void drag(QScrollBar* bar, int position) {
    bar->setValue(position);
}

int stripBars(const QImage& strip) {
    int coloured = 0;
    for (int y = 0; y < strip.height(); ++y)
        for (int x = 0; x < strip.width(); ++x) {
            const QRgb c = strip.pixel(x, y) | 0xff000000u;
            coloured += c == Red || c == Blue;
        }
    return coloured;
}

} // namespace

class FitPanelTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { prepareApplication(); }
    void panelAndControls();
    void emptyBeforeTheFirstUpdate();
    void referenceReadouts_data();
    void referenceReadouts();
    void faultShowsDashesAndOneBox();
    void curveFaultBeyondTheBudgetShowsDashes();
    void clearLeavesTheReadout();
    void residualStripShowsTheDeviations();
    void stripOnTheScreenFollowsADrag();
    void bestFitFromTheIsothermalExample();
    void bestFitFromTheDesignPositionsFitsWithinTheErrors();
    void bestFitWithoutAValidPositionRunsAPlainUpdate();
    void maximumDisk();
    void maximumDiskWhereTheDiskFaults();
    void mapClickSetsTwoSlidersWithOneUpdate();
    void mapDragFollowsTheMouseAlongTheEdge();
    void mapIsComputedOnlyWhenItsKeyChanges();
    void mapFollowsADragOffTheEventThread();
    void mapShowsFaultsInDarkGrey();
    void informationHasASecondPageOnFitting();
    void mondComparisonShowsCurveLegendAndLine();
    void mondCurveFollowsTheLaw();
    void mondFaultShowsADashAndNoSecondBox();
    void mondFitMovesTheDiskOnly();
    void mondLineHasTheHalosVerdicts();
    void fitAtASlidersEndSaysWhich_data();
    void fitAtASlidersEndSaysWhich();
    void stripShowsItsScale();
    void mapShowsItsAxes();
    void crossLeavesTheOutlineVisible();
    void keptCurveStaysAcrossSlidersAndLaws();
    void keptCurveLeavesTheLiveCurvesAsTheyAre();
    void keptCurveGoesWithASecondPressOrClear();
    void keptCurveOnlyInTheVelocityDiagram();
    void keptCurveNeedsACompleteCurve();
};

void FitPanelTest::panelAndControls() {
    Window window;
    QCOMPARE(window->Panel6->parentWidget(), window.form.get());
    // Taller than its neighbours: the map's axes and "Kurve festhalten" need the room.
    QCOMPARE(window->Panel6->geometry(), QRect(1033, 8, 241, 805));
    QCOMPARE(window->GroupBox5->title(), QStringLiteral("Anpassung an die Messwerte"));
    QCOMPARE(window->Button8->text(), QStringLiteral("Optimal anpassen"));
    QCOMPARE(window->Button9->text(), QStringLiteral("Maximale Scheibe"));
    QCOMPARE(window->CheckBox1->text(), QStringLiteral("Scheibe mit anpassen"));
    QVERIFY(!window->CheckBox1->isChecked());
    QCOMPARE(window->Label20->text(), QStringLiteral("mittlere quadratische Abweichung (RMS)"));
    QCOMPARE(window->Label22->text(), QStringLiteral("Abweichung in Einheiten von σ"));
    QCOMPARE(window->Button12->text(), QStringLiteral("Kurve festhalten"));
    QVERIFY(window->Button12->isCheckable());
    QVERIFY(window->Edit9->isReadOnly() && window->Edit10->isReadOnly());
    // What a screen reader calls them: the label beside a field, a button's text.
    const std::pair<QWidget*, const char*> names[] = {
        {window->Edit9, "χ²/Freiheitsgrad"},
        {window->Edit10, "mittlere quadratische Abweichung, RMS (km/s)"},
        {window->PaintBox2, "Abweichung in Einheiten von σ"},
        {window->PaintBox3, "χ²-Landschaft: Scheibe und Halo"},
        {window->Button8, "Optimal anpassen"},
        {window->CheckBox1, "Scheibe mit anpassen"},
        {window->Button9, "Maximale Scheibe"},
        {window->Edit11, "MOND: χ²/Freiheitsgrad"},
        {window->Button12, "Kurve festhalten"},
    };
    for (const auto& [widget, name] : names)
        QCOMPARE(QAccessible::queryAccessibleInterface(widget)->text(QAccessible::Name),
                 QString::fromUtf8(name));
    // Every new control lies inside the panel.
    for (QWidget* w : window->Panel6->findChildren<QWidget*>())
        QVERIFY2(window->Panel6->rect().contains(
                     w->geometry().translated(w->parentWidget()->mapTo(window->Panel6, QPoint(0, 0)))),
                 qPrintable(w->objectName()));
    // The keyboard goes on from Panel4's last field to the fit panel.
    QWidget* w = window->Edit8;
    QList<QWidget*> order;
    for (int i = 0; i < 5; ++i) {
        do
            w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus) || !w->isVisible());
        order << w;
    }
    QCOMPARE(order, (QList<QWidget*>{window->Edit9, window->Edit10, window->Button8, window->CheckBox1,
                                     window->Button9}));
}

void FitPanelTest::emptyBeforeTheFirstUpdate() {
    Window window;
    QCOMPARE(readout(window), QStringList(3, QString()));
    QCOMPARE(stripBars(window->PaintBox2->picture()), 0);
}

void FitPanelTest::referenceReadouts_data() {
    QTest::addColumn<Positions>("positions");
    QTest::addColumn<bool>("isothermal");
    QTest::addColumn<QString>("reducedChiSquare");
    QTest::addColumn<QString>("rms");
    QTest::addColumn<QString>("verdict");
    QTest::newRow("design") << DesignPositions << true << "817,45"
                            << "55,8"
                            << "passt nicht";
    QTest::newRow("Start") << StartPreset << true << "563,24"
                           << "46,3"
                           << "passt nicht";
    QTest::newRow("ISO") << IsoExample << true << "0,73"
                         << "2,6"
                         << "passt im Rahmen der Messfehler";
    QTest::newRow("NFW") << Positions{115, 42, -830, 1950} << false << "0,66"
                         << "2,2"
                         << "passt im Rahmen der Messfehler";
    QTest::newRow("ISO under NFW") << IsoExample << false << "171,50"
                                   << "26,0"
                                   << "passt nicht";
}

void FitPanelTest::referenceReadouts() {
    QFETCH(Positions, positions);
    QFETCH(bool, isothermal);
    Window window;
    placeSliders(window.form.get(), positions);
    window->checkRadioButton(isothermal ? window->RadioButton4 : window->RadioButton5);
    window->RunUpdate();
    QTEST(window->Edit9->text(), "reducedChiSquare");
    QTEST(window->Edit10->text(), "rms");
    QTEST(window->Label18->text(), "verdict");
    QVERIFY(window.faults.isEmpty());
}

void FitPanelTest::faultShowsDashesAndOneBox() {
    Window window;
    window->Button3->click();
    QCOMPARE(window->Edit9->text(), QStringLiteral("0,73"));
    drag(window->ScrollBar2, -200);
    QCOMPARE(window.faults.size(), 1);
    QCOMPARE(window.faults[0].text, QStringLiteral("Gleitkommadivision durch Null."));
    QCOMPARE(readout(window), (QStringList{"–", "–", ""}));
    QCOMPARE(stripBars(window->PaintBox2->picture()), 0);
    drag(window->ScrollBar2, 44);
    QCOMPARE(window.faults.size(), 1);
    QCOMPARE(readout(window), (QStringList{"0,73", "2,6", "passt im Rahmen der Messfehler"}));
}

void FitPanelTest::curveFaultBeyondTheBudgetShowsDashes() {
    // At -198 the budget is written, then the velocity curves overflow further out.
    Window window;
    window->Button3->click();
    drag(window->ScrollBar2, -198);
    QCOMPARE(window.faults.size(), 1);
    QCOMPARE(window.faults[0].text, QStringLiteral("Gleitkommaüberlauf."));
    QVERIFY(!window->Edit5->text().isEmpty());
    QCOMPARE(readout(window), (QStringList{"–", "–", ""}));
}

void FitPanelTest::clearLeavesTheReadout() {
    Window window;
    window->Button3->click();
    const QStringList before = readout(window);
    const QImage strip = window->PaintBox2->picture();
    window->Button4->click();
    QCOMPARE(readout(window), before);
    QCOMPARE(window->PaintBox2->picture(), strip);
}

void FitPanelTest::residualStripShowsTheDeviations() {
    using M = fitpictures::StripMapping;
    fit::Readout r;
    r.valid = true;
    r.residuals.fill(0.0L);
    r.residuals[0] = 2.0L;   // red, 22 px above the zero line
    r.residuals[27] = -7.0L; // blue, clipped at the bottom and marked
    const QImage strip = fitpictures::residualStrip(r, 1.0);
    QCOMPARE(strip.size(), QSize(M::Width, M::Height));
    const int x0 = qRound(M::x(0.69L));
    QCOMPARE(strip.pixel(x0, 55 - 21) | 0xff000000u, Red);
    QVERIFY((strip.pixel(x0, 55 - 23) | 0xff000000u) != Red);
    const int x27 = qRound(M::x(29.48L));
    QCOMPARE(strip.pixel(x27 - 3, 80) | 0xff000000u, qRgb(255, 255, 255));
    QCOMPARE(strip.pixel(x27, 100) | 0xff000000u, Blue);
    QCOMPARE(strip.pixel(x27, M::Height - 2) | 0xff000000u, Black); // the clip mark
    // The shaded band at +-1 sigma, beside the bars.
    QCOMPARE(strip.pixel(120, 55 - 8) | 0xff000000u, qRgb(214, 214, 214));
    QCOMPARE(strip.pixel(120, 55 - 14) | 0xff000000u, qRgb(255, 255, 255));

    fit::Readout invalid = r;
    invalid.valid = false;
    QCOMPARE(stripBars(fitpictures::residualStrip(invalid, 1.0)), 0);

    // A bar changes only where its change says: drawn again there over the
    // old strip, at every scale, it is the new strip drawn afresh.
    fit::Readout moved = r;
    moved.residuals[0] = 2.3L;   // a little longer
    moved.residuals[1] = 0.6L;   // from zero
    moved.residuals[2] = -9.0L;  // next to its neighbour, and now clipped
    moved.residuals[26] = 5.0L;  // to the end of the scale, not clipped
    moved.residuals[27] = -5.5L; // still clipped
    fit::Readout marked = moved;
    marked.residuals[26] = 5.1L; // the same end, and now the mark
    const std::pair<fit::Readout, fit::Readout> steps[] = {
        {r, moved}, {moved, r}, {moved, marked}, {marked, moved}};
    for (const qreal ratio : {1.0, 1.25, 1.5, 2.0})
        for (const auto& [from, to] : steps) {
            QImage over = fitpictures::residualStrip(from, ratio);
            const auto was = fitpictures::stripBars(from, ratio), now = fitpictures::stripBars(to, ratio);
            for (int point = 0; point < fit::PointCount; ++point)
                if (!(was[point] == now[point]))
                    fitpictures::drawResidualStrip(
                        over, to, fitpictures::stripBarChange(point, was[point], now[point], ratio));
            QCOMPARE(over, fitpictures::residualStrip(to, ratio));
        }
}

void FitPanelTest::stripOnTheScreenFollowsADrag() {
    // A drag repaints only the bars that moved; what the window holds then is
    // the strip of the last readout, drawn afresh.
    Window window;
    window->Button3->click();
    QCoreApplication::processEvents();
    QScrollBar* const bar = window->ScrollBar3;
    const QRect place(window->PaintBox2->mapTo(window.form.get(), QPoint(0, 0)), window->PaintBox2->size());
    for (const int by : {3, -2, 25, -40}) {
        for (int i = 0; i < 12; ++i) {
            bar->setValue(bar->value() + by);
            QCoreApplication::processEvents();
        }
        const QImage shown = window->screen()
                                 ->grabWindow(window->winId())
                                 .toImage()
                                 .copy(place)
                                 .convertToFormat(QImage::Format_RGB32);
        const QImage fresh = fitpictures::residualStrip(fit::readout(window->Model), 1.0);
        QVERIFY2(shown == fresh, qPrintable(QStringLiteral("steps of %1").arg(by)));
    }
}

void FitPanelTest::bestFitFromTheIsothermalExample() {
    Window window;
    window->Button3->click();
    const int updates = window->updateCount();
    window->Button8->click();
    QCOMPARE(window->updateCount(), updates + 1);
    QCOMPARE(sliderPositions(window.form.get()), (Positions{143, 44, -394, 193}));
    QCOMPARE(window->Edit9->text(), QStringLiteral("0,72"));
    QCOMPARE(window->Edit3->text(), QStringLiteral("6,12E-22"));
    QVERIFY(window.faults.isEmpty());
}

void FitPanelTest::bestFitFromTheDesignPositionsFitsWithinTheErrors() {
    Window window;
    // At the start the halo is off: the disk alone is fitted, and does not fit.
    for (const bool disk : {false, true}) {
        placeSliders(window.form.get(), DesignPositions);
        window->CheckBox1->setChecked(disk);
        window->Button8->click();
        QCOMPARE(window->Label18->text(), QStringLiteral("passt nicht"));
        const Positions fitted = sliderPositions(window.form.get());
        QCOMPARE(fitted[2], DesignPositions[2]);
        QCOMPARE(fitted[3], DesignPositions[3]);
        QVERIFY(fitted[0] != DesignPositions[0] || fitted[1] != DesignPositions[1]);
    }
    // With the halo switched on a halo is fitted.
    for (const bool disk : {false, true}) {
        placeSliders(window.form.get(), Positions{120, 34, -999, -245});
        window->CheckBox1->setChecked(disk);
        window->Button8->click();
        QCOMPARE(window->Label18->text(), QStringLiteral("passt im Rahmen der Messfehler"));
        // The disk sliders move only when they are free.
        QCOMPARE(sliderPositions(window.form.get())[0] != 120 || sliderPositions(window.form.get())[1] != 34,
                 disk);
    }
    QVERIFY(window.faults.isEmpty());
}

void FitPanelTest::bestFitWithoutAValidPositionRunsAPlainUpdate() {
    Window window;
    placeSliders(window.form.get(), {143, -200, -380, 180});
    const int updates = window->updateCount();
    window->Button8->click();
    QCOMPARE(window->updateCount(), updates + 1);
    QCOMPARE(window.faults.size(), 1);
    QCOMPARE(window->ScrollBar3->value(), -380);
    QCOMPARE(window->Edit9->text(), QStringLiteral("–"));
}

void FitPanelTest::maximumDisk() {
    Window window;
    window->Button3->click();
    const int updates = window->updateCount();
    window->Button9->click();
    QCOMPARE(window->updateCount(), updates + 1);
    QCOMPARE(window->ScrollBar1->value(), 167);
    QCOMPARE(window->ScrollBar2->value(), 44);
    // The halo was fitted to the maximum disk: no halo-only fit from here improves it.
    const auto best =
        fit::bestFit(sliderPositions(window.form.get()), wb::HaloLaw::Isothermal, fit::FreeSliders::Halo);
    QCOMPARE(best.positions, sliderPositions(window.form.get()));
    QVERIFY(window.faults.isEmpty());
}

void FitPanelTest::maximumDiskWhereTheDiskFaults() {
    Window window;
    placeSliders(window.form.get(), {143, -230, -380, 180});
    window->Button9->click();
    QCOMPARE(window.faults.size(), 1);
    QVERIFY(window.faults[0].text.startsWith(QStringLiteral("Domain error in BesselK0: x<=0")));
    QCOMPARE(window->ScrollBar1->value(), 143);
}

void FitPanelTest::mapClickSetsTwoSlidersWithOneUpdate() {
    using M = fitpictures::MapMapping;
    Window window;
    window->Button3->click();
    const int updates = window->updateCount();
    // The map lies inside the margin of its axes.
    const QPoint corner = M::mapArea().topLeft();
    // Near the top left corner: hardly any disk, the densest halo. Pixel 1 has
    // its centre at 1.5: 1 + 1 x 199/208 and 2000 - 1 x 3000/208, rounded.
    QTest::mouseClick(window->PaintBox3, Qt::LeftButton, {}, corner + QPoint(1, 1));
    QCOMPARE(window->updateCount(), updates + 1);
    QCOMPARE(window->ScrollBar1->value(), 2);
    QCOMPARE(window->ScrollBar3->value(), 1986);
    // The bottom right corner: the ends of both ranges.
    QTest::mouseClick(window->PaintBox3, Qt::LeftButton, {}, corner + QPoint(M::Size - 1, M::Size - 1));
    QCOMPARE(window->ScrollBar1->value(), 200);
    QCOMPARE(window->ScrollBar3->value(), -1000);
    // The middle, and the two sliders not on the map stay.
    QTest::mouseClick(window->PaintBox3, Qt::LeftButton, {}, corner + QPoint(104, 104));
    QCOMPARE(sliderPositions(window.form.get()),
             (Positions{M::diskDensityAt(104.5), 44, M::haloDensityAt(104.5), 180}));
    QCOMPARE(window->updateCount(), updates + 3);
    // The axes and the legend around it are no part of the map.
    for (const QPoint outside : {corner + QPoint(100, M::Size + 10), corner + QPoint(-5, 100),
                                 corner + QPoint(100, -3), corner + QPoint(M::Size + 3, 100)})
        QTest::mouseClick(window->PaintBox3, Qt::LeftButton, {}, outside);
    QCOMPARE(window->updateCount(), updates + 3);
    QCOMPARE(window->Edit1->text(), QString::fromStdString(window->numberDisplay().fixed(
                                        diskDensityFromSlider(window->ScrollBar1->value()), 3, 2)));
}

void FitPanelTest::mapDragFollowsTheMouseAlongTheEdge() {
    using M = fitpictures::MapMapping;
    Window window;
    window->Button3->click();
    int updates = window->updateCount();
    const QPointF corner = M::mapArea().topLeft();
    QTest::mousePress(window->PaintBox3, Qt::LeftButton, {}, (corner + QPointF(100, 100)).toPoint());
    QCOMPARE(window->updateCount(), updates + 1);
    // One update for each new pair of positions, none for a move within the cell.
    const QPointF inCell = corner + QPointF(100.01, 100.01);
    QMouseEvent within(QEvent::MouseMove, inCell, window->PaintBox3->mapToGlobal(inCell), Qt::NoButton,
                       Qt::LeftButton, {});
    QApplication::sendEvent(window->PaintBox3, &within);
    QCOMPARE(window->updateCount(), updates + 1);
    const QPointF there = corner + QPointF(150, 40);
    QMouseEvent along(QEvent::MouseMove, there, window->PaintBox3->mapToGlobal(there), Qt::NoButton,
                      Qt::LeftButton, {});
    QApplication::sendEvent(window->PaintBox3, &along);
    QCOMPARE(window->updateCount(), updates + 2);
    QCOMPARE(window->ScrollBar1->value(), M::diskDensityAt(150.5));
    QCOMPARE(window->ScrollBar3->value(), M::haloDensityAt(40.5));
    // Past the left and top edges the drag stays on the edge: the smallest
    // disk density, the largest halo density.
    const QPointF past = corner + QPointF(-30, -50);
    QMouseEvent beyond(QEvent::MouseMove, past, window->PaintBox3->mapToGlobal(past), Qt::NoButton,
                       Qt::LeftButton, {});
    QApplication::sendEvent(window->PaintBox3, &beyond);
    QCOMPARE(window->ScrollBar1->value(), 1);
    QCOMPARE(window->ScrollBar3->value(), 2000);
    QTest::mouseRelease(window->PaintBox3, Qt::LeftButton, {}, (corner + QPointF(1, 1)).toPoint());
    // Without the button, moving does nothing.
    updates = window->updateCount();
    QTest::mouseMove(window->PaintBox3, (corner + QPointF(50, 50)).toPoint());
    QCOMPARE(window->updateCount(), updates);
    QVERIFY(window.faults.isEmpty());
}

void FitPanelTest::mapIsComputedOnlyWhenItsKeyChanges() {
    Window window;
    window->Button3->click();
    window->PaintBox3->picture();
    const int computed = window->PaintBox3->computations();
    drag(window->ScrollBar3, -300);
    drag(window->ScrollBar1, 100);
    window->Button4->click();
    QVERIFY(!window->PaintBox3->isStale());
    window->PaintBox3->picture();
    QCOMPARE(window->PaintBox3->computations(), computed);

    for (QWidget* changer : QList<QWidget*>{window->ScrollBar4, window->ScrollBar2, window->RadioButton5}) {
        if (changer == window->ScrollBar4) drag(window->ScrollBar4, 300);
        if (changer == window->ScrollBar2) drag(window->ScrollBar2, 60);
        if (changer == window->RadioButton5) window->RadioButton5->click();
        QVERIFY2(window->PaintBox3->isStale(), qPrintable(changer->objectName()));
        // Computed when shown, not inside the update.
        QTRY_VERIFY(!window->PaintBox3->isStale());
    }
    QCOMPARE(window->PaintBox3->computations(), computed + 3);
}

// A drag of a scale length never waits for the map: the update returns with
// the map stale, and the worker catches up with the newest positions. What it
// shows then is the map computed at once for them.
void FitPanelTest::mapFollowsADragOffTheEventThread() {
    Window window;
    window->Button3->click();
    window.settleMap();
    const int computed = window->PaintBox3->computations();
    for (int position = 45; position <= 60; ++position) {
        drag(window->ScrollBar2, position);
        QVERIFY(window->PaintBox3->isStale());
    }
    drag(window->ScrollBar4, 250);
    QCOMPARE(window->PaintBox3->computations(), computed); // nothing computed inside the updates
    window.settleMap();
    QVERIFY(window->PaintBox3->computations() > computed);
    const fitpictures::MapKey last{60, 250, HaloLaw::Isothermal};
    const QImage expected =
        fitpictures::chiSquareMap(last, window->devicePixelRatioF(), window->PaintBox3->decimalSeparator());
    QCOMPARE(window->PaintBox3->picture(), expected);
    QVERIFY(window.faults.isEmpty());
}

void FitPanelTest::mapShowsFaultsInDarkGrey() {
    using M = fitpictures::MapMapping;
    const QImage valid = fitpictures::chiSquareMap({44, 180, HaloLaw::Isothermal}, 1.0);
    const QImage zeroDisk = fitpictures::chiSquareMap({-200, 180, HaloLaw::Isothermal}, 1.0);
    const QImage negativeNfw = fitpictures::chiSquareMap({44, -550, HaloLaw::Nfw}, 1.0);
    QCOMPARE(valid.size(), QSize(M::Width, M::Height));
    QCOMPARE(M::Width, M::Left + M::Size + M::Right);
    QCOMPARE(M::Height, M::Top + M::Size + M::AxisHeight + M::LegendHeight);
    const QPoint corner = M::mapArea().topLeft();
    const QRgb grey = qRgb(48, 48, 48);
    for (const QPoint p : {QPoint(0, 0), QPoint(104, 104), QPoint(M::Size - 1, M::Size - 1)}) {
        QCOMPARE(zeroDisk.pixel(corner + p), grey);
        QCOMPARE(negativeNfw.pixel(corner + p), grey);
        QVERIFY(valid.pixel(corner + p) != grey);
    }
    // Above and right of the map the panel's grey.
    QCOMPARE(valid.pixel(corner + QPoint(M::Size / 2, -3)), qRgb(93, 93, 93));
    QCOMPARE(valid.pixel(corner + QPoint(M::Size + 2, 2)), qRgb(93, 93, 93));
    // A cell away from the contour has the colour of the chi^2/nu at its
    // positions, with the example's scale lengths.
    const QPoint cell(103, 173);
    const auto r = fit::readout(
        fit::stateAt(Positions{M::diskDensityAt(cell.x() + 0.5), 44, M::haloDensityAt(cell.y() + 0.5), 180},
                     wb::HaloLaw::Isothermal));
    const double t = (std::log10(static_cast<double>(r.reducedChiSquare)) + 0.30103) / 3.30103;
    const QRgb expected = fitpictures::viridis(t);
    const QRgb shown = valid.pixel(corner + cell);
    QVERIFY2(qAbs(qRed(shown) - qRed(expected)) <= 1 && qAbs(qGreen(shown) - qGreen(expected)) <= 1 &&
                 qAbs(qBlue(shown) - qBlue(expected)) <= 1,
             qPrintable(QString::number(shown, 16) + " vs " + QString::number(expected, 16)));
    // Low chi^2 dark, high bright.
    QVERIFY(qGray(fitpictures::viridis(0.0)) < qGray(fitpictures::viridis(0.5)));
    QVERIFY(qGray(fitpictures::viridis(0.5)) < qGray(fitpictures::viridis(1.0)));
    QCOMPARE(fitpictures::viridis(0.0), qRgb(68, 1, 84));
    QCOMPARE(fitpictures::viridis(1.0), qRgb(253, 231, 37));
    int contour = 0;
    for (int y = 0; y < M::Size; ++y)
        for (int x = 0; x < M::Size; ++x)
            contour += valid.pixel(corner + QPoint(x, y)) == qRgb(255, 255, 255);
    QVERIFY(contour > 0);
}

void FitPanelTest::informationHasASecondPageOnFitting() {
    Window window;
    window->Button5->click();
    QVERIFY(window->Image7->isVisible() && !window->Image8->isVisible());
    QCOMPARE(window->Button10->text(), QStringLiteral("Nächste Seite ›"));
    window->Button10->click();
    QVERIFY(!window->Image7->isVisible() && window->Image8->isVisible());
    QCOMPARE(window->Button10->text(), QStringLiteral("‹ Vorige Seite"));
    QCOMPARE(window->Image8->picture().size(), QSize(1017, 680));
    QVERIFY(window->Image8->picture() != window->Image7->picture());
    // Turning pages runs no update; "Zurück" runs one and the next visit starts on page 1.
    QCOMPARE(window->updateCount(), 0);
    window->Button7->click();
    QCOMPARE(window->updateCount(), 1);
    window->Button5->click();
    QVERIFY(window->Image7->isVisible() && !window->Image8->isVisible());
}

namespace {

constexpr QRgb DarkGreen = qRgb(0, 128, 0);

int greenPixels(const Window& window) {
    int count = 0;
    for (int y = 0; y < 520; ++y)
        for (int x = 0; x < 770; ++x)
            count += window.curvePixel(x, y) == DarkGreen;
    return count;
}

} // namespace

void FitPanelTest::mondComparisonShowsCurveLegendAndLine() {
    Window window;
    window->Button3->click();
    QVERIFY(!window->CheckBox2->isChecked());
    QVERIFY(!window->Edit11->isVisible() && !window->Label24->isVisible() && !window->Label25->isVisible());
    QCOMPARE(greenPixels(window), 0);

    int updates = window->updateCount();
    window->CheckBox2->click();
    QCOMPARE(window->updateCount(), updates + 1);
    QVERIFY(window->Edit11->isVisible() && window->Label24->isVisible());
    QCOMPARE(window->Label24->text(), QStringLiteral("MOND: χ²/Freiheitsgrad"));
    QCOMPARE(window->Edit11->text(), QStringLiteral("95,07"));
    QVERIFY(window->Label25->isVisible());
    QCOMPARE(window->Label25->text(), QStringLiteral("MOND = grün"));
    QVERIFY(greenPixels(window) > 200);
    // The halo's readout is the same as without the comparison.
    QCOMPARE(window->Edit9->text(), QStringLiteral("0,73"));

    // The other diagrams do not change.
    window->RadioButton3->click();
    QCOMPARE(greenPixels(window), 0);
    QVERIFY(!window->Label25->isVisible());
    window->RadioButton1->click();
    QVERIFY(window->Label25->isVisible());

    updates = window->updateCount();
    window->CheckBox2->click();
    QCOMPARE(window->updateCount(), updates + 1);
    QCOMPARE(greenPixels(window), 0);
    QVERIFY(!window->Edit11->isVisible() && !window->Label24->isVisible() && !window->Label25->isVisible());
    QVERIFY(window.faults.isEmpty());
}

void FitPanelTest::mondCurveFollowsTheLaw() {
    Window window;
    window->Button3->click();
    window->CheckBox2->click();
    const ModelState s = fit::stateAt(IsoExample, wb::HaloLaw::Isothermal);
    // Dashes of four steps: steps 1-4 drawn, 5-8 left out, 9-12 drawn, ...
    for (const int step : {2, 100, 300, 484, 700}) {
        const long double r = DiagramMapping::radiusAtStep(step);
        const long double v = MondVelocity(r, DiskVelocity(s, r));
        const int x = 41 + step;
        const int y = 487 - qRound(static_cast<double>(v) * 0.002375);
        QCOMPARE(window.curvePixel(x, y), DarkGreen);
    }
    // At 30 kpc (step 484): 158.56 km/s, 377 px above the axis.
    QCOMPARE(window.curvePixel(525, 110), DarkGreen);
    // A gap: step 7 lies between the dashes.
    const long double r7 = DiagramMapping::radiusAtStep(7);
    const int y7 = 487 - qRound(static_cast<double>(MondVelocity(r7, DiskVelocity(s, r7))) * 0.002375);
    QVERIFY(window.curvePixel(48, y7) != DarkGreen);

    // After a halo change (the curve's rows kept) and after disk changes (the
    // rows computed again), the curve is where its law puts it.
    for (const auto& [bar, position] :
         {std::pair{window->ScrollBar3, 200}, std::pair{window->ScrollBar2, 90},
          std::pair{window->ScrollBar1, 60}, std::pair{window->ScrollBar3, -600}}) {
        drag(bar, position);
        const ModelState now = fit::stateAt(sliderPositions(window.form.get()), wb::HaloLaw::Isothermal);
        for (const int step : {100, 484}) {
            const long double r = DiagramMapping::radiusAtStep(step);
            const int y = 487 - qRound(static_cast<double>(MondVelocity(r, DiskVelocity(now, r))) * 0.002375);
            QVERIFY2(window.curvePixel(41 + step, y) == DarkGreen,
                     qPrintable(bar->objectName() + QStringLiteral(" at ") + QString::number(position)));
        }
    }
}

void FitPanelTest::mondFaultShowsADashAndNoSecondBox() {
    Window window;
    window->Button3->click();
    window->CheckBox2->click();
    drag(window->ScrollBar2, -200);
    QCOMPARE(window.faults.size(), 1);
    QCOMPARE(window->Edit11->text(), QStringLiteral("–"));
    QCOMPARE(window->Edit9->text(), QStringLiteral("–"));
    drag(window->ScrollBar2, 44);
    QCOMPARE(window.faults.size(), 1);
    QCOMPARE(window->Edit11->text(), QStringLiteral("95,07"));
    // A halo fault leaves the disk alone: the MOND line still has its value.
    drag(window->ScrollBar4, -500);
    QCOMPARE(window.faults.size(), 2);
    QCOMPARE(window->Edit9->text(), QStringLiteral("–"));
    QCOMPARE(window->Edit11->text(), QStringLiteral("95,07"));
}

void FitPanelTest::mondFitMovesTheDiskOnly() {
    Window window;
    window->Button3->click();
    window->CheckBox2->click();
    QVERIFY(!window->CheckBox1->isEnabled());
    const int updates = window->updateCount();
    window->Button8->click();
    QCOMPARE(window->updateCount(), updates + 1);
    QCOMPARE(sliderPositions(window.form.get()), (Positions{79, 67, -380, 180}));
    QCOMPARE(window->Edit11->text(), QStringLiteral("2,29"));
    QVERIFY(window.faults.isEmpty());
    window->CheckBox2->click();
    QVERIFY(window->CheckBox1->isEnabled());
}

namespace {

// The verdict colours of the panel, readable on its dark grey.
const QColor WithinErrorsColour(128, 255, 128), RoughlyColour(255, 208, 96), NoFitColour(255, 144, 144);

QColor textColour(const QLabel* label) {
    return label->palette().color(QPalette::WindowText);
}

// The kept curve's pen.
constexpr QRgb KeptGrey = qRgb(105, 105, 105);

// Grey pixels drawn over the chart (whose text has a few of that grey of its own).
int keptPixels(const Window& window) {
    const QImage chart = window->PaintBox1->canvas().chart();
    int count = 0;
    for (int y = 0; y < 520; ++y)
        for (int x = 0; x < 770; ++x)
            count += window.curvePixel(x, y) == KeptGrey && chart.pixel(x, y) != KeptGrey;
    return count;
}

// The row of the total velocity at a radius step, computed by the fit's own law.
int totalRow(const Positions& positions, HaloLaw law, int step) {
    const ModelState s = fit::stateAt(positions, law);
    return static_cast<int>(DiagramMapping::y(fit::modelVelocity(s, DiagramMapping::radiusAtStep(step)),
                                              DiagramMapping::VelocityScale));
}

bool keptNear(const Window& window, int step, int row) {
    for (int dy = -1; dy <= 1; ++dy)
        if (window.curvePixel(41 + step, row + dy) == KeptGrey) return true;
    return false;
}

} // namespace

void FitPanelTest::mondLineHasTheHalosVerdicts() {
    Window window;
    window->Button3->click();
    QCOMPARE(textColour(window->Label18), WithinErrorsColour);
    window->CheckBox2->click();
    QVERIFY(window->Label31->isVisible());
    QCOMPARE(window->Edit11->text(), QStringLiteral("95,07"));
    QCOMPARE(window->Label31->text(), QStringLiteral("passt nicht"));
    QCOMPARE(textColour(window->Label31), NoFitColour);
    // The best disk for MOND: 2,29, "roughly", as the halo's would be.
    window->Button8->click();
    QCOMPARE(window->Edit11->text(), QStringLiteral("2,29"));
    QCOMPARE(window->Label31->text(), QStringLiteral("passt ungefähr"));
    QCOMPARE(textColour(window->Label31), RoughlyColour);
    // A disk fault: no value, no verdict.
    drag(window->ScrollBar2, -200);
    QCOMPARE(window->Edit11->text(), QStringLiteral("–"));
    QCOMPARE(window->Label31->text(), QString());
    window->CheckBox2->click();
    QVERIFY(!window->Label31->isVisible());
}

void FitPanelTest::fitAtASlidersEndSaysWhich_data() {
    QTest::addColumn<Positions>("start");
    QTest::addColumn<bool>("nfw");
    QTest::addColumn<QString>("command"); // the button
    QTest::addColumn<bool>("mond");
    QTest::addColumn<QList<int>>("free"); // the sliders the command moves, 0 .. 3
    QTest::newRow("ISO example under NFW") << IsoExample << true << "Button8" << false << QList<int>{2, 3};
    QTest::newRow("halo off: the disk alone") << StartPreset << false << "Button8" << false << QList<int>{0, 1};
    QTest::newRow("a light disk") << Positions{10, 44, -380, 180} << false << "Button8" << false
                                  << QList<int>{2, 3};
    QTest::newRow("a wide disk") << Positions{143, 600, -380, 180} << false << "Button8" << false
                                 << QList<int>{2, 3};
    QTest::newRow("ISO example") << IsoExample << false << "Button8" << false << QList<int>{2, 3};
    QTest::newRow("MOND") << IsoExample << false << "Button8" << true << QList<int>{0, 1};
    QTest::newRow("maximum disk") << IsoExample << false << "Button9" << false << QList<int>{0, 2, 3};
}

// The line under the verdict names exactly the free sliders that the command
// left at an end of their ranges, and goes with the next change.
void FitPanelTest::fitAtASlidersEndSaysWhich() {
    QFETCH(Positions, start);
    QFETCH(bool, nfw);
    QFETCH(QString, command);
    QFETCH(bool, mond);
    QFETCH(QList<int>, free);
    static const char* const names[] = {"Anfangsflächendichte der Scheibe", "Skalenlänge der Scheibe",
                                        "Anfangsdichte des Halos", "Skalenlänge des Halos"};
    Window window;
    if (mond) window->CheckBox2->click();
    window->setWithOneUpdate(start, nfw ? HaloLaw::Nfw : HaloLaw::Isothermal);
    QCOMPARE(window->Label30->text(), QString());
    window->findChild<QPushButton*>(command)->click();
    QVERIFY(window.faults.isEmpty());
    const Positions now = sliderPositions(window.form.get());
    QStringList atEnd;
    for (const int slider : free)
        if (now[slider] == sliders::Ranges[slider].minimum || now[slider] == sliders::Ranges[slider].maximum)
            atEnd << QString::fromUtf8(names[slider]);
    const QString note = window->Label30->text();
    QCOMPARE(note.isEmpty(), atEnd.isEmpty());
    if (!atEnd.isEmpty()) {
        QVERIFY2(note.endsWith(QStringLiteral(" am Reglerende")), qPrintable(note));
        for (const QString& name : atEnd)
            QVERIFY2(note.contains(name), qPrintable(note));
        QCOMPARE(note.count(QStringLiteral(" des ")) + note.count(QStringLiteral(" der ")), atEnd.size());
    }
    if (QByteArray(QTest::currentDataTag()) == "Start under NFW") {
        // The halo's scale length runs to its end, 31,8 kpc: the issue's own example.
        QCOMPARE(now[3], 2500);
        QCOMPARE(note, QStringLiteral("Skalenlänge des Halos am Reglerende"));
        QCOMPARE(window->Label18->text(), QStringLiteral("passt nicht"));
    }
    drag(window->ScrollBar1, now[0] == 100 ? 101 : 100);
    QCOMPARE(window->Label30->text(), QString());
}

void FitPanelTest::stripShowsItsScale() {
    using M = fitpictures::StripMapping;
    const QImage strip = fitpictures::residualStrip(fit::Readout{}, 1.0);
    const QRgb white = qRgb(255, 255, 255), grey = qRgb(93, 93, 93);
    // Left of the framed plot, on the panel's grey: a tick at 0, +-1 and +-5
    // sigma and a label beside each.
    QCOMPARE(strip.pixel(M::PlotLeft, 30) | 0xff000000u, Black);
    QCOMPARE(strip.pixel(M::PlotLeft + 3, 30) | 0xff000000u, white);
    QCOMPARE(strip.pixel(2, 30) | 0xff000000u, grey);
    for (const int row : {0, 44, 55, 66, 109}) {
        QCOMPARE(strip.pixel(M::PlotLeft - 2, row) | 0xff000000u, white);
        int ink = 0;
        for (int y = std::max(0, row - 5); y <= std::min(M::Height - 1, row + 5); ++y)
            for (int x = 0; x < M::PlotLeft - 4; ++x)
                ink += qGray(strip.pixel(x, y)) > 160;
        QVERIFY2(ink > 5, qPrintable(QString::number(row)));
    }
    // Between the labels the margin is bare.
    for (int x = 0; x < M::PlotLeft; ++x)
        QCOMPARE(strip.pixel(x, 28) | 0xff000000u, grey);
    // The bars start right of the scale.
    QVERIFY(M::x(0.69L) - 2 > M::PlotLeft);
}

void FitPanelTest::mapShowsItsAxes() {
    using M = fitpictures::MapMapping;
    const QImage map = fitpictures::chiSquareMap({44, 180, HaloLaw::Isothermal}, 1.0, QStringLiteral(","));
    const QRect area = M::mapArea();
    const auto inkIn = [&](const QRect& box) {
        int ink = 0;
        for (int y = box.top(); y <= box.bottom(); ++y)
            for (int x = box.left(); x <= box.right(); ++x)
                ink += qGray(map.pixel(x, y)) > 160;
        return ink;
    };
    // The halo density up the left side, the disk density beneath, each with
    // its ends' values (left and right, bottom and top) and its name between.
    const QRect left(0, area.top(), M::Left - 2, area.height());
    const QRect below(area.left(), area.bottom() + 2, area.width(), M::AxisHeight - 2);
    for (const QRect& part :
         {left.adjusted(0, area.height() - 20, 0, 0), left.adjusted(0, 0, 0, -(area.height() - 50)),
          left.adjusted(0, 70, 0, -70), below.adjusted(0, 0, -(area.width() - 22), 0),
          below.adjusted(area.width() - 22, 0, 0, 0), below.adjusted(60, 0, -60, 0)})
        QVERIFY2(inkIn(part) > 10, qPrintable(QStringLiteral("%1,%2 %3x%4")
                                                  .arg(part.x())
                                                  .arg(part.y())
                                                  .arg(part.width())
                                                  .arg(part.height())));
    // The ticks at the end cells.
    const QRgb white = qRgb(255, 255, 255);
    QCOMPARE(map.pixel(area.left(), area.bottom() + 2), white);
    QCOMPARE(map.pixel(area.right(), area.bottom() + 2), white);
    QCOMPARE(map.pixel(area.left() - 2, area.top()), white);
    QCOMPARE(map.pixel(area.left() - 2, area.bottom()), white);
    // The separator follows the window's.
    QVERIFY(fitpictures::chiSquareMap({44, 180, HaloLaw::Isothermal}, 1.0, QStringLiteral(".")) != map);
}

// The current positions' cross keeps its middle open, so that the outline
// chi^2/nu = 1.5 beside it shows; at the map's edge it stands whole in the margin.
void FitPanelTest::crossLeavesTheOutlineVisible() {
    using M = fitpictures::MapMapping;
    const QRgb crossColour = qRgb(255, 96, 96);
    Window window;
    window->Button3->click();
    for (const Positions& at : {IsoExample, Positions{1, 44, 2000, 180}, Positions{200, 44, -1000, 180}}) {
        window->setWithOneUpdate(at);
        window.settleMap();
        QCoreApplication::processEvents();
        const QImage shown = window->PaintBox3->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QImage& map = window->PaintBox3->picture();
        const QPointF centre = M::pointOf(at[0], at[2]);
        const QPoint cell = QPoint(qFloor(centre.x()), qFloor(centre.y())) + M::mapArea().topLeft();
        // The middle and its neighbours: the map.
        for (const QPoint d : {QPoint(0, 0), QPoint(1, 0), QPoint(0, -1), QPoint(-1, 1)})
            QCOMPARE(shown.pixel(cell + d), map.pixel(cell + d) | 0xff000000u);
        // The arms, also where they leave the map.
        for (const QPoint d : {QPoint(5, 0), QPoint(-5, 0), QPoint(0, 5), QPoint(0, -5)})
            QVERIFY2(shown.pixel(cell + d) == crossColour,
                     qPrintable(
                         QStringLiteral("%1,%2 + %3,%4").arg(cell.x()).arg(cell.y()).arg(d.x()).arg(d.y())));
    }
}

void FitPanelTest::keptCurveStaysAcrossSlidersAndLaws() {
    Window window;
    window->Button3->click();
    QCOMPARE(keptPixels(window), 0);
    QVERIFY(!window->Label32->isVisible());
    QVERIFY(window->Button12->isEnabled() && !window->Button12->isChecked());
    window->Button12->click();
    QVERIFY(window->keptVelocityCurve().has_value());
    QVERIFY(window->Button12->isChecked());
    QVERIFY(window->keepCurveAction()->isChecked());
    QVERIFY(window->Label32->isVisible());
    QCOMPARE(window->Label32->text(), QStringLiteral("Festgehalten = grau\nχ²/ν = 0,73"));
    QCOMPARE(window->Label32->pos(), QPoint(646, 83)); // in the MOND line's place
    // Changes of the halo law, the sliders and MOND: the grey curve stays
    // where the example's total curve was, dashed (six steps drawn, four left out).
    window->RadioButton5->click();
    drag(window->ScrollBar3, 300);
    drag(window->ScrollBar2, 60);
    window->CheckBox2->click();
    QVERIFY(window.faults.isEmpty());
    QCOMPARE(window->Label32->pos(), QPoint(646, 100)); // below the MOND line
    QVERIFY(window->Label32->isVisible());
    for (const int step : {103, 304, 484, 705}) // steps 1-6 drawn, 7-10 left out, ...
        QVERIFY2(keptNear(window, step, totalRow(IsoExample, HaloLaw::Isothermal, step)),
                 qPrintable(QString::number(step)));
    for (int y = 0; y < 520; ++y)
        QVERIFY(window.curvePixel(41 + 8, y) != KeptGrey);
    // The window's description tells of it.
    QVERIFY(window->PaintBox1->accessibleDescription().contains(QStringLiteral("festgehaltene Gesamtkurve")));
}

// Under the kept curve, every pixel of the live curves is the one drawn without it.
void FitPanelTest::keptCurveLeavesTheLiveCurvesAsTheyAre() {
    Window kept, plain;
    for (Window* window : {&kept, &plain}) {
        (*window)->Button3->click();
        if (window == &kept) kept->Button12->click();
        (*window)->RadioButton5->click();
    }
    const QImage chart = plain->Image1->picture().convertToFormat(QImage::Format_RGB32);
    int live = 0;
    for (int y = 0; y < 520; ++y)
        for (int x = 0; x < 770; ++x) {
            const QRgb pixel = plain.curvePixel(x, y);
            if (pixel == (chart.pixel(x, y) | 0xff000000u)) continue;
            ++live;
            QCOMPARE(kept.curvePixel(x, y), pixel);
        }
    QVERIFY(live > 2000);
    QVERIFY(keptPixels(kept) > 300);
}

void FitPanelTest::keptCurveGoesWithASecondPressOrClear() {
    Window window;
    window->Button3->click();
    window->Button12->click();
    drag(window->ScrollBar3, 0);
    QVERIFY(keptPixels(window) > 300);
    int updates = window->updateCount();
    window->Button12->click(); // again: gone, at once
    QCOMPARE(window->updateCount(), updates + 1);
    QVERIFY(!window->keptVelocityCurve());
    QCOMPARE(keptPixels(window), 0);
    QVERIFY(!window->Button12->isChecked() && !window->Label32->isVisible());

    // Through the diagram's menu, and away with "Löschen".
    window->keepCurveAction()->trigger();
    QVERIFY(window->Button12->isChecked());
    window->Button4->click();
    QVERIFY(!window->keptVelocityCurve());
    QVERIFY(!window->Button12->isChecked() && !window->keepCurveAction()->isChecked());
    QVERIFY(!window->Label32->isVisible());
    drag(window->ScrollBar3, 100);
    QCOMPARE(keptPixels(window), 0);
    QVERIFY(window.faults.isEmpty());
}

void FitPanelTest::keptCurveOnlyInTheVelocityDiagram() {
    Window window;
    window->Button3->click();
    window->Button12->click();
    QVERIFY(keptPixels(window) < 20); // under the same black curve
    drag(window->ScrollBar3, 300);
    QVERIFY(keptPixels(window) > 300);
    for (QRadioButton* diagram : {window->RadioButton3, window->RadioButton2}) {
        diagram->click();
        QCOMPARE(keptPixels(window), 0);
        QVERIFY(!window->Label32->isVisible());
        QVERIFY(window->keptVelocityCurve().has_value());
    }
    window->RadioButton1->click();
    QVERIFY(keptPixels(window) > 300);
    QVERIFY(window->Label32->isVisible());
}

// Only a curve the last update drew whole can be kept; a kept one can always be let go.
void FitPanelTest::keptCurveNeedsACompleteCurve() {
    Window window;
    QVERIFY(!window->Button12->isEnabled()); // nothing computed yet
    QVERIFY(!window->keepCurveAction()->isEnabled());
    window->Button3->click();
    QVERIFY(window->Button12->isEnabled());
    drag(window->ScrollBar2, -198); // the curves overflow further out
    QCOMPARE(window.faults.size(), 1);
    QVERIFY(!window->Button12->isEnabled());
    drag(window->ScrollBar2, 44);
    window->Button12->click();
    drag(window->ScrollBar2, -200);
    QCOMPARE(window.faults.size(), 2);
    QVERIFY(window->Button12->isEnabled() && window->Button12->isChecked());
    QVERIFY(window->keptVelocityCurve().has_value());
}

QTEST_MAIN(FitPanelTest)
#include "test_fitpanel.moc"
