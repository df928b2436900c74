// SPDX-License-Identifier: GPL-2.0-or-later
// How sure a fit is: the ranges beneath the sliders after "Optimal
// anpassen", and the outline of the 68 % region on the chi^2 map.
#include "pictures/fitpictures.h"
#include "physics/fit.h"
#include "export/resultexport.h"
#include "pdfreader.h"
#include "windowfixture.h"

#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>

#include <cmath>
#include <limits>

using namespace wb;
using namespace wb::testing;

namespace {

QList<QLabel*> rangeLabels(TForm1* form) {
    return {form->Label26, form->Label27, form->Label28, form->Label29};
}

QList<bool> shown(TForm1* form) {
    QList<bool> visible;
    for (QLabel* label : rangeLabels(form))
        visible << label->isVisible();
    return visible;
}

} // namespace

class FitRangesTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { prepareApplication(); }
    void labelsBeneathTheSliders();
    void haloFitShowsTheHalosRanges();
    void rangesGoWhenTheModelMovesOn_data();
    void rangesGoWhenTheModelMovesOn();
    void fullFitShowsAllFour();
    void mondFitShowsTheDisksTwo();
    void openEndAtTheSlidersEnd();
    void openEndWhereTheModelFails();
    void diskAloneShowsTheDisksTwo();
    void mapOutlinesTheRegionOfSixtyEightPercent();
    void mapOutlineWithTheGasAndWhereTheModelFails();
    void mapTellsWhatTheOutlineMeans();
};

void FitRangesTest::labelsBeneathTheSliders() {
    Window window;
    const std::pair<QLabel*, QWidget*> pairs[] = {{window->Label26, window->ScrollBar1},
                                                  {window->Label27, window->ScrollBar2},
                                                  {window->Label28, window->ScrollBar3},
                                                  {window->Label29, window->ScrollBar4}};
    for (const auto& [label, slider] : pairs) {
        QCOMPARE(label->parentWidget(), slider->parentWidget());
        QVERIFY(label->isHidden());
        // Just below the slider, as wide, inside the group.
        QCOMPARE(label->x(), slider->x());
        QCOMPARE(label->width(), slider->width());
        QCOMPARE(label->y(), slider->geometry().bottom() + 3);
        QVERIFY(label->parentWidget()->rect().contains(label->geometry()));
        QCOMPARE(label->font().pixelSize(), 11);
        QVERIFY(label->toolTip().contains(QStringLiteral("68\u00a0%")));
    }
    // Clear of the label of the next slider.
    QVERIFY(window->Label26->geometry().bottom() < window->Label5->y());
    QVERIFY(window->Label28->geometry().bottom() < window->Label7->y());
}

// The isothermal example's halo fit (-394, 193): the density 6.12e-22 kg/m^3
// within 5.74 ... 6.56, the scale length 7.35 kpc within 7.00 ... 7.70.
void FitRangesTest::haloFitShowsTheHalosRanges() {
    Window window;
    window->Button3->click();
    QCOMPARE(shown(window.form.get()), (QList<bool>{false, false, false, false}));
    window->Button8->click();
    QCOMPARE(window->ScrollBar3->value(), -394);
    QCOMPARE(window->ScrollBar4->value(), 193);
    QCOMPARE(shown(window.form.get()), (QList<bool>{false, false, true, true}));
    QCOMPARE(window->Label28->text(), QStringLiteral("6,12 (5,74 … 6,56) · 10⁻²² kg/m³"));
    QCOMPARE(window->Label29->text(), QStringLiteral("7,35 (7,00 … 7,70) kpc"));
    // The text fits its place.
    for (QLabel* label : {window->Label28, window->Label29})
        QVERIFY(label->fontMetrics().horizontalAdvance(label->text()) <= label->width());
    // Löschen, INFO and back, the diagrams: the sliders stay, so do the ranges.
    window->Button4->click();
    window->RadioButton3->click();
    QCOMPARE(shown(window.form.get()), (QList<bool>{false, false, true, true}));
    QVERIFY(window.faults.isEmpty());
}

void FitRangesTest::rangesGoWhenTheModelMovesOn_data() {
    QTest::addColumn<QString>("change");
    for (const char* change : {"ScrollBar3", "ScrollBar1", "NFW", "gas", "MOND", "Maximale Scheibe", "Start"})
        QTest::newRow(change) << QString::fromLatin1(change);
}

