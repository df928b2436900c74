// SPDX-License-Identifier: GPL-2.0-or-later
// "Gas (HI) einbeziehen" in the window: unchecked the window is as it was;
// checked, the budget has a third part, the diagrams a dotted gas curve with
// its legend line, and the fit, the map and MOND count the gas.
#include "pictures/chartpictures.h"
#include "pictures/fitpictures.h"
#include "export/diagramexport.h"
#include "physics/fit.h"
#include "screen/formscroller.h"
#include "windowfixture.h"

#include <QAccessible>
#include <QCheckBox>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>

using namespace wb;
using namespace wb::testing;

namespace {

constexpr QRgb Violet = qRgb(160, 0, 160);

Positions sliderPositions(TForm1* form) {
    return {form->ScrollBar1->value(), form->ScrollBar2->value(), form->ScrollBar3->value(),
            form->ScrollBar4->value()};
}

int violetPixels(const Window& window) {
    int count = 0;
    for (int y = 0; y < 520; ++y)
        for (int x = 0; x < 770; ++x)
            count += window.curvePixel(x, y) == Violet;
    return count;
}

// The controls that move when the budget takes the gas in.
QList<QWidget*> budgetControls(TForm1* form) {
    return {form->GroupBox4, form->Panel3, form->Label13, form->Label12, form->Shape2,
            form->Shape1,    form->Label4, form->Label15, form->Edit7,   form->Label17,
            form->Label14,   form->Edit6,  form->Label16};
}

} // namespace

class GasWindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { prepareApplication(); }
    void boxAndHiddenPartsAtStart();
    void uncheckedAgainTheWindowIsAsBefore();
    void budgetOfThreeParts();
    void legendLineFollowsTheChart_data();
    void legendLineFollowsTheChart();
    void keptCurveLegendBelowTheGas();
    void fitCommandsCountTheGas();
    void mondWithTheGas();
    void mapCountsTheGas();
    void faultKeepsTheGasFields();
    void informationPagesExplainTheAdditions();
    void gasCurveEndsAtTheAxisAtEveryZoom_data();
    void gasCurveEndsAtTheAxisAtEveryZoom();
    void savedPageCutsTheGasCurveAtTheAxis();
};

void GasWindowTest::boxAndHiddenPartsAtStart() {
    Window window;
    QCOMPARE(window->CheckBox3->parentWidget(), window->GroupBox2);
    QCOMPARE(window->CheckBox3->geometry(), QRect(16, 25, 185, 17));
    QCOMPARE(window->CheckBox3->text(), QStringLiteral("Gas (HI) einbeziehen"));
    QVERIFY(window->CheckBox3->sizeHint().width() <= window->CheckBox3->width());
    QVERIFY(!window->CheckBox3->isChecked());
    QCOMPARE(QAccessible::queryAccessibleInterface(window->CheckBox3)->text(QAccessible::Name),
             QStringLiteral("Gas (HI) einbeziehen"));
    for (QWidget* part : QList<QWidget*>{window->Edit12, window->Edit13, window->Shape3, window->Label60,
                                         window->Label61, window->Label62, window->Label63, window->Label64})
        QVERIFY2(part->isHidden(), qPrintable(part->objectName()));
    // The box sits between the group's caption and the disk's thickness.
    QVERIFY(window->CheckBox3->geometry().bottom() < window->Label1->y());
}

// Checked and unchecked again, every control is where it was and the window
// shows the same pixels.
void GasWindowTest::uncheckedAgainTheWindowIsAsBefore() {
    Window window;
    window->Button3->click();
    const QImage before = window.screen();
    QList<QRect> places;
    for (QWidget* w : budgetControls(window.form.get()))
        places << w->geometry();
    const int updates = window->updateCount();

    window->CheckBox3->click();
    QCOMPARE(window->updateCount(), updates + 1);
    QVERIFY(window.screen() != before);
    window->CheckBox3->click();
    QCOMPARE(window->updateCount(), updates + 2);
    QList<QRect> again;
    for (QWidget* w : budgetControls(window.form.get()))
        again << w->geometry();
    QCOMPARE(again, places);
    QCOMPARE(window.screen(), before);
    QVERIFY(window.faults.isEmpty());
}

