// SPDX-License-Identifier: GPL-2.0-or-later
// The main window: its controls, the update cycle and the error display.
#include "physics/fault.h"
#include "window/errorreport.h"
#include "windowfixture.h"

#include <QApplication>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>
#include <QTimer>
#include <QWheelEvent>

using namespace wb;

namespace {

using namespace wb::testing;

// Rebuilds by hand the style option the bar would give its style, then asks that style where the
// part lies. The answer is in the bar's own coordinates, as the mouse functions of QTest want
// them. Range, position and page step all go in because the thumb's place and length depend on
// them: with a field left out, a click could land on another part.
QPoint partCentre(QScrollBar* bar, QStyle::SubControl part) {
    QStyleOptionSlider option;
    option.initFrom(bar);
    option.orientation = bar->orientation();
    option.minimum = bar->minimum();
    option.maximum = bar->maximum();
    option.sliderPosition = bar->sliderPosition();
    option.sliderValue = bar->value();
    option.singleStep = bar->singleStep();
    option.pageStep = bar->pageStep();
    option.upsideDown = bar->invertedAppearance();
    return bar->style()->subControlRect(QStyle::CC_ScrollBar, &option, part, bar).center();
}

// Holds only for the bar's value at the time of the call. The drag tests take it once before the
// press and measure their moves from that point.
QPoint thumbCentre(QScrollBar* bar) {
    return partCentre(bar, QStyle::SC_ScrollBarSlider);
}

} // namespace

// Qt Test calls the private slots one by one and runs a slot once for each row of the slot with
// the same name and "_data". The tests that need a window build their own, so update counts and
// recorded faults start afresh and no test relies on another having run.
class WindowTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase();
    void controls_data();
    void controls();
    void sliderSettings();
    void creationAndKeyboardOrder();
    void startsWithoutAnUpdate();
    void keyStepsRunAnUpdate();
    void pageClicksAndDragsRunOneUpdatePerPosition();
    void wheelStepsOnePositionPerNotch();
    void faultEndsAnArrowPress();
    void faultEndsAThumbDrag();
    void codeSettingRunsTheHandlerOnce();
    void presetFieldTexts_data();
    void presetFieldTexts();
    void curvesStandOnTheScreen();
    void faultKeepsWhatWasWritten();
    void overflowInTheVelocityDiagramKeepsTheDrawnPart();
    void faultTextsAndPeriods();
    void realMessageBox();
    void curvesSurviveARepaint();
    void hugeBarIsCutOffUnderTheLabels();
    void localeChangeRereadsTheSeparator();
};

void WindowTest::initTestCase() {
    prepareApplication();
}

