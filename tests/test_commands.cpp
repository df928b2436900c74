// SPDX-License-Identifier: GPL-2.0-or-later
// The buttons and radio buttons of the window, clicked as a user would.
#include "pictures/chartpictures.h"
#include "physics/measurements.h"
#include "windowfixture.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

using namespace wb;
using namespace wb::testing;

namespace {

constexpr QRgb MarkerBlue = qRgb(0, 0, 132);
constexpr QRgb PlotGrey = qRgb(214, 214, 214);

const QStringList IsoFields{"1,43", "2,68", "6,26E-22", "7,21", "32,1", "122,0", "79", "21"};
const QStringList NfwFields{"1,15", "2,66", "1,72E-22", "25,97", "25,3", "129,0", "84", "16"};
const QStringList StartFields{"1,43", "2,68", "0,00E+00", "7,21", "32,1", "0,0", "0", "100"};

Positions sliderPositions(TForm1* form) {
    return {form->ScrollBar1->value(), form->ScrollBar2->value(), form->ScrollBar3->value(),
            form->ScrollBar4->value()};
}

// Dark (text) pixels of the velocity chart's legend on the screen.
int legendInk(const Window& window) {
    const QImage shot = window.screen();
    int ink = 0;
    for (int y = 20; y < 100; ++y)
        for (int x = 600; x < 750; ++x)
            ink += qGray(window.screenPixel(shot, x, y)) < 100;
    return ink;
}

} // namespace

class CommandTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { prepareApplication(); }
    void startShowsPointsAndNoteWithoutLegend();
    void examplesRunExactlyOneUpdate();
    void nfwExampleWhileIsothermalIsSelected();
    void startRunsOneUpdatePerChangedSlider();
    void startStopsAtTheFirstFailingNestedUpdate();
    void clearRemovesCurvesUntilTheNextUpdate();
    void infoAndBack();
    void diagramChoiceShowsExactlyOneChart();
    void haloLawChoiceRunsAnUpdateUnlessAPresetIsBusy();
    void burkertLawInTheThreeDiagrams();
    void burkertFaultsWithItsScaleLength();
    void endClosesTheWindow();
};

void CommandTest::startShowsPointsAndNoteWithoutLegend() {
    Window window;
    const QImage shot = window.screen();
    for (const MeasuredVelocity& m : MeasuredVelocities) {
        const int x = charts::ChartMapping::x(m.radius);
        const int y = charts::ChartMapping::velocityY(m.velocity);
        if (window->Image6->geometry().contains(QPoint(8 + x, 8 + y))) continue; // under the note
        QCOMPARE(window.screenPixel(shot, x, y), MarkerBlue);
    }
    QCOMPARE(legendInk(window), 0);
    QCOMPARE(window.screenPixel(shot, 700, 50), PlotGrey);
    QVERIFY(window->Image6->isVisible());

    QTest::mouseClick(window->Button3, Qt::LeftButton);
    QVERIFY(legendInk(window) > 50);
    QVERIFY(!window->Image6->isVisible());
    QVERIFY(!window->Panel5->isVisible());
}

void CommandTest::examplesRunExactlyOneUpdate() {
    const struct {
        const char* name;
        QStringList fields;
        Positions positions;
    } examples[] = {{"Button3", IsoFields, IsoPreset}, {"Button6", NfwFields, NfwPreset}};
    for (const auto& example : examples) {
        Window window;
        QTest::mouseClick(window->findChild<QPushButton*>(example.name), Qt::LeftButton);
        QCOMPARE(window->updateCount(), 1);
        QCOMPARE(window.fields(), example.fields);
        QCOMPARE(sliderPositions(window.form.get()), example.positions);
        QVERIFY(!window->PresetBusy);
        QVERIFY(window.faults.isEmpty());
    }
}

void CommandTest::nfwExampleWhileIsothermalIsSelected() {
    Window window;
    QVERIFY(window->RadioButton4->isChecked());
    QTest::mouseClick(window->Button6, Qt::LeftButton);
    QVERIFY(window->RadioButton5->isChecked());
    QVERIFY(!window->RadioButton4->isChecked());
    QCOMPARE(window->Model.Law, wb::HaloLaw::Nfw);
    QCOMPARE(window->updateCount(), 1);
    // The NFW halo's density curve enters the surface at step 52, not at
    // the top left as an isothermal one would.
    QTest::mouseClick(window->RadioButton2, Qt::LeftButton);
    QCOMPARE(window.curvePixel(93, 5), Blue);
}