// With the examples' isothermal halo: 6.48e9 solar masses of gas within
// 30 kpc; of 2.48e41 + 6.44e40 + 1.30e40 kg the halo has 76 %, the disk 20 %
// and the gas 4 %.
void GasWindowTest::budgetOfThreeParts() {
    Window window;
    window->Button3->click();
    window->CheckBox3->click();
    QCOMPARE(window.fields(), (QStringList{"1,43", "2,68", "6,26E-22", "7,21", "32,1", "122,0", "76", "20"}));
    QCOMPARE(window->Edit12->text(), QStringLiteral("6,5"));
    QCOMPARE(window->Edit13->text(), QStringLiteral("4"));
    QCOMPARE(window->Shape3->barHeight(), 9);
    QCOMPARE(window->Shape1->barHeight(), 148);
    QCOMPARE(window->Shape2->barHeight(), 40);
    for (QWidget* part : QList<QWidget*>{window->Edit12, window->Edit13, window->Shape3, window->Label61,
                                         window->Label62, window->Label63, window->Label64})
        QVERIFY2(part->isVisible(), qPrintable(part->objectName()));
    QCOMPARE(window->Label61->text(), QStringLiteral("Gas"));
    QCOMPARE(window->Label62->text(), QStringLiteral("Gas"));
    QCOMPARE(window->Label63->text(), QStringLiteral("Gas"));
    QCOMPARE(window->Label64->text(), QStringLiteral("%"));
    // Three rows of masses, three bars side by side, three shares.
    QCOMPARE(window->Panel3->geometry(), QRect(8, 24, 209, 113));
    QCOMPARE(window->Edit12->parentWidget(), window->Panel3);
    QCOMPARE(window->Edit12->geometry(), QRect(112, 84, 49, 22));
    QCOMPARE(window->Shape2->geometry(), QRect(16, 168, 46, 40));
    QCOMPARE(window->Shape3->geometry(), QRect(68, 168, 36, 9));
    QCOMPARE(window->Shape1->geometry(), QRect(120, 168, 89, 148));
    QCOMPARE(window->Edit7->geometry(), QRect(112, 382, 33, 22));
    QCOMPARE(window->Edit6->geometry(), QRect(112, 406, 33, 22));
    QCOMPARE(window->Edit13->geometry(), QRect(112, 430, 33, 22));
    QCOMPARE(window->GroupBox4->geometry(), QRect(8, 256, 225, 457));
    // Everything of the group inside it, and the group inside its panel, above "Aufgaben".
    QVERIFY(window->Panel4->rect().contains(window->GroupBox4->geometry()));
    QVERIFY(!window->GroupBox4->geometry().intersects(window->Button11->geometry()));
    for (QWidget* w : window->GroupBox4->findChildren<QWidget*>()) {
        if (w == window->Shape1 || w == window->Shape2 || w == window->Shape3 || w->isHidden()) continue;
        QVERIFY2(
            window->GroupBox4->rect().contains(QRect(w->mapTo(window->GroupBox4, QPoint(0, 0)), w->size())),
            qPrintable(w->objectName()));
    }
    // A screen reader hears the gas too.
    const QString description =
        QAccessible::queryAccessibleInterface(window->PaintBox1)->text(QAccessible::Description);
    for (const char* part : {"Violett gepunktet: das Gas (HI).", "zieht es nach außen", "Gas 6,5 Milliarden",
                             "Gas 4 %"})
        QVERIFY2(description.contains(QString::fromUtf8(part)), qPrintable(description));
    QVERIFY(violetPixels(window) > 200);
    QVERIFY(window.faults.isEmpty());
}

void GasWindowTest::legendLineFollowsTheChart_data() {
    QTest::addColumn<int>("diagram");
    QTest::addColumn<bool>("mond");
    QTest::addColumn<QPoint>("place");
    // Below the chart's own lines: the velocity chart's three (and MOND's),
    // the density chart's two, the mass chart's three at its top left.
    QTest::newRow("velocity") << int(Diagram::Velocity) << false << QPoint(646, 83);
    QTest::newRow("velocity with MOND") << int(Diagram::Velocity) << true << QPoint(646, 100);
    QTest::newRow("density") << int(Diagram::Density) << false << QPoint(646, 66);
    QTest::newRow("mass") << int(Diagram::Mass) << false << QPoint(70, 83);
}