// The column types must match the types fetched in controls(), since QFETCH looks a column up by
// name and checks its type.
void WindowTest::controls_data() {
    QTest::addColumn<QString>("parent");
    QTest::addColumn<QString>("className");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("fontPixels");
    QTest::addColumn<bool>("bold");
    QTest::addColumn<bool>("visible");

    // The name does double duty: it labels the row and is the object name by which controls()
    // finds the widget. A font size of 0 marks a control whose font is not compared; its bold
    // value is then ignored too.
    const auto row = [](const char* name, const char* parent, const char* cls, QRect geometry,
                        const char* text, int px, bool bold, bool visible = true) {
        QTest::newRow(name) << QString::fromLatin1(parent) << QString::fromLatin1(cls) << geometry
                            << QString::fromUtf8(text) << px << bold << visible;
    };
    // Geometries are relative to the parent named in the row, not to the window. The charts and
    // the curve surface share one rectangle, so which of them is seen depends on visibility and
    // stacking, the latter checked in creationAndKeyboardOrder().
    row("Image1", "Form1", "wb::PictureBox", {8, 8, 770, 520}, "", 0, false);
    row("PaintBox1", "Form1", "wb::PlotSurface", {8, 8, 770, 520}, "", 0, false);
    row("Image2", "Form1", "wb::PictureBox", {8, 8, 770, 520}, "", 0, false, false);
    row("Image3", "Form1", "wb::PictureBox", {8, 8, 770, 520}, "", 0, false, false);
    row("Image6", "Form1", "wb::PictureBox", {344, 229, 418, 134}, "", 0, false);
    row("Panel5", "Form1", "wb::BevelPanel", {592, 24, 169, 89}, "", 0, false);
    row("Panel1", "Form1", "wb::BevelPanel", {8, 536, 769, 217}, "", 0, false);
    row("Button1", "Panel1", "QPushButton", {664, 16, 89, 25}, "Start", 13, true);
    // The two trailing spaces count: texts are compared exactly, here and in the labels that end
    // in a space.
    row("Button3", "Panel1", "QPushButton", {664, 56, 89, 20}, "Beispiel: ISO  ", 11, true);
    row("Button4", "Panel1", "QPushButton", {664, 112, 89, 25}, "Löschen", 13, true);
    row("Button2", "Panel1", "QPushButton", {664, 176, 89, 25}, "Ende", 13, true);
    row("Button5", "Panel1", "QPushButton", {664, 144, 89, 25}, "INFO", 13, true);
    row("GroupBox1", "Panel1", "QGroupBox", {334, 8, 313, 201}, "Parameter des Galaxienhalos", 13, true);
    row("Label6", "GroupBox1", "QLabel", {16, 97, 198, 16}, "Anfangsdichte des Halos  (kg/m³)", 13, false);
    row("Label7", "GroupBox1", "QLabel", {16, 145, 177, 16}, "Skalenlänge des Halos  (kpc)", 13, false);
    row("RadioButton4", "GroupBox1", "QRadioButton", {16, 32, 281, 17},
        "Dichtefunktion einer isothermen Gaskugel", 13, false);
    row("RadioButton5", "GroupBox1", "QRadioButton", {16, 56, 273, 17},
        "Dichtefunktion nach  Navarro-Frenk-White", 13, false);
    row("ScrollBar3", "GroupBox1", "wb::FormScrollBar", {17, 120, 200, 9}, "", 0, false);
    row("ScrollBar4", "GroupBox1", "wb::FormScrollBar", {17, 168, 200, 9}, "", 0, false);
    row("Edit3", "GroupBox1", "QLineEdit", {232, 112, 65, 22}, "", 13, false);
    row("Edit4", "GroupBox1", "QLineEdit", {232, 158, 65, 22}, "", 13, false);
    row("GroupBox2", "Panel1", "QGroupBox", {8, 8, 313, 201}, "Parameter der Galaxienscheibe", 13, true);
    row("Label2", "GroupBox2", "QLabel", {16, 81, 252, 16}, "Anfangsflächendichte der Scheibe  (kg/m²)", 13,
        false);
    row("Label5", "GroupBox2", "QLabel", {16, 145, 188, 16}, "Skalenlänge der Scheibe  (kpc)", 13, false);
    row("Label1", "GroupBox2", "QLabel", {16, 49, 186, 16}, "Dicke der Scheibe:   d = 0,5 kpc", 13, false);
    row("ScrollBar1", "GroupBox2", "wb::FormScrollBar", {16, 112, 200, 9}, "", 0, false);
    row("Edit1", "GroupBox2", "QLineEdit", {232, 104, 65, 22}, "", 13, false);
    row("ScrollBar2", "GroupBox2", "wb::FormScrollBar", {16, 168, 200, 9}, "", 0, false);
    row("Edit2", "GroupBox2", "QLineEdit", {232, 160, 65, 22}, "", 13, false);
    row("Button6", "Panel1", "QPushButton", {664, 80, 89, 20}, "Beispiel: NFW", 11, true);
    row("Panel4", "Form1", "wb::BevelPanel", {784, 8, 241, 745}, "", 0, false);
    row("Image4", "Panel4", "wb::PictureBox", {1, 1, 239, 125}, "", 0, false);
    row("GroupBox3", "Panel4", "QGroupBox", {8, 136, 225, 113}, "Diagramme", 13, true);
    row("RadioButton1", "GroupBox3", "QRadioButton", {16, 32, 177, 17}, "Rotationsgeschwindigkeit", 13,
        false);
    row("RadioButton2", "GroupBox3", "QRadioButton", {16, 56, 137, 17}, "Dichtefunktionen", 13, false);
    row("RadioButton3", "GroupBox3", "QRadioButton", {16, 80, 161, 17}, "Massen (kumulativ)", 13, false);
    row("GroupBox4", "Panel4", "QGroupBox", {8, 256, 225, 457}, "Massenverteilung bei 30 kpc", 13, true);
    row("Shape1", "GroupBox4", "wb::BarShape", {120, 144, 89, 41}, "", 0, false);
    row("Shape2", "GroupBox4", "wb::BarShape", {16, 144, 89, 41}, "", 0, false);
    row("Label13", "GroupBox4", "QLabel", {30, 121, 58, 16}, "Scheibe", 13, true);
    row("Label12", "GroupBox4", "QLabel", {110, 121, 105, 16}, "Dunkle Materie", 13, true);
    row("Label4", "GroupBox4", "QLabel", {14, 369, 195, 16}, "Anteil an der Gesamtmasse ", 13, true);
    row("Label15", "GroupBox4", "QLabel", {14, 393, 50, 16}, "Scheibe", 13, false);
    row("Label14", "GroupBox4", "QLabel", {14, 425, 90, 16}, "Dunkle Materie", 13, false);
    row("Label17", "GroupBox4", "QLabel", {150, 393, 14, 16}, "%", 13, true);
    row("Label16", "GroupBox4", "QLabel", {150, 425, 14, 16}, "%", 13, true);
    row("Edit7", "GroupBox4", "QLineEdit", {112, 390, 33, 22}, "", 13, true);
    row("Edit6", "GroupBox4", "QLineEdit", {112, 422, 33, 22}, "", 13, true);
    row("Panel3", "GroupBox4", "wb::BevelPanel", {8, 24, 209, 89}, "", 0, false);
    row("Label10", "Panel3", "QLabel", {14, 9, 155, 16}, "Milliarden Sonnenmassen", 13, false);
    row("Label8", "Panel3", "QLabel", {14, 33, 53, 16}, "Scheibe ", 13, false);
    row("Label9", "Panel3", "QLabel", {14, 57, 90, 16}, "Dunkle Materie", 13, false);
    row("Edit5", "Panel3", "QLineEdit", {112, 30, 49, 22}, "", 13, true);
    row("Edit8", "Panel3", "QLineEdit", {112, 59, 49, 22}, "", 13, true);
    // Hidden at the start, unlike its children below. The visible column tells whether a control
    // itself is hidden, so Image7 and Button7 stay true although nobody sees them while this panel
    // is hidden.
    row("Panel2", "Form1", "wb::BevelPanel", {8, 8, 1017, 745}, "", 0, false, false);
    row("Image7", "Panel2", "wb::PictureBox", {0, 24, 1017, 680}, "", 0, false);
    row("Button7", "Panel2", "QPushButton", {400, 712, 217, 25}, "Zurück", 11, true);
    // Added to the design: the presentation view's button under the right panel.
    row("Button24", "Form1", "QPushButton", {784, 761, 241, 25}, "Vorführen", 13, true);
}