void CommandTest::startRunsOneUpdatePerChangedSlider() {
    Window window;
    // From the design positions three sliders change (ScrollBar3 is already
    // at -1000): three nested updates and the command's own.
    QTest::mouseClick(window->Button1, Qt::LeftButton);
    QCOMPARE(window->updateCount(), 4);
    QCOMPARE(window.fields(), StartFields);
    QTest::mouseClick(window->Button1, Qt::LeftButton);
    QCOMPARE(window->updateCount(), 5);
    QCOMPARE(window.fields(), StartFields);
}

void CommandTest::startStopsAtTheFirstFailingNestedUpdate() {
    Window window;
    placeSliders(window.form.get(), {120, -220, 500, 900});
    QTest::mouseClick(window->Button1, Qt::LeftButton);
    // Setting ScrollBar1 runs an update with the disk scale of -220: the
    // command ends there, and the later sliders keep their positions.
    QCOMPARE(window->updateCount(), 1);
    QCOMPARE(window.faults.size(), 1);
    QVERIFY(window.faults[0].text.startsWith(
        QStringLiteral("Domain error in BesselK0: x<=0 (bessel.cpp, Zeile ")));
    QCOMPARE(sliderPositions(window.form.get()), (Positions{143, -220, 500, 900}));
    QCOMPARE(window->Edit1->text(), QStringLiteral("1,43"));
}

void CommandTest::clearRemovesCurvesUntilTheNextUpdate() {
    Window window;
    QTest::mouseClick(window->Button4, Qt::LeftButton); // before any update
    QVERIFY(!window->Image6->isVisible());
    QCOMPARE(window->updateCount(), 0);

    QTest::mouseClick(window->Button3, Qt::LeftButton);
    const QStringList fields = window.fields();
    QCOMPARE(window.screenPixel(window.screen(), 525, 132), Black);
    QTest::mouseClick(window->Button4, Qt::LeftButton);
    QCOMPARE(window.screenPixel(window.screen(), 525, 132), PlotGrey);
    QCOMPARE(window.fields(), fields);
    QCOMPARE(window->Shape1->height(), 148);

    window->ScrollBar3->setFocus();
    QTest::keyClick(window->ScrollBar3, Qt::Key_Right);
    QVERIFY(!window->Image6->isVisible());
    QCOMPARE(window.screenPixel(window.screen(), 525, 325), Red);
}

void CommandTest::infoAndBack() {
    Window window;
    QTest::mouseClick(window->Button3, Qt::LeftButton);
    QTest::mouseClick(window->RadioButton3, Qt::LeftButton);
    const int updates = window->updateCount();
    const QImage curves = window->PaintBox1->canvas().image().copy();

    QTest::mouseClick(window->Button5, Qt::LeftButton);
    QVERIFY(window->Panel2->isVisible());
    QCOMPARE(window->Panel2->geometry(), QRect(8, 8, 1017, 745));
    // The panel covers the chart and both control panels.
    QVERIFY(window->Panel2->geometry().contains(window->Panel1->geometry()));
    QVERIFY(window->Panel2->geometry().contains(window->Panel4->geometry()));
    QCOMPARE(window->childAt(window->Button1->mapTo(window.form.get(), QPoint(5, 5))), window->Image7);
    // Covered controls stay enabled and take the keyboard.
    QVERIFY(window->ScrollBar1->isEnabled());
    window->ScrollBar1->setFocus();
    QCOMPARE(QApplication::focusWidget(), window->ScrollBar1);

    QTest::mouseClick(window->Button7, Qt::LeftButton);
    QVERIFY(!window->Panel2->isVisible());
    QCOMPARE(window->updateCount(), updates + 1);
    QVERIFY(window->Image3->isVisible());
    QCOMPARE(window->PaintBox1->canvas().image(), curves);
}

void CommandTest::diagramChoiceShowsExactlyOneChart() {
    Window window;
    const struct {
        QRadioButton* button;
        PictureBox* chart;
    } choices[] = {{window->RadioButton2, window->Image2},
                   {window->RadioButton3, window->Image3},
                   {window->RadioButton1, window->Image1}};
    int updates = 0;
    for (const auto& choice : choices) {
        QTest::mouseClick(choice.button, Qt::LeftButton);
        QCOMPARE(window->updateCount(), ++updates);
        for (PictureBox* chart : {window->Image1, window->Image2, window->Image3})
            QCOMPARE(chart->isVisible(), chart == choice.chart);
        QTest::mouseClick(choice.button, Qt::LeftButton); // already checked: nothing
        QCOMPARE(window->updateCount(), updates);
    }
    // The density chart is distinct from the velocity chart under the curves.
    QVERIFY(window->Image2->picture() != window->Image1->picture());
}