void FitRangesTest::rangesGoWhenTheModelMovesOn() {
    QFETCH(QString, change);
    Window window;
    window->Button3->click();
    window->Button8->click();
    QVERIFY(window->Label28->isVisible());
    if (change == QLatin1String("ScrollBar3")) window->ScrollBar3->setValue(window->ScrollBar3->value() + 1);
    if (change == QLatin1String("ScrollBar1")) window->ScrollBar1->setValue(100);
    if (change == QLatin1String("NFW")) window->RadioButton5->click();
    if (change == QLatin1String("gas")) window->CheckBox3->click();
    if (change == QLatin1String("MOND")) window->CheckBox2->click();
    if (change == QLatin1String("Maximale Scheibe")) window->Button9->click();
    if (change == QLatin1String("Start")) window->Button1->click();
    QCOMPARE(shown(window.form.get()), (QList<bool>{false, false, false, false}));
}

void FitRangesTest::fullFitShowsAllFour() {
    Window window;
    placeSliders(window.form.get(), Positions{120, 34, -380, -245}); // the halo switched on
    window->CheckBox1->click();
    window->Button8->click();
    QCOMPARE(shown(window.form.get()), (QList<bool>{true, true, true, true}));
    const QString number = QStringLiteral("[<>]?\\d+,\\d\\d");
    const QString pattern = QStringLiteral("^\\d+,\\d\\d \\(%1 … %1\\) %2$");
    QVERIFY2(QRegularExpression(pattern.arg(number, QStringLiteral("kg/m²")))
                 .match(window->Label26->text())
                 .hasMatch(),
             qPrintable(window->Label26->text()));
    QVERIFY2(QRegularExpression(pattern.arg(number, QStringLiteral("kpc")))
                 .match(window->Label27->text())
                 .hasMatch(),
             qPrintable(window->Label27->text()));
    QVERIFY2(QRegularExpression(pattern.arg(number, QStringLiteral("· 10⁻²[¹²³] kg/m³")))
                 .match(window->Label28->text())
                 .hasMatch(),
             qPrintable(window->Label28->text()));
    QVERIFY2(QRegularExpression(pattern.arg(number, QStringLiteral("kpc")))
                 .match(window->Label29->text())
                 .hasMatch(),
             qPrintable(window->Label29->text()));
    // Each begins with the value its field shows.
    QVERIFY(window->Label26->text().startsWith(window->Edit1->text() + QLatin1Char(' ')));
    QVERIFY(window->Label27->text().startsWith(window->Edit2->text() + QLatin1Char(' ')));
    QVERIFY(window->Label29->text().startsWith(window->Edit4->text() + QLatin1Char(' ')));
    QVERIFY(window.faults.isEmpty());
}

void FitRangesTest::mondFitShowsTheDisksTwo() {
    Window window;
    window->Button3->click();
    window->CheckBox2->click();
    window->Button8->click();
    QCOMPARE(window->ScrollBar1->value(), 79);
    QCOMPARE(shown(window.form.get()), (QList<bool>{true, true, false, false}));
    QVERIFY(window->Label26->text().startsWith(QStringLiteral("0,79 (0,7")));
    QVERIFY(window->Label26->text().endsWith(QStringLiteral(") kg/m²")));
}

// The NFW halo to the examples' disk wants the longest scale length the
// slider has: the range goes on past its end.
void FitRangesTest::openEndAtTheSlidersEnd() {
    Window window;
    window->Button3->click();
    window->RadioButton5->click();
    window->Button8->click();
    QCOMPARE(window->ScrollBar4->value(), 2500);
    QVERIFY2(window->Label29->text().startsWith(QStringLiteral("31,80 (")),
             qPrintable(window->Label29->text()));
    QVERIFY2(window->Label29->text().endsWith(QStringLiteral(" … >31,80) kpc")),
             qPrintable(window->Label29->text()));
}

// A disk this heavy and wide leaves the NFW halo a short scale length whose
// range runs into a scale length of zero, where the model fails: the range is
// open there, in the window and on the result sheet.
void FitRangesTest::openEndWhereTheModelFails() {
    Window window;
    window->setWithOneUpdate(Positions{160, 200, -380, 180}, HaloLaw::Nfw);
    window->Button8->click();
    QVERIFY(window.faults.isEmpty());
    const QString range = window->Label29->text();
    QVERIFY2(QRegularExpression(QStringLiteral("^\\d+,\\d\\d \\(<\\d+,\\d\\d … >?\\d+,\\d\\d\\) kpc$")).match(range).hasMatch(),
             qPrintable(range));
    QVERIFY(window->ScrollBar4->value() > sliders::Ranges[3].minimum); // not the slider's end
    QVERIFY(window->resultSheet().fitRanges.contains(QStringLiteral("Skalenlänge des Halos: ") + range));
    if (!pdfToolsFound()) return;
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("Bereiche.pdf"));
    window->resultExport().setName(QStringLiteral("Kim"));
    QVERIFY(window->resultExport().saveTo(path));
    const PdfReading sheet = readPdf(path);
    QVERIFY2(sheet.text.contains(QStringLiteral("Skalenlänge des Halos: ") + range), qPrintable(sheet.text));
}