void WindowTest::controls() {
    QFETCH(QString, parent);
    QFETCH(QString, className);
    QFETCH(QRect, geometry);
    QFETCH(QString, text);
    QFETCH(int, fontPixels);
    QFETCH(bool, bold);
    QFETCH(bool, visible);

    Window window;
    // The tag of the current row is the object name. The search is recursive, so the parent has to
    // be compared separately.
    auto* control = window->findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(control);
    QCOMPARE(control->parentWidget()->objectName(), parent);
    QCOMPARE(QString::fromLatin1(control->metaObject()->className()), className);
    QCOMPARE(control->geometry(), geometry);
    // isHidden() looks at the control's own flag. isVisible() would also be false for the children
    // of a hidden parent and would contradict the rows of Panel2's children.
    QCOMPARE(control->isHidden(), !visible);
    // Stays empty for a control that is none of the four kinds below, which matches the empty text
    // in its row; a null and an empty QString compare equal.
    QString shown;
    // Covers the radio buttons as well as the push buttons, since both derive from
    // QAbstractButton.
    if (auto* b = qobject_cast<QAbstractButton*>(control)) shown = b->text();
    if (auto* l = qobject_cast<QLabel*>(control)) shown = l->text();
    if (auto* g = qobject_cast<QGroupBox*>(control)) shown = g->title();
    if (auto* e = qobject_cast<QLineEdit*>(control)) shown = e->text();
    QCOMPARE(shown, text);
    if (fontPixels > 0) {
        QCOMPARE(control->font().pixelSize(), fontPixels);
        QCOMPARE(control->font().bold(), bold);
        // QFontInfo reports the font really in use, not the one asked for, so a silent
        // substitution by another family fails here.
        QCOMPARE(QFontInfo(control->font()).family(), QStringLiteral("Liberation Sans"));
    }
}

void WindowTest::sliderSettings() {
    Window window;
    // Range and starting position of each slider. Other tests build on these starts:
    // keyStepsRunAnUpdate() expects 121 after one step from 120, and ScrollBar3 begins at its
    // minimum, where the halo density reads 0,00E+00.
    const struct {
        QScrollBar* bar;
        int minimum, maximum, position;
    } sliders[] = {{window->ScrollBar1, 1, 200, 120},
                   {window->ScrollBar2, -240, 600, 34},
                   {window->ScrollBar3, -1000, 2000, -1000},
                   {window->ScrollBar4, -600, 2500, -245}};
    for (const auto& s : sliders) {
        QCOMPARE(s.bar->minimum(), s.minimum);
        QCOMPARE(s.bar->maximum(), s.maximum);
        QCOMPARE(s.bar->value(), s.position);
        QCOMPARE(s.bar->singleStep(), 1);
        QCOMPARE(s.bar->pageStep(), 10);
        QCOMPARE(s.bar->orientation(), Qt::Horizontal);
        // creationAndKeyboardOrder() counts as a tab stop only what has this policy; a slider
        // without it would drop out of the order expected there.
        QVERIFY(s.bar->focusPolicy() & Qt::TabFocus);
    }
    // The four fields beside the sliders only show values; the four of the mass distribution also
    // accept typing.
    for (QLineEdit* edit : {window->Edit1, window->Edit2, window->Edit3, window->Edit4})
        QVERIFY(edit->isReadOnly());
    for (QLineEdit* edit : {window->Edit5, window->Edit6, window->Edit7, window->Edit8})
        QVERIFY(!edit->isReadOnly());
    QVERIFY(window->RadioButton1->isChecked());
    QVERIFY(window->RadioButton4->isChecked());
    QCOMPARE(window->windowTitle(), QStringLiteral("Die Wirbelbahn der Galaxie NGC3198"));
    QCOMPARE(window->palette().color(QPalette::Window), QColor(41, 82, 84));
}