// A kept curve's legend lines come after the gas's, with and without MOND.
void GasWindowTest::keptCurveLegendBelowTheGas() {
    Window window;
    window->Button3->click();
    window->CheckBox3->click();
    window->Button12->click(); // "Kurve festhalten"
    QVERIFY(window->Label32->isVisible());
    QCOMPARE(window->Label32->pos(), QPoint(646, 100));
    window->CheckBox2->click();
    QCOMPARE(window->Label60->pos(), QPoint(646, 100));
    QCOMPARE(window->Label32->pos(), QPoint(646, 117));
    window->CheckBox3->click();
    QCOMPARE(window->Label32->pos(), QPoint(646, 100));
    QVERIFY(window.faults.isEmpty());
}

void GasWindowTest::legendLineFollowsTheChart() {
    QFETCH(int, diagram);
    QFETCH(bool, mond);
    QFETCH(QPoint, place);
    Window window;
    window->Button3->click();
    window->diagramButton(static_cast<Diagram>(diagram))->click();
    window->CheckBox2->setChecked(mond);
    window->CheckBox3->click();
    QVERIFY(window->Label60->isVisible());
    QCOMPARE(window->Label60->text(), QStringLiteral("Gas = violett"));
    QCOMPARE(window->Label60->pos(), place);
    QCOMPARE(window->Label60->palette().color(QPalette::WindowText), QColor(Violet));
    QVERIFY(violetPixels(window) > 20);
    window->CheckBox3->click();
    QVERIFY(!window->Label60->isVisible());
    QCOMPARE(violetPixels(window), 0);
}

// "Optimal anpassen" and "Maximale Scheibe" fit disk, gas and halo together.
void GasWindowTest::fitCommandsCountTheGas() {
    Window window;
    window->Button3->click();
    window->CheckBox3->click();
    const auto shown = fit::readout(fit::stateAt(IsoPreset, HaloLaw::Isothermal, true));
    QCOMPARE(window->Edit9->text(),
             QString::fromStdString(window->numberDisplay().fixed(shown.reducedChiSquare, 9, 2)));
    QVERIFY(window->Edit9->text() != QStringLiteral("0,73"));

    window->Button8->click();
    const auto best = fit::bestFit(IsoPreset, HaloLaw::Isothermal, fit::FreeSliders::Halo, true);
    QCOMPARE(sliderPositions(window.form.get()), best.positions);
    QCOMPARE(window->Edit9->text(),
             QString::fromStdString(window->numberDisplay().fixed(best.chiSquare / 24.0L, 9, 2)));

    window->Button9->click();
    QCOMPARE(window->ScrollBar1->value(), *fit::maximumDiskPosition(44, true));
    QVERIFY(window->ScrollBar1->value() < 167);
    QVERIFY(window.faults.isEmpty());
}

// Baryons are disk and gas: the best MOND disk with the gas fits within the
// errors (chi^2/26 about 0.72, against 2.29 for the disk alone).
void GasWindowTest::mondWithTheGas() {
    Window window;
    window->Button3->click();
    window->CheckBox2->click();
    window->CheckBox3->click();
    window->Button8->click();
    QCOMPARE(window->Edit11->text(), QStringLiteral("0,72"));
    window->CheckBox3->click();
    const auto alone =
        fit::mondReducedChiSquare(fit::stateAt(sliderPositions(window.form.get()), HaloLaw::Isothermal));
    QCOMPARE(window->Edit11->text(), QString::fromStdString(window->numberDisplay().fixed(*alone, 9, 2)));
    QVERIFY(window.faults.isEmpty());
}

void GasWindowTest::mapCountsTheGas() {
    Window window;
    window->Button3->click();
    window.settleMap();
    window->CheckBox3->click();
    QVERIFY(window->PaintBox3->isStale());
    window.settleMap();
    const fitpictures::MapKey key{44, 180, HaloLaw::Isothermal, true};
    const QString separator = window->PaintBox3->decimalSeparator();
    QCOMPARE(window->PaintBox3->picture(), fitpictures::chiSquareMap(key, window->devicePixelRatioF(), separator));
    QVERIFY(window->PaintBox3->picture() !=
            fitpictures::chiSquareMap({44, 180, HaloLaw::Isothermal}, window->devicePixelRatioF(), separator));
}