// With the halo off "Optimal anpassen" fits the disk alone.
void FitRangesTest::diskAloneShowsTheDisksTwo() {
    Window window;
    window->Button1->click();
    window->Button8->click();
    QCOMPARE(shown(window.form.get()), (QList<bool>{true, true, false, false}));
    QCOMPARE(window->ScrollBar3->value(), sliders::Ranges[2].minimum);
}

// Every orange cell lies inside chi^2 <= chi^2_min + 2.30 and has a neighbour
// outside; every such cell is orange. Checked against the fit's own chi^2
// around the least value of the map (the examples' scale lengths).
void FitRangesTest::mapOutlinesTheRegionOfSixtyEightPercent() {
    using M = fitpictures::MapMapping;
    const QImage map = fitpictures::chiSquareMap({44, 180, HaloLaw::Isothermal}, 1.0);
    QList<QPoint> orange;
    for (int y = 0; y < M::Size; ++y)
        for (int x = 0; x < M::Size; ++x)
            if (map.pixel(M::Left + x, M::Top + y) == fitpictures::ConfidenceOrange) orange << QPoint(x, y);
    QVERIFY(!orange.isEmpty());
    // A window of cells around them holds the map's least value.
    QRect around;
    for (const QPoint& p : orange)
        around |= QRect(p, QSize(1, 1));
    around = around.adjusted(-12, -12, 12, 12) & QRect(0, 0, M::Size, M::Size);
    const auto reduced = [](int x, int y) {
        const Positions p{M::diskDensityAt(x + 0.5), 44, M::haloDensityAt(y + 0.5), 180};
        return fit::readout(fit::stateAt(p, HaloLaw::Isothermal)).reducedChiSquare;
    };
    long double least = std::numeric_limits<long double>::infinity();
    QPoint leastAt;
    for (int y = around.top(); y <= around.bottom(); ++y)
        for (int x = around.left(); x <= around.right(); ++x)
            if (const long double r = reduced(x, y); r < least) least = r, leastAt = QPoint(x, y);
    QVERIFY(around.adjusted(1, 1, -1, -1).contains(leastAt));
    const long double level = least + 2.30L / 24.0L;
    for (int y = around.top() + 1; y < around.bottom(); ++y)
        for (int x = around.left() + 1; x < around.right(); ++x) {
            const bool inside = reduced(x, y) <= level;
            const bool outsideBeside = reduced(x - 1, y) > level || reduced(x + 1, y) > level ||
                                       reduced(x, y - 1) > level || reduced(x, y + 1) > level;
            QCOMPARE(map.pixel(M::Left + x, M::Top + y) == fitpictures::ConfidenceOrange, inside && outsideBeside);
        }
}

void FitRangesTest::mapOutlineWithTheGasAndWhereTheModelFails() {
    using M = fitpictures::MapMapping;
    const auto orangeCells = [](const QImage& map) {
        const qreal ratio = map.devicePixelRatio();
        const QRect area(qRound(M::Left * ratio), qRound(M::Top * ratio), qRound(M::Size * ratio),
                         qRound(M::Size * ratio));
        int count = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                count += map.pixel(x, y) == fitpictures::ConfidenceOrange;
        return count;
    };
    QVERIFY(orangeCells(fitpictures::chiSquareMap({44, 180, HaloLaw::Isothermal, true}, 1.0)) > 0);
    QVERIFY(orangeCells(fitpictures::chiSquareMap({44, 692, HaloLaw::Burkert}, 2.0)) > 0);
    // Where the model fails everywhere, no least value and no outline.
    QCOMPARE(orangeCells(fitpictures::chiSquareMap({-200, 180, HaloLaw::Isothermal}, 1.0)), 0);
}

// The window's map: the outline comes with the map from its worker.
void FitRangesTest::mapTellsWhatTheOutlineMeans() {
    Window window;
    window->Button3->click();
    window.settleMap();
    const QImage& picture = window->PaintBox3->picture();
    bool orange = false;
    for (int y = 0; y < picture.height() && !orange; ++y)
        for (int x = 0; x < picture.width() && !orange; ++x)
            orange = picture.pixel(x, y) == fitpictures::ConfidenceOrange;
    QVERIFY(orange);
    const QString tip = window->PaintBox3->toolTip();
    for (const char* part : {"Orange umrandet", "χ²min + 2,30", "68\u00a0%"})
        QVERIFY2(tip.contains(QString::fromUtf8(part)), qPrintable(tip));
}

QTEST_MAIN(FitRangesTest)
#include "test_fitranges.moc"