void WindowTest::creationAndKeyboardOrder() {
    Window window;
    // Later siblings lie over earlier ones: the labels over the bars, the
    // information panel over everything.
    const auto index = [](QWidget* w) { return w->parentWidget()->children().indexOf(w); };
    // The position among the parent's children is the stacking order, so these comparisons mean
    // something only between siblings. Each pair here shares a parent.
    QVERIFY(index(window->Label13) > index(window->Shape1));
    QVERIFY(index(window->Label4) > index(window->Shape2));
    // Being last puts the panel on top of its siblings, so it covers the whole form when shown. A
    // child added to the form after it would break this.
    QCOMPARE(window->children().last(), window->Panel2);
    QVERIFY(index(window->PaintBox1) > index(window->Image3)); // curves over every chart

    // The sequence is not the creation order of the controls: Button6, for instance, follows the
    // disk's fields although it belongs to the same panel as Button1.
    const QList<QWidget*> expected{
        window->Button1,      window->Button3,      window->Button4,      window->Button2,
        window->Button5,      window->RadioButton4, window->RadioButton5, window->ScrollBar3,
        window->ScrollBar4,   window->Edit3,        window->Edit4,        window->ScrollBar1,
        window->Edit1,        window->ScrollBar2,   window->Edit2,        window->Button6,
        window->RadioButton1, window->RadioButton2, window->RadioButton3, window->Edit7,
        window->Edit6,        window->Edit5,        window->Edit8,        window->Button7};
    // Walks Qt's focus chain past labels, panels and whatever else has no tab focus. The step
    // comes before the test, so the result is the next stop and not the starting widget.
    // Visibility plays no part, which is why Button7 in the hidden panel can be the last entry.
    const auto nextTabStop = [](QWidget* w) {
        do
            w = w->nextInFocusChain();
        while (!(w->focusPolicy() & Qt::TabFocus));
        return w;
    };
    // Compares neighbours, so 24 entries give 23 comparisons and the last entry needs no
    // successor.
    for (int i = 0; i + 1 < expected.size(); ++i)
        QCOMPARE(nextTabStop(expected[i]), expected[i + 1]);
}

void WindowTest::startsWithoutAnUpdate() {
    Window window;
    QCOMPARE(window->updateCount(), 0);
    // Eight empty strings: no field has a value before the first update.
    QCOMPARE(window.fields(), QStringList(8, QString()));
    QVERIFY(window->Image6->isVisible());
    QVERIFY(window->Panel5->isVisible());
    // The height from the design, the same for both bars; an update replaces it with one that
    // follows from the masses.
    QCOMPARE(window->Shape1->height(), 41);
    QCOMPARE(window->Shape2->height(), 41);
    QVERIFY(!window->PresetBusy);
}

// Each key goes through the bar's real key handling, so the test covers the path from the key
// through the changed value to the update and the fields.
void WindowTest::keyStepsRunAnUpdate() {
    Window window;
    window->ScrollBar1->setFocus();
    QTest::keyClick(window->ScrollBar1, Qt::Key_Right);
    QCOMPARE(window->ScrollBar1->value(), 121);
    QCOMPARE(window->updateCount(), 1);
    // The field shows a hundredth of the position: 121 becomes 1.21, written with the comma as
    // separator.
    QCOMPARE(window->Edit1->text(), QStringLiteral("1,21"));
    QCOMPARE(window->Edit3->text(), QStringLiteral("0,00E+00"));
    // With the halo density at zero the disk makes up the whole mass.
    QCOMPARE(window->Edit7->text(), QStringLiteral("100"));
    // The picture and the panel of the start, both visible before any update, go with the first
    // one.
    QVERIFY(!window->Image6->isVisible());
    QVERIFY(!window->Panel5->isVisible());
    QCOMPARE(window->Shape1->height(), 1); // no halo
    QVERIFY(window->Shape2->height() > 1);
    // The alpha byte is set on the colour before the comparison, because the pixel is read with
    // its alpha here.
    QCOMPARE(window.curvePixel(300, 487), Blue | 0xff000000u); // the empty halo's curve

    QTest::keyClick(window->ScrollBar1, Qt::Key_Left);
    QCOMPARE(window->ScrollBar1->value(), 120);
    QCOMPARE(window->updateCount(), 2);
    QCOMPARE(window->Edit1->text(), QStringLiteral("1,20"));
    // The keys of a scroll bar: Up and Left step down, PageDown pages up, End goes to the maximum.
    const struct {
        Qt::Key key;
        int position;
    } keys[] = {{Qt::Key_PageDown, 130}, {Qt::Key_PageUp, 120}, {Qt::Key_Down, 121},
                {Qt::Key_Up, 120},       {Qt::Key_End, 200},    {Qt::Key_Home, 1}};
    // The rows form a chain, each starting where the one before ended: 120, 130, 120, 121, 120,
    // 200, 1. Reordering them changes the expected positions.
    for (const auto& k : keys) {
        // Taken anew before each key, so that every key must add exactly one update, the long
        // jumps of End and Home included.
        const int updates = window->updateCount();
        QTest::keyClick(window->ScrollBar1, k.key);
        QCOMPARE(window->ScrollBar1->value(), k.position);
        QCOMPARE(window->updateCount(), updates + 1);
    }
}