// A fault stops the update as without the gas: one box, and the gas's
// fields keep what they showed.
void GasWindowTest::faultKeepsTheGasFields() {
    Window window;
    window->Button3->click();
    window->CheckBox3->click();
    window->ScrollBar2->setValue(-200);
    QCOMPARE(window.faults.size(), 1);
    QCOMPARE(window.faults[0].text, QStringLiteral("Gleitkommadivision durch Null."));
    QCOMPARE(window->Edit12->text(), QStringLiteral("6,5"));
    QCOMPARE(window->Edit13->text(), QStringLiteral("4"));
    QCOMPARE(window->Edit9->text(), QStringLiteral("–"));
    window->ScrollBar2->setValue(44);
    QCOMPARE(window.faults.size(), 1);
    QCOMPARE(window->Edit13->text(), QStringLiteral("4"));
}

// The pages' texts name the gas and its source, Burkert's law and formula,
// and how sure a fit is.
void GasWindowTest::informationPagesExplainTheAdditions() {
    prepareApplication();
    const auto text = [](const char* resource) {
        QFile file(QString::fromLatin1(resource));
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };
    const QString physics = text(":/pages/infopage.html");
    for (const char* part : {"Das Gas", "„Gas (HI) einbeziehen“", "Begeman 1989", "Tab. 3", "9,2 Mpc", "1,33",
                             "6,5 Milliarden", "Burkert", "2 ln(1 + x) + ln(1 + x<sup>2</sup>) − 2 arctan x",
                             "v<sub>Gas</sub>(r) · |v<sub>Gas</sub>(r)|", "zieht das Gas nach außen"})
        QVERIFY2(physics.contains(QString::fromUtf8(part)), part);
    const QString fitting = text(":/pages/infopage-fit.html");
    for (const char* part : {"orange Linie", "χ²<sub>min</sub> + 2,30", "68 %", "1,43 (1,31 … 1,55) kg/m²",
                             "„Gas (HI) einbeziehen“", "0,72"})
        QVERIFY2(fitting.contains(QString::fromUtf8(part)), part);
    // The pages still fill their pictures and differ from each other.
    QCOMPARE(charts::informationPage(1).size(), QSize(1017, 680));
    QVERIFY(charts::informationPage(1) != charts::fittingPage(1));
}

void GasWindowTest::gasCurveEndsAtTheAxisAtEveryZoom_data() {
    QTest::addColumn<qreal>("factor");
    for (const qreal factor : {1.0, 0.75, 1.25, 2.0})
        QTest::addRow("%g", factor) << factor;
}

// Within about 3 kpc the gas pulls outward and its curve would fall below
// zero: at every zoom it ends at the radius axis, its lowest device pixels
// those of the wide pen's row under the zero row 487.
void GasWindowTest::gasCurveEndsAtTheAxisAtEveryZoom() {
    QFETCH(qreal, factor);
    Window window;
    window->scroller().setZoom(factor);
    window->Button3->click();
    window->CheckBox3->click();
    const QImage& image = window->PaintBox1->canvas().image();
    const qreal ratio = image.devicePixelRatio();
    QCOMPARE(ratio, factor * window->devicePixelRatioF());
    const int firstBelow = int(std::floor(489 * ratio + 0.5));
    int violet = 0, lowest = -1;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if ((image.pixel(x, y) | 0xff000000u) == (Violet | 0xff000000u)) {
                ++violet;
                lowest = y;
            }
    QVERIFY(violet > 100);
    QVERIFY2(lowest < firstBelow, qPrintable(QStringLiteral("%1 from %2 on").arg(lowest).arg(firstBelow)));
    QVERIFY(window.faults.isEmpty());
}

// The page of a saved diagram keeps the window's cut: drawn four times finer,
// nothing violet lies below the wide pen's row under the zero row.
void GasWindowTest::savedPageCutsTheGasCurveAtTheAxis() {
    Window window;
    window->Button3->click();
    window->CheckBox3->click();
    constexpr int Fine = 4;
    const QImage page = finePage(window.form.get(), Fine);
    const auto violetish = [](QRgb c) { return qRed(c) > 100 && qBlue(c) > 100 && qGreen(c) < 60; };
    int above = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 41 * Fine; x < 761 * Fine; ++x)
            if (violetish(page.pixel(x, y))) {
                QVERIFY2(y < 489 * Fine, qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
                ++above;
            }
    QVERIFY(above > 100);
}

QTEST_MAIN(GasWindowTest)
#include "test_gaswindow.moc"