void CommandTest::haloLawChoiceRunsAnUpdateUnlessAPresetIsBusy() {
    Window window;
    QTest::mouseClick(window->RadioButton5, Qt::LeftButton);
    QCOMPARE(window->updateCount(), 1);
    QCOMPARE(window->Model.Law, wb::HaloLaw::Nfw);
    QTest::mouseClick(window->RadioButton4, Qt::LeftButton);
    QCOMPARE(window->updateCount(), 2);
    QCOMPARE(window->Model.Law, wb::HaloLaw::Isothermal);

    window->PresetBusy = true;
    window->checkRadioButton(window->RadioButton5);
    QCOMPARE(window->updateCount(), 2);
    QCOMPARE(window->Model.Law, wb::HaloLaw::Nfw);
}

// The third law: its radio button below the other two, the budget, the
// curves of the three diagrams and the bars at its best halo to the disk of
// the examples (Rho0H 6.4539e-22 kg/m^3, AH 12.635 kpc).
void CommandTest::burkertLawInTheThreeDiagrams() {
    Window window;
    QCOMPARE(window->RadioButton6->parentWidget(), window->GroupBox1);
    QCOMPARE(window->RadioButton6->geometry(), QRect(16, 81, 201, 15));
    QCOMPARE(window->RadioButton6->text(), QStringLiteral("Dichtefunktion nach Burkert"));
    QVERIFY(!window->RadioButton6->isChecked());
    // The text fits, and the button ends a pixel above the density's label.
    QVERIFY(window->RadioButton6->sizeHint().width() <= window->RadioButton6->width());
    QCOMPARE(window->RadioButton6->geometry().bottom() + 2, window->Label6->y());
    // Its dot and text where a button of the other two's height at y = 80 draws them.
    QRadioButton twin(window->RadioButton6->text(), window->GroupBox1);
    twin.setFont(window->RadioButton6->font());
    twin.setPalette(window->RadioButton6->palette());
    twin.setGeometry(16, 80, 201, 17);
    QCOMPARE(window->RadioButton6->grab().toImage(), twin.grab().toImage().copy(0, 1, 201, 15));

    placeSliders(window.form.get(), {143, 44, -361, 692});
    QTest::mouseClick(window->RadioButton6, Qt::LeftButton);
    QCOMPARE(window->updateCount(), 1);
    QCOMPARE(window->Model.Law, wb::HaloLaw::Burkert);
    QVERIFY(!window->RadioButton4->isChecked() && !window->RadioButton5->isChecked());
    QCOMPARE(window.fields(), (QStringList{"1,43", "2,68", "6,45E-22", "12,64", "32,1", "119,0", "79", "21"}));
    QCOMPARE(window->Shape1->barHeight(), 144);
    QCOMPARE(window->Shape2->barHeight(), 40);
    // 30 kpc (step 484): the halo 131.0 km/s, the whole galaxy 147.6 km/s.
    QCOMPARE(window.curvePixel(525, 487 - 311), Blue);
    QCOMPARE(window.curvePixel(525, 136), Black);
    // The density curve begins level at its value one step out: 0.6422 units.
    QTest::mouseClick(window->RadioButton2, Qt::LeftButton);
    QCOMPARE(window.curvePixel(41, 204), Blue);
    QCOMPARE(window.curvePixel(42, 204), Blue);
    // The mass curve at 44.5 kpc: pi Rho0H AH^3 (2 ln(1 + x) + ln(1 + x^2) - 2 arctan x),
    // x = 3.5232, 3.636e41 kg.
    QTest::mouseClick(window->RadioButton3, Qt::LeftButton);
    QCOMPARE(window.curvePixel(759, 487 - 325), Blue);
    QVERIFY(window.faults.isEmpty());
}

void CommandTest::burkertFaultsWithItsScaleLength() {
    Window window;
    QTest::mouseClick(window->Button3, Qt::LeftButton);
    QTest::mouseClick(window->RadioButton6, Qt::LeftButton);
    window->ScrollBar4->setValue(-500);
    QCOMPARE(window.faults.size(), 1);
    QCOMPARE(window.faults[0].text, QStringLiteral("Gleitkommadivision durch Null."));
    window->ScrollBar4->setValue(-550);
    QCOMPARE(window.faults.size(), 2);
    QCOMPARE(window.faults[1].text, QStringLiteral("Ungültige Gleitkommaoperation."));
    QCOMPARE(window->Edit4->text(), QStringLiteral("-0,53"));
    // Back to a valid scale length: the update completes.
    window->ScrollBar4->setValue(180);
    QCOMPARE(window.faults.size(), 2);
    QCOMPARE(window->Edit4->text(), QStringLiteral("7,21"));
}

void CommandTest::endClosesTheWindow() {
    Window window;
    QTest::mouseClick(window->Button2, Qt::LeftButton);
    QVERIFY(!window->isVisible());
}

QTEST_MAIN(CommandTest)
#include "test_commands.moc"