void WindowTest::pageClicksAndDragsRunOneUpdatePerPosition() {
    Window window;
    QScrollBar* bar = window->ScrollBar3;
    // A click on the track right of the thumb pages by 10.
    const QPoint thumb = thumbCentre(bar);
    // The bar is 200 wide, so the click falls at x = 180. The thumb stands at the far left because
    // the value is the minimum, and the click therefore hits the track to its right.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(bar->width() - 20, thumb.y()));
    QCOMPARE(bar->value(), -990);
    QCOMPARE(window->updateCount(), 1);
    // One page above the minimum the density is no longer zero, which shows that the update used
    // the new position.
    QCOMPARE(window->Edit3->text(), QStringLiteral("1,01E-23"));

    // Dragging the thumb: one update for every new position, none on release.
    QScrollBar* disk = window->ScrollBar1;
    // Taken before the press. All moves are offsets from it, so the thumb stays gripped at the
    // same spot.
    const QPoint start = thumbCentre(disk);
    QTest::mousePress(disk, Qt::LeftButton, {}, start);
    int updates = window->updateCount();
    int last = disk->value();
    for (int dx = 1; dx <= 12; ++dx) {
        QTest::mouseMove(disk, start + QPoint(dx, 0));
        // A move of one pixel need not change the value, nor change it by just one. The expected
        // count therefore grows only when the value differs from the last one seen, and by one
        // however far it jumped.
        if (disk->value() != last) {
            ++updates;
            last = disk->value();
        }
        QCOMPARE(window->updateCount(), updates);
        // Runs the expected text through the form's own number display, so this checks that the
        // field belongs to the current position; the literal texts in the other tests check the
        // format.
        QCOMPARE(window->Edit1->text(), window->numberDisplay().fixed(last / 100.0L, 3, 2).c_str());
    }
    // Makes sure the drag moved the thumb at all; otherwise the comparisons in the loop would hold
    // without showing anything.
    QVERIFY(last > 120);
    // Released where the last move ended, so the release brings no new position and must not run
    // an update.
    QTest::mouseRelease(disk, Qt::LeftButton, {}, start + QPoint(12, 0));
    QCOMPARE(window->updateCount(), updates);
}

void WindowTest::wheelStepsOnePositionPerNotch() {
    Window window;
    QScrollBar* bar = window->ScrollBar1;
    // The rows build on one another from 120. A negative delta steps up, and 120 units make one
    // notch. The two halves of 60 test the remainder: the first leaves the bar at 122, the second
    // completes the notch and reaches 121.
    const struct {
        int delta, position;
    } notches[] = {{-120, 121}, {-240, 123}, {120, 122}, {60, 122}, {60, 121}};
    for (const auto& notch : notches) {
        QWheelEvent wheel(QPointF(100, 4), bar->mapToGlobal(QPointF(100, 4)), {}, QPoint(0, notch.delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(bar, &wheel);
        QCOMPARE(bar->value(), notch.position);
    }
    // The notches give 1 + 2 + 1 + 0 + 1 updates: the double notch passes through 122 and updates
    // there too, and the first half notch updates nothing.
    QCOMPARE(window->updateCount(), 5); // one per position reached
}

void WindowTest::faultEndsAnArrowPress() {
    Window window;
    placeSliders(window.form.get(), {143, -197, -380, 180});
    QScrollBar* bar = window->ScrollBar2;
    // -198 overflows in the velocity diagram. Holding the button down would
    // repeat the step, but the fault's message box takes the release away.
    QTest::mousePress(bar, Qt::LeftButton, {}, partCentre(bar, QStyle::SC_ScrollBarSubLine));
    QCOMPARE(bar->value(), -198);
    QCOMPARE(window.faults.size(), 1);
    // Still held, the button would repeat the step if the fault had not ended the press; the value
    // would then move on from -198.
    QTest::qWait(800); // past the repeat delay
    QCOMPARE(bar->value(), -198);
    QCOMPARE(window.faults.size(), 1);
    // Ends the press begun above, so that Qt's simulated mouse is not left with a button down.
    QTest::mouseRelease(bar, Qt::LeftButton, {}, partCentre(bar, QStyle::SC_ScrollBarSubLine));
}

void WindowTest::faultEndsAThumbDrag() {
    Window window;
    placeSliders(window.form.get(), {143, -185, -380, 180});
    QScrollBar* bar = window->ScrollBar2;
    const QPoint start = thumbCentre(bar);
    QTest::mousePress(bar, Qt::LeftButton, {}, start);
    int dx = 0;
    // Drags left pixel by pixel until a position brings a fault. The limit of 30 pixels ends the
    // loop if none comes, and the count after it then fails.
    while (window.faults.isEmpty() && dx > -30)
        QTest::mouseMove(bar, start + QPoint(--dx, 0));
    QCOMPARE(window.faults.size(), 1);
    // The fault must also end the bar's pressed state, or later moves would go on dragging the
    // thumb.
    QVERIFY(!bar->isSliderDown());
    // The thumb no longer follows the mouse.
    const int stopped = bar->value();
    // Five pixels further on with no release sent: only the ended drag can keep the value where it
    // is.
    QTest::mouseMove(bar, start + QPoint(dx - 5, 0));
    QCOMPARE(bar->value(), stopped);
    QCOMPARE(window.faults.size(), 1);
}

// Setting a slider from code runs the same update as a user's step, with two differences tested
// here: PresetBusy holds the update back, and a fault is thrown to the caller instead of being
// reported.
void WindowTest::codeSettingRunsTheHandlerOnce() {
    Window window;
    window->setSliderPosition(window->ScrollBar2, 44);
    QCOMPARE(window->updateCount(), 1);
    window->setSliderPosition(window->ScrollBar2, 44); // unchanged: no event
    QCOMPARE(window->updateCount(), 1);
    // While this is set the slider still moves, but the count stays at 1. It is cleared again
    // before the next check, which needs the handler to run.
    window->PresetBusy = true;
    window->setSliderPosition(window->ScrollBar2, 45);
    QCOMPARE(window->updateCount(), 1);
    window->PresetBusy = false;
    // A fault in the handler reaches the code that set the slider.
    QVERIFY_THROWS_EXCEPTION(wb::ModelFault, window->setSliderPosition(window->ScrollBar2, -200));
    // The slider keeps the new position although its handler threw; nothing sets it back.
    QCOMPARE(window->ScrollBar2->value(), -200);
    // The caller got the exception, so nothing may have been recorded as shown to the user as
    // well.
    QVERIFY(window.faults.isEmpty());
}

void WindowTest::presetFieldTexts_data() {
    QTest::addColumn<Positions>("positions");
    QTest::addColumn<bool>("isothermal");
    // Edit8 comes before Edit6 and Edit7: first the two masses, disk then halo, and after them the
    // two shares, halo then disk. In the row "iso" the masses 32.1 and 122.0 add up to 154.1,
    // which makes the halo 79 % and the disk 21 %.
    QTest::addColumn<QStringList>("fields"); // Edit1-5, Edit8, Edit6, Edit7
    QTest::newRow("start") << Positions{143, 44, -1000, 180} << true
                           << QStringList{"1,43", "2,68", "0,00E+00", "7,21", "32,1", "0,0", "0", "100"};
    QTest::newRow("iso") << Positions{143, 44, -380, 180} << true
                         << QStringList{"1,43", "2,68", "6,26E-22", "7,21", "32,1", "122,0", "79", "21"};
    QTest::newRow("nfw") << Positions{115, 42, -830, 1950} << false
                         << QStringList{"1,15", "2,66", "1,72E-22", "25,97", "25,3", "129,0", "84", "16"};
    // A disk mass slightly below zero is shown with its sign, and its share still reads 100 since
    // there is no halo.
    QTest::newRow("negative disk") << Positions{1, -100, -1000, -245} << true
                                   << QStringList{"0,01", "1,10", "0,00E+00", "2,70",
                                                  "-0,1", "0,0",  "0",        "100"};
    // A halo mass this large changes the field to the exponent form, 3,37E3, where the rows above
    // show one decimal.
    QTest::newRow("heavy halo") << Positions{143, 44, 2000, 2500} << true
                                << QStringList{"1,43", "2,68",   "3,03E-21", "31,80",
                                               "32,1", "3,37E3", "99",       "1"};
}

void WindowTest::presetFieldTexts() {
    QFETCH(Positions, positions);
    QFETCH(bool, isothermal);
    QFETCH(QStringList, fields);
    Window window;
    placeSliders(window.form.get(), positions);
    (isothermal ? window->RadioButton4 : window->RadioButton5)->click();
    // Called outright because the click on the law may change nothing: RadioButton4 is already
    // checked at the start.
    window->RunUpdate();
    QCOMPARE(window.fields(), fields);
    QVERIFY(window.faults.isEmpty());
}

void WindowTest::curvesStandOnTheScreen() {
    Window window;
    placeSliders(window.form.get(), {143, 44, -380, 180});
    window->RunUpdate();
    // One picture serves all three checks. They lie in the same column, 525, at three heights, one
    // for each curve colour.
    const QImage shot = window.screen();
    QCOMPARE(window.screenPixel(shot, 525, 325), Red);
    QCOMPARE(window.screenPixel(shot, 525, 171), Blue);
    QCOMPARE(window.screenPixel(shot, 525, 132), Black);
    QCOMPARE(window->Shape1->height(), 148);
    QCOMPARE(window->Shape2->height(), 40);
}

void WindowTest::faultKeepsWhatWasWritten() {
    Window window;
    placeSliders(window.form.get(), {143, 44, -380, 180});
    window->RunUpdate();
    const QStringList before = window.fields();
    // copy() gives the baseline pixels of its own, apart from the canvas that the next updates
    // draw on.
    const QImage curves = window->PaintBox1->canvas().image().copy();

    // Each position fails in its own way, next to or at the zero of the disk's scale. The last
    // text stops before the line number, so that edits to bessel.cpp do not break the test.
    const struct {
        int position;
        QString edit2, text;
    } cases[] = {{-200, "0,00", "Gleitkommadivision durch Null."},
                 {-201, "-0,01", "Gleitkommaüberlauf."},
                 {-199, "0,01", "Gleitkommaüberlauf."},
                 {-202, "-0,02", "Domain error in BesselK0: x<=0 (bessel.cpp, Zeile "}};
    for (const auto& c : cases) {
        window.faults.clear();
        {
            // Places the slider one above the faulty position without an update. That neighbour
            // can be faulty itself, as -200 is for the case -201, and would add a fault of its
            // own. The blocker must be gone before the key press, whose update has to run; hence
            // the inner block.
            const QSignalBlocker blocker(window->ScrollBar2);
            window->ScrollBar2->setValue(c.position + 1);
        }
        window->ScrollBar2->setFocus();
        QTest::keyClick(window->ScrollBar2, Qt::Key_Left); // a real step onto the faulty position
        QCOMPARE(window->ScrollBar2->value(), c.position);
        QCOMPARE(window.faults.size(), 1);
        QVERIFY2(window.faults[0].text.startsWith(c.text), qPrintable(window.faults[0].text));
        QCOMPARE(window.faults[0].title, applicationTitle(QCoreApplication::applicationFilePath()));
        // Edit2 is written before the calculation fails, so it alone shows the new position. The
        // other fields and the curves stay those of the last good update.
        QStringList expected = before;
        expected[1] = c.edit2;
        QCOMPARE(window.fields(), expected);
        QCOMPARE(window->PaintBox1->canvas().image(), curves);
    }
    // After the loop the list holds the fault of the last case only, the one whose text ends in a
    // line number and a bracket.
    QVERIFY(window.faults[0].text.endsWith(QLatin1Char(')')));

    // Both halo laws divide by zero at a zero halo scale, even without halo.
    for (QRadioButton* law : {window->RadioButton5, window->RadioButton4}) {
        // -499 is one step above the zero halo scale; the key press below reaches it, and Edit4
        // then reads 0,00.
        placeSliders(window.form.get(), {143, 44, -1000, -499});
        law->click();
        // Emptied after the law's click, so that the one fault counted below comes from the key
        // press.
        window.faults.clear();
        window->ScrollBar4->setFocus();
        QTest::keyClick(window->ScrollBar4, Qt::Key_Left);
        QCOMPARE(window.faults.size(), 1);
        QCOMPARE(window.faults[0].text, QStringLiteral("Gleitkommadivision durch Null."));
        QCOMPARE(window->Edit4->text(), QStringLiteral("0,00"));
    }
}

void WindowTest::overflowInTheVelocityDiagramKeepsTheDrawnPart() {
    Window window;
    // -197 is the last position that computes without a fault on the way down; the first update
    // proves it, and the next step overflows.
    placeSliders(window.form.get(), {143, -197, -380, 180});
    window->RunUpdate();
    QVERIFY(window.faults.isEmpty());
    window->ScrollBar2->setFocus();
    QTest::keyClick(window->ScrollBar2, Qt::Key_Left);
    QCOMPARE(window.faults.size(), 1);
    QCOMPARE(window.faults[0].text, QStringLiteral("Gleitkommaüberlauf."));
    QCOMPARE(window->Edit2->text(), QStringLiteral("0,02"));
    QCOMPARE(window->Edit6->text().isEmpty(), false);
    const QImage shot = window.screen();
    // The red curve must reach column 547 and stop there. One red pixel anywhere in that column is
    // enough, whereas column 548 may hold none. Column 300 without blue shows that the overflow
    // came before the blue curve was drawn.
    bool redAt547 = false;
    for (int y = 0; y < 520; ++y) {
        redAt547 |= window.screenPixel(shot, 547, y) == Red;
        QVERIFY(window.screenPixel(shot, 548, y) != Red);
        QVERIFY(window.screenPixel(shot, 300, y) != Blue);
    }
    QVERIFY(redAt547);
}

void WindowTest::faultTextsAndPeriods() {
    // A period is added or not according to the last character. Letters, digits and the question
    // mark get one; a period, a comma and a closing bracket do not, and an empty text stays empty.
    // The bracket matters for the domain errors, which end in one.
    const struct {
        const char* text;
        const char* shown;
    } messages[] = {
        {"Gleitkommaüberlauf", "Gleitkommaüberlauf."},
        {"Domain error in K1 (bessel.cpp, Zeile 12)", "Domain error in K1 (bessel.cpp, Zeile 12)"},
        {"Fertig.", "Fertig."},
        {"Warum?", "Warum?."},
        {"Wert 7", "Wert 7."},
        {"Liste,", "Liste,"},
        {"", ""}};
    for (const auto& m : messages)
        QCOMPARE(messageWithPeriod(QString::fromUtf8(m.text)), QString::fromUtf8(m.shown));

    // The title is the file name up to its first dot, with a capital first letter and the rest in
    // small letters: /tmp/wirbel.bahn.exe gives "wirbel" and then "Wirbel".
    const struct {
        const char* path;
        const char* title;
    } programs[] = {{"/usr/local/bin/wirbelbahn", "Wirbelbahn"},
                    {"/opt/WIRBELBAHN.EXE", "Wirbelbahn"},
                    {"/tmp/wirbel.bahn.exe", "Wirbel"},
                    {"test_window", "Test_window"}};
    for (const auto& p : programs)
        QCOMPARE(applicationTitle(QString::fromUtf8(p.path)), QString::fromUtf8(p.title));
}

// Uses the form directly instead of the fixture that collects faults, so the real message box
// comes up.
void WindowTest::realMessageBox() {
    TForm1 form;
    // Fixes the comma, so the expected texts do not depend on the system's locale.
    form.numberDisplay().setSeparator(",");
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    placeSliders(&form, {143, -199, -1000, -245});

    // Closes each box as it comes up, as a user pressing Enter would.
    struct Box {
        QString title, text;
        QMessageBox::Icon icon;
        QMessageBox::StandardButtons buttons;
    };
    QList<Box> boxes;
    QTimer closer;
    // The box is modal and holds up the key press that caused it. Only a timer, served by the
    // box's own event loop, can read and close it; without one the test would hang at the first
    // fault.
    QObject::connect(&closer, &QTimer::timeout, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            boxes << Box{box->windowTitle(), box->text(), box->icon(), box->standardButtons()};
            QTest::keyClick(box, Qt::Key_Enter);
        }
    });
    closer.start(10);
    form.ScrollBar2->setFocus();
    QTest::keyClick(form.ScrollBar2, Qt::Key_Right); // -198: the budget still computes
    QCOMPARE(form.Edit2->text(), QStringLiteral("0,02"));
    // The first box belongs to the step to -198, so this one is the second and the step to -200
    // the third. The indices in the checks below rest on that order.
    QTest::keyClick(form.ScrollBar2, Qt::Key_Left); // -199: overflow
    QTest::keyClick(form.ScrollBar2, Qt::Key_Left); // -200: the loop went on after OK
    closer.stop();

    QCOMPARE(boxes.size(), 3); // the velocity diagram of -198 overflows too
    QCOMPARE(boxes[1].text, QStringLiteral("Gleitkommaüberlauf."));
    QCOMPARE(boxes[2].text, QStringLiteral("Gleitkommadivision durch Null."));
    for (const Box& box : boxes) {
        // The expected title is worked out from the path of the running test program, since that
        // is what the form sees here too.
        QCOMPARE(box.title, applicationTitle(QCoreApplication::applicationFilePath()));
        QCOMPARE(box.icon, QMessageBox::Critical);
        QCOMPARE(box.buttons, QMessageBox::StandardButtons(QMessageBox::Ok));
    }
    QCOMPARE(form.Edit2->text(), QStringLiteral("0,00"));
}

void WindowTest::curvesSurviveARepaint() {
    Window window;
    placeSliders(window.form.get(), {143, 44, -380, 180});
    window->RunUpdate();
    window->Panel2->show(); // lies over the chart, then goes
    // Lets the panel be painted before it is hidden. Without this, show and hide could cancel out
    // and the chart would not be covered at all.
    QApplication::processEvents();
    window->Panel2->hide();
    QApplication::processEvents();
    // The same point that is black in curvesStandOnTheScreen(), with no update in between: the
    // curve has to come back from what the form kept.
    QCOMPARE(window.screenPixel(window.screen(), 525, 132), Black);
}

void WindowTest::hugeBarIsCutOffUnderTheLabels() {
    Window window;
    placeSliders(window.form.get(), {143, 44, 2000, 2500});
    window->RunUpdate();
    // The full height the mass asks for, nearly nine times that of the group box, whose picture
    // below keeps its 457 pixels.
    QCOMPARE(window->Shape1->barHeight(), 4040LL);
    const QImage group = window->GroupBox4->grab().toImage();
    QCOMPARE(group.height(), 457);
    // Fields and labels of the group stay visible over the bar.
    QVERIFY(window->Edit6->geometry().intersects(window->Shape1->geometry()));
    // Relative to the group box, as are the pixels of its picture, so the geometry can be used as
    // pixel positions directly.
    const QRect edit = window->Edit6->geometry();
    // Taken near the field's right edge, inside its frame; a bar drawn above the field would make
    // it black.
    QCOMPARE(group.pixel(edit.right() - 3, edit.center().y()), qRgb(255, 255, 255));
    // The white "%" of Label16 stands on the black bar.
    const QRect percent = window->Label16->geometry();
    // With the label wholly inside the bar, the black counted below can only be the bar showing
    // through behind the sign.
    QVERIFY(window->Shape1->geometry().contains(percent));
    int white = 0, black = 0;
    for (int y = percent.top(); y <= percent.bottom(); ++y)
        for (int x = percent.left(); x <= percent.right(); ++x) {
            // A grey above 200 also accepts the softened edges of the letter, while black must
            // match exactly. The label has 14 x 16 = 224 pixels, so the limits of 5 and 50 leave
            // room for differences in how the sign is drawn.
            white += qGray(group.pixel(x, y)) > 200;
            black += group.pixel(x, y) == qRgb(0, 0, 0);
        }
    QVERIFY(white > 5 && black > 50);
}

void WindowTest::localeChangeRereadsTheSeparator() {
    Window window;
    // A sign that does not serve as a decimal separator: the check below can pass only if the
    // event really replaced it.
    window->numberDisplay().setSeparator("#");
    QEvent change(QEvent::LocaleChange);
    // Delivered at once, so the separator can be read straight afterwards without running the
    // event loop.
    QApplication::sendEvent(window.form.get(), &change);
    QCOMPARE(QString::fromStdString(window->numberDisplay().separator()),
             QLocale::system().decimalPoint().left(1));
}

// Supplies main() with a QApplication, which the widgets need before the first of them is built.
QTEST_MAIN(WindowTest)
#include "test_window.moc"
