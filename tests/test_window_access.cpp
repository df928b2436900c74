// SPDX-License-Identifier: GPL-2.0-or-later
// Keyboard and screen reader: what the controls are called and report, the
// keyboard's focus ring, and the information page's hold on the input.
#include "export/diagramexport.h"
#include "screen/focusoutline.h"
#include "windowfixture.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QHelpEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QProcess>
#include <QProcessEnvironment>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QToolTip>

#include <cstdio>

using namespace wb;
using namespace wb::testing;

namespace {

// Qt makes the interface on the first query, then caches and owns it, so nothing here deletes one.
// The tests use the result without a null check, so pass a control that exists.
QAccessibleInterface* accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

// Walks the tree depth first and puts a parent before its children. The starting node must not be
// null, since its child count is read at once; null children further down are skipped.
void collect(QAccessibleInterface* node, QList<QAccessibleInterface*>& nodes) {
    nodes << node;
    for (int i = 0; i < node->childCount(); ++i)
        if (QAccessibleInterface* child = node->child(i)) collect(child, nodes);
}

// A shown window that has the keyboard.
struct ActiveWindow : Window {
    // Qt reports a focus widget only while one of its windows is active, and type() depends on
    // that, so the constructor waits for the activation. A failed QVERIFY leaves just the
    // constructor: the failure is recorded, but the test body may still run.
    ActiveWindow() {
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
};

// Keys as a user types them: to whatever has the focus.
void type(const QString& step) {
    // Shift+Tab has its own key code in Qt, Key_Backtab, which comes together with the Shift
    // modifier. The names are the words used as steps in the data rows, so a new step needs an
    // entry here.
    static const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{"Tab", Qt::Key_Tab, Qt::NoModifier},       {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier},
                {"Space", Qt::Key_Space, Qt::NoModifier},   {"End", Qt::Key_End, Qt::NoModifier},
                {"Escape", Qt::Key_Escape, Qt::NoModifier}, {"Left", Qt::Key_Left, Qt::NoModifier}};
    for (const auto& k : keys)
        if (step == QString::fromUtf8(k.name)) {
            // The focus is looked up afresh for each key, so after a Tab the next key goes to the
            // control that Tab reached. The check below leaves type() alone, not the test that
            // called it.
            QWidget* focus = QApplication::focusWidget();
            QVERIFY2(focus, qPrintable(step));
            QTest::keyClick(focus, k.key, k.modifiers);
            return;
        }
    // A misspelt step fails the test instead of being passed over in silence.
    QFAIL(qPrintable(QStringLiteral("unknown key ") + step));
}

// Tells from the drawn pixels, not from the window's own record, whether the ring is there. grab()
// renders the parent with its children and geometry() is in the parent's coordinates, so the two
// agree at a device pixel ratio of 1. The control needs a parent and must not touch its left edge:
// at x = 0 the pixel asked for would be in column -1, outside the picture.
bool ringAt(QWidget* control) {
    // The pixel just left of the control's middle, in its parent.
    const QImage shot = control->parentWidget()->grab().toImage();
    const QRect at = control->geometry();
    return shot.pixel(at.left() - 1, at.center().y()) == FocusOutline::Color;
}

} // namespace

// QtTest runs the private slots in the order of their declaration, which is why moving a slot can
// matter. The tests that need a window in this process build their own, so slider positions and
// focus don't carry over from one to the next; the accessibility state and the tool tip belong to
// the whole application and are put back by the tests that change them.
class AccessTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest calls this by its name once, before the first test and before any data function.
    void initTestCase() { prepareApplication(); }
    // First: it needs a process in which no window has been made yet.
    void slidersSpeakTheirValueWithAScreenReaderFromTheStart();
    void slidersSpeakTheirValueInAFreshProcess();
    void everyTabStopHasAUniqueName();
    // QtTest pairs a test with its table through the suffix _data. If just one of the two is
    // renamed, the test runs without its rows.
    void namesAreTheLabelsBeside_data();
    void namesAreTheLabelsBeside();
    void slidersReportTheirFieldsValue();
    void valueFollowsEveryStep();
    void diagramDescriptionFollowsTheUpdates();
    void picturesAreReadInWords_data();
    void picturesAreReadInWords();
    void verdictIsRead();
    void residualStripSaysWhatItShows();
    void mapSaysWhatItShows();
    void focusRingShowsOnlyForTheKeyboard();
    void informationPageKeepsTheKeyboard_data();
    void informationPageKeepsTheKeyboard();
    void escapeGoesBackAsTheButtonDoes();
    void nothingBesideThePageTakesInput();
    void nothingBehindAMessageBoxActs_data();
    void nothingBehindAMessageBoxActs();
    void everyControlHasAToolTip();
    void slidersToolTipsGiveRangeAndUnit_data();
    void slidersToolTipsGiveRangeAndUnit();
    void toolTipShowsOnRequest();
};

// With a screen reader that runs before the window exists. (This process has
// the interfaces from its preparation already; the fresh process below has
// only what the window installs.)
void AccessTest::slidersSpeakTheirValueWithAScreenReaderFromTheStart() {
    // A screen reader that runs before the window exists.
    QAccessible::setActive(true);
    // The guard also runs when a QCOMPARE below returns early, so a failure here doesn't leave
    // accessibility switched on for the tests that follow.
    const auto inactive = qScopeGuard([] { QAccessible::setActive(false); });
    Window window;
    QTest::mouseClick(window->Button3, Qt::LeftButton); // "Beispiel: ISO"
    QCOMPARE(accessible(window->ScrollBar1)->text(QAccessible::Value), QStringLiteral("1,43 kg/m²"));
    QCOMPARE(accessible(window->ScrollBar3)->text(QAccessible::Value), QStringLiteral("6,26E-22 kg/m³"));
    // The text and the number differ on purpose: the text is the quantity with its unit, the
    // number the slider's raw position. For this slider the example gives 7,21 kpc at position
    // 180.
    QCOMPARE(accessible(window->ScrollBar4)->valueInterface()->currentValue().toInt(), 180);
}

// Collects the tab stops in two independent ways, through the accessibility tree and through the
// widget tree, and demands the same set from both. A control that can be reached by Tab but is
// missing from what a screen reader walks through shows up as a difference.
void AccessTest::everyTabStopHasAUniqueName() {
    Window window;
    // The panel is switched directly, not through its button, so just its visibility differs
    // between the rounds. Both rounds must find the same stops, whether the page is hidden or
    // shown.
    for (bool page : {false, true}) {
        window->Panel2->setVisible(page);
        QList<QAccessibleInterface*> nodes;
        collect(accessible(window.form.get()), nodes);
        QSet<QWidget*> reached;
        QSet<QString> names;
        for (QAccessibleInterface* node : nodes) {
            // An interface need not stand for a widget, and object() may be null; the cast then
            // gives null and the node is skipped. TabFocus is a single bit that StrongFocus and
            // WheelFocus contain too, hence the test with & and not with ==.
            auto* widget = qobject_cast<QWidget*>(node->object());
            if (!widget || !(widget->focusPolicy() & Qt::TabFocus)) continue;
            reached << widget;
            const QString name = node->text(QAccessible::Name);
            QVERIFY2(!name.trimmed().isEmpty(), qPrintable(widget->objectName()));
            // A slider and its field share the label; the role tells them apart.
            const QString key = QString::number(node->role()) + QLatin1Char('/') + name;
            // For example, ScrollBar3 and Edit3 are both called "Anfangsdichte des Halos (kg/m³)".
            // Their role numbers differ, so they make two keys, while two sliders of that name
            // would collide here.
            QVERIFY2(!names.contains(key), qPrintable(widget->objectName() + QStringLiteral(": ") + name));
            names << key;
            // What is spoken must be what is written on the button. For radio buttons simplified()
            // also turns line breaks and runs of spaces inside the text into single spaces.
            if (auto* button = qobject_cast<QPushButton*>(widget)) QCOMPARE(name, button->text().trimmed());
            if (auto* radio = qobject_cast<QRadioButton*>(widget)) QCOMPARE(name, radio->text().simplified());
        }
        // findChildren searches all levels and includes hidden widgets, so this set doesn't depend
        // on the panel's state. A new control that takes Tab changes the count below, which has to
        // be raised with it.
        QSet<QWidget*> stops;
        for (QWidget* widget : window->findChildren<QWidget*>())
            if (widget->focusPolicy() & Qt::TabFocus) stops << widget;
        // With the fit panel, "Kurve festhalten", the information page's second button, the task sheet
        // (its result button, the list of the open step's conditions and the three buttons of the
        // lesson's end), Burkert's law, the gas box, the gas's two budget fields and "Vorführen".
        QCOMPARE(stops.size(), 63);
        QCOMPARE(reached, stops);
    }
}

void AccessTest::namesAreTheLabelsBeside_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
    // The control's object name becomes the row's tag, and the test finds the widget by that tag.
    // The role travels as an int, matching the column's type, and is compared as one.
    const auto row = [](const char* control, const char* name, QAccessible::Role role) {
        QTest::newRow(control) << QString::fromUtf8(name) << int(role);
    };
    row("ScrollBar3", "Anfangsdichte des Halos (kg/m³)", QAccessible::Slider);
    row("Edit3", "Anfangsdichte des Halos (kg/m³)", QAccessible::EditableText);
    row("ScrollBar4", "Skalenlänge des Halos (kpc)", QAccessible::Slider);
    row("Edit4", "Skalenlänge des Halos (kpc)", QAccessible::EditableText);
    row("ScrollBar1", "Anfangsflächendichte der Scheibe (kg/m²)", QAccessible::Slider);
    row("ScrollBar2", "Skalenlänge der Scheibe (kpc)", QAccessible::Slider);
    row("Edit5", "Scheibe, Milliarden Sonnenmassen", QAccessible::EditableText);
    row("Edit8", "Dunkle Materie, Milliarden Sonnenmassen", QAccessible::EditableText);
    row("Button3", "Beispiel: ISO", QAccessible::Button);
    row("RadioButton5", "Dichtefunktion nach Navarro-Frenk-White", QAccessible::RadioButton);
    row("Button7", "Zurück", QAccessible::Button);
}

void AccessTest::namesAreTheLabelsBeside() {
    QFETCH(QString, name);
    QFETCH(int, role);
    Window window;
    // A renamed control makes findChild return null, which the next line reports before anything
    // is read from it.
    auto* control = window->findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(control);
    QCOMPARE(accessible(control)->text(QAccessible::Name), name);
    QCOMPARE(int(accessible(control)->role()), role);
}

void AccessTest::slidersReportTheirFieldsValue() {
    Window window;
    // No model yet: no value, and in particular not the raw position.
    QCOMPARE(accessible(window->ScrollBar3)->text(QAccessible::Value), QString());

    QTest::mouseClick(window->Button3, Qt::LeftButton); // "Beispiel: ISO"
    // Each row holds both faces of one slider after the example: the spoken text and the raw
    // position. The limits checked in the loop are raw positions as well, not quantities with
    // units.
    const struct {
        FormScrollBar* bar;
        const char* value;
        int position;
    } sliders[] = {{window->ScrollBar1, "1,43 kg/m²", 143},
                   {window->ScrollBar2, "2,68 kpc", 44},
                   {window->ScrollBar3, "6,26E-22 kg/m³", -380},
                   {window->ScrollBar4, "7,21 kpc", 180}};
    for (const auto& s : sliders) {
        QAccessibleInterface* node = accessible(s.bar);
        QCOMPARE(node->text(QAccessible::Value), QString::fromUtf8(s.value));
        QVERIFY(node->valueInterface());
        QCOMPARE(node->valueInterface()->currentValue().toInt(), s.position);
        QCOMPARE(node->valueInterface()->minimumValue().toInt(), s.bar->minimum());
        QCOMPARE(node->valueInterface()->maximumValue().toInt(), s.bar->maximum());
    }
}

void AccessTest::valueFollowsEveryStep() {
    Window window;
    window->ScrollBar3->setFocus();
    // Filled from inside the field's signal, so each entry is what the slider said at that very
    // moment. If the field changed before the slider's value was up to date, the old text would
    // stand here.
    QStringList spoken;
    // What a screen reader reads when the field changes, which is when the
    // slider announces its new value.
    QObject::connect(window->Edit3, &QLineEdit::textChanged,
                     [&] { spoken << accessible(window->ScrollBar3)->text(QAccessible::Value); });
    QTest::keyClick(window->ScrollBar3, Qt::Key_PageDown); // -990
    // The whole list is compared, so one key press must give exactly one change of the field. The
    // numbers fit steps of 1,01E-24 counted from -1000: position -990 is ten steps, 1,01E-23, and
    // the example's -380 is 620 steps, 6,26E-22.
    QCOMPARE(spoken, QStringList{QStringLiteral("1,01E-23 kg/m³")});
    QTest::keyClick(window->ScrollBar3, Qt::Key_Home);
    QCOMPARE(spoken.last(), QStringLiteral("0,00E+00 kg/m³"));
}

void AccessTest::diagramDescriptionFollowsTheUpdates() {
    Window window;
    // Asks again at every call, so each check sees the description as it is after the latest
    // click.
    const auto description = [&] { return accessible(window->PaintBox1)->text(QAccessible::Description); };
    QVERIFY(description().startsWith(QStringLiteral("Rotationsgeschwindigkeit")));
    QVERIFY(description().contains(QStringLiteral("Keine Kurven")));

    QTest::mouseClick(window->Button3, Qt::LeftButton);
    // The shares follow from the two masses: 32,1 of 32,1 + 122,0 = 154,1 is 20,8 %, read as 21 %,
    // and the halo's 79,2 % is read as 79 %.
    for (const char* part : {"rot die Scheibe", "blau der Halo", "schwarz die ganze Galaxie", "Scheibe 32,1",
                             "Dunkle Materie 122,0", "Scheibe 21 %", "Dunkle Materie 79 %"})
        QVERIFY2(description().contains(QString::fromUtf8(part)), qPrintable(description()));

    QTest::mouseClick(window->RadioButton2, Qt::LeftButton);
    QVERIFY(description().startsWith(QStringLiteral("Dichtefunktionen")));
    // Black stands for the whole galaxy in the velocity diagram; the description of the densities
    // must not mention it.
    QVERIFY(!description().contains(QStringLiteral("schwarz")));

    QTest::mouseClick(window->Button4, Qt::LeftButton); // "Löschen"
    QVERIFY(description().contains(QStringLiteral("Keine Kurven")));
    QVERIFY(description().contains(QStringLiteral("Scheibe 32,1"))); // the fields keep their values
}

void AccessTest::picturesAreReadInWords_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QStringList>("description"); // parts of it
    // The parts may stand anywhere in the description and in any order. A row with an empty list,
    // like the two for scrolling, checks the name alone.
    QTest::newRow("Image1") << "Diagramm Rotationsgeschwindigkeit: Achsen und Messwerte"
                            << QStringList{"0 bis 45 kpc", "0 bis 200 km/s",
                                           "28 gemessenen Geschwindigkeiten",
                                           "0,69 kpc: 54,9 km/s (46,8 bis 62,9);", "Gesamt = schwarz"};
    QTest::newRow("Image6") << "Hinweis zu den Messwerten"
                            << QStringList{"Rotationsgeschwindigkeiten der Galaxie NGC 3198", "Westerbork",
                                           "van Albada", "S. 305–313."};
    QTest::newRow("Image7") << "Informationsseite zur Physik und zu den Formeln des Modells"
                            << QStringList{"Die Wirbelbahn der Galaxie NGC3198", "Die Rotationskurve",
                                           "Dunkle Materie", "Die Scheibe"};
    QTest::newRow("Image8") << "Informationsseite: Wie gut passt das Modell?"
                            << QStringList{"Wie gut passt das Modell? Und ohne Dunkle Materie?",
                                           "Das Maß der Abweichung: χ²", "Jeder der 28 Messpunkte"};
    QTest::newRow("FormScrollerHorizontal") << "Fensterinhalt waagerecht verschieben" << QStringList();
    QTest::newRow("FormScrollerVertical") << "Fensterinhalt senkrecht verschieben" << QStringList();
}

void AccessTest::picturesAreReadInWords() {
    QFETCH(QString, name);
    QFETCH(QStringList, description);
    Window window;
    auto* control = window->findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(control);
    QCOMPARE(accessible(control)->text(QAccessible::Name), name);
    const QString text = accessible(control)->text(QAccessible::Description);
    for (const QString& part : description)
        QVERIFY2(text.contains(part), qPrintable(part + QStringLiteral(" in: ") + text));
    // The role is demanded of picture boxes only; for the scrolling controls the cast gives null
    // and the check is left out.
    if (qobject_cast<PictureBox*>(control)) QCOMPARE(accessible(control)->role(), QAccessible::Graphic);
}

void AccessTest::verdictIsRead() {
    Window window;
    // The label's name is a fixed title, followed by a colon and the verdict when there is one.
    // Without a verdict the title must stand alone, with no colon left over.
    const auto name = [&] { return accessible(window->Label18)->text(QAccessible::Name); };
    QCOMPARE(name(), QStringLiteral("Urteil über die Anpassung"));
    QTest::mouseClick(window->Button3, Qt::LeftButton); // "Beispiel: ISO"
    QVERIFY(!window->Label18->text().isEmpty());
    QCOMPARE(name(), QStringLiteral("Urteil über die Anpassung: ") + window->Label18->text());
    QTest::mouseClick(window->Button1, Qt::LeftButton); // "Start": the disk alone fits worse
    QCOMPARE(name(), QStringLiteral("Urteil über die Anpassung: ") + window->Label18->text());
    // A fault leaves no verdict.
    window->setErrorPresenter([](const QString&, const QString&) {});
    // The positions are given in the order ScrollBar1 to ScrollBar4. The disk's scale length is
    // put at -199, so the single Left below takes it to -200, where the model can't be computed.
    placeSliders(window.form.get(), {143, -199, -380, 180});
    window->ScrollBar2->setFocus();
    QTest::keyClick(window->ScrollBar2, Qt::Key_Left);
    QCOMPARE(window->Label18->text(), QString());
    QCOMPARE(name(), QStringLiteral("Urteil über die Anpassung"));
}

void AccessTest::residualStripSaysWhatItShows() {
    Window window;
    const auto description = [&] { return accessible(window->PaintBox2)->text(QAccessible::Description); };
    QCOMPARE(accessible(window->PaintBox2)->role(), QAccessible::Chart);
    // Two different models are tried in one window, so the second round also shows that the
    // description was renewed and not kept from the first.
    for (QPushButton* example : {window->Button3, window->Button1}) {
        QTest::mouseClick(example, Qt::LeftButton);
        // The pattern is anchored at both ends, so extra or missing words fail too. Captures 1 to
        // 3 count the points by distance, 4 and 5 by side, 6 and 7 give the size and side of the
        // largest deviation, and 8 its radius, of which just the form is checked.
        const QRegularExpression pattern(QStringLiteral(
            "^Abweichung des Modells von den 28 Messwerten in Fehlerbalken, .*: (\\d+) innerhalb eines "
            "Fehlerbalkens, (\\d+) zwischen einem und drei, (\\d+) weiter entfernt. Das Modell liegt bei "
            "(\\d+) "
            "Messwerten darüber und bei (\\d+) darunter. Die größte Abweichung: (\\d+,\\d) Fehlerbalken "
            "(darüber|darunter), bei (\\d+,\\d) kpc.$"));
        const QRegularExpressionMatch match = pattern.match(description());
        QVERIFY2(match.hasMatch(), qPrintable(description()));
        // Each of the 28 points must fall into exactly one class of distance and on exactly one
        // side. A point counted twice, or left out at a boundary, would break one of the two sums.
        QCOMPARE(match.captured(1).toInt() + match.captured(2).toInt() + match.captured(3).toInt(), 28);
        QCOMPARE(match.captured(4).toInt() + match.captured(5).toInt(), 28);
        // The largest deviation is the largest bar of the strip.
        const fit::Readout& readout = window->PaintBox2->readout();
        // The largest value keeps its sign while the comparison uses the magnitudes: for residuals
        // 0,5, -2,0 and 1,0 it ends at -2,0, which reads as 2,0 "darunter". Of two equal
        // magnitudes the first stays.
        long double largest = 0;
        for (const long double r : readout.residuals)
            if (std::fabs(r) > std::fabs(largest)) largest = r;
        // The window's own number display makes the expected text, so the decimal comma and the
        // rounding agree and the two can be compared as strings.
        QCOMPARE(match.captured(6),
                 QString::fromStdString(window->numberDisplay().fixed(std::fabs(largest), 4, 1)));
        QCOMPARE(match.captured(7), largest > 0 ? QStringLiteral("darüber") : QStringLiteral("darunter"));
    }
    // "Start" leaves the disk alone, which falls below the measured points outside.
    QVERIFY2(description().contains(QStringLiteral("darunter, bei")), qPrintable(description()));

    // The fault below is wanted here, so the presenter takes it without a word.
    window->setErrorPresenter([](const QString&, const QString&) {});
    placeSliders(window.form.get(), {143, -199, -380, 180});
    window->ScrollBar2->setFocus();
    QTest::keyClick(window->ScrollBar2, Qt::Key_Left);
    // The full sentence is compared, so no counts or distances from the model before may be left
    // in it.
    QCOMPARE(description(),
             QStringLiteral("Keine Abweichungen: das Modell lässt sich mit diesen Werten nicht "
                            "berechnen."));
}

void AccessTest::mapSaysWhatItShows() {
    Window window;
    const auto description = [&] { return accessible(window->PaintBox3)->text(QAccessible::Description); };
    QTest::mouseClick(window->Button3, Qt::LeftButton); // "Beispiel: ISO"
    // The map must be finished before it is read; until then the description may carry the notice
    // that it is being computed, which the check for "berechnet" further down rules out.
    window.settleMap();
    for (const char* part :
         {"χ²-Landschaft für die Dichtefunktion einer isothermen Gaskugel,",
          "bei den Skalenlängen 2,68 kpc (Scheibe) und 7,21 kpc (Halo).",
          "Anfangsflächendichte der Scheibe von 0,01 bis 2,00 kg/m²",
          "Anfangsdichte des Halos von 0,00E+00 kg/m³ unten bis 3,03E-21 kg/m³ oben", "unter 1,5 liegt",
          "Das Kreuz steht bei den Reglern: 1,43 kg/m² und 6,26E-22 kg/m³."})
        QVERIFY2(description().contains(QString::fromUtf8(part)), qPrintable(description()));
    QVERIFY(!description().contains(QStringLiteral("berechnet")));

    // This time nothing waits for the map. The law, the scale lengths and the cross must already
    // be the new ones, whether or not the new map is ready.
    QTest::mouseClick(window->Button6, Qt::LeftButton); // "Beispiel: NFW": another key, a new map
    for (const char* part : {"für die Dichtefunktion nach Navarro-Frenk-White,",
                             "bei den Skalenlängen 2,66 kpc (Scheibe) und 25,97 kpc (Halo).",
                             "Das Kreuz steht bei den Reglern: 1,15 kg/m² und 1,72E-22 kg/m³."})
        QVERIFY2(description().contains(QString::fromUtf8(part)), qPrintable(description()));
    // Whether the map is still out of date here depends on timing, so the notice is demanded only
    // in that case.
    if (window->PaintBox3->isStale())
        QVERIFY(description().endsWith(
            QStringLiteral("Die Landschaft zu den neuen Werten wird gerade berechnet.")));
}

void AccessTest::focusRingShowsOnlyForTheKeyboard() {
    ActiveWindow window;
    // A click gives the slider the focus but draws nothing new.
    QTest::mouseClick(window->ScrollBar1, Qt::LeftButton, {}, QPoint(100, 4));
    QCOMPARE(QApplication::focusWidget(), window->ScrollBar1);
    // Both sides are checked throughout this test: the outline's own record of its target and the
    // pixels on the screen.
    QVERIFY(!window->focusOutline().target());
    QVERIFY(!ringAt(window->ScrollBar1));

    // The keyboard shows the ring, around slider, field and button alike.
    type(QStringLiteral("Tab"));
    // The tab order runs from the slider to its field and on to the next slider. The ring must
    // move along, so the control left behind is checked as well.
    QCOMPARE(QApplication::focusWidget(), window->Edit1);
    QVERIFY(ringAt(window->Edit1));
    QVERIFY(!ringAt(window->ScrollBar1));
    type(QStringLiteral("Tab"));
    QCOMPARE(window->focusOutline().target(), window->ScrollBar2);
    QVERIFY(ringAt(window->ScrollBar2));
    // The reason is given because a plain setFocus() reports OtherFocusReason, which is not the
    // keyboard's Tab.
    window->Button6->setFocus(Qt::TabFocusReason);
    QVERIFY(ringAt(window->Button6));

    // Back to the mouse: the ring goes.
    QTest::mouseClick(window->Button4, Qt::LeftButton);
    QVERIFY(!window->focusOutline().target());
    // Neither the button just clicked nor the one that had the ring before may show it.
    QVERIFY(!ringAt(window->Button4));
    QVERIFY(!ringAt(window->Button6));
}

void AccessTest::informationPageKeepsTheKeyboard_data() {
    // An empty scale means that the row makes no demand on the field's text.
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("haloScale");
    // Without the page's hold, Shift+Tab reached "Ende" behind the page, and
    // three Tabs the halo scale slider, which End sent to 31,80.
    // The page's two buttons take the focus in turn.
    QTest::newRow("INFO, Shift+Tab, Shift+Tab, Space")
        << QStringList{"INFO", "Shift+Tab", "Shift+Tab", "Space"} << QString();
    // With two buttons in the cycle, three Tabs from Button7 end on the other one, so End is typed
    // inside the page. The halo scale must still read 7,21 afterwards. In the row above, two
    // Shift+Tabs lead back to Button7, which Space then presses.
    QTest::newRow("ISO, INFO, Tab Tab Tab End, Zurück")
        << QStringList{"ISO", "INFO", "Tab", "Tab", "Tab", "End", "Zurück"} << QStringLiteral("7,21");
    QTest::newRow("ISO, INFO, Shift+Tab Left, Escape")
        << QStringList{"ISO", "INFO", "Shift+Tab", "Left", "Escape"} << QStringLiteral("7,21");
}

void AccessTest::informationPageKeepsTheKeyboard() {
    QFETCH(QStringList, steps);
    QFETCH(QString, haloScale);
    ActiveWindow window;
    const Positions before{window->ScrollBar1->value(), window->ScrollBar2->value(),
                           window->ScrollBar3->value(), window->ScrollBar4->value()};
    // Holds the positions expected at the end. They are the starting ones unless the row contains
    // the ISO step, which replaces them with the example's.
    Positions iso = before;
    for (const QString& step : steps) {
        if (step == QStringLiteral("ISO")) {
            QTest::mouseClick(window->Button3, Qt::LeftButton);
            iso = {143, 44, -380, 180};
        } else if (step == QStringLiteral("INFO")) {
            QTest::mouseClick(window->Button5, Qt::LeftButton);
            QVERIFY(window->Panel2->isVisible());
            // Opening the page must put the focus on Button7; the rows count their Tabs from
            // there.
            QCOMPARE(QApplication::focusWidget(), window->Button7);
        } else if (step == QStringLiteral("Zurück")) {
            QTest::mouseClick(window->Button7, Qt::LeftButton);
        } else {
            type(step);
            // Space and Escape may close the page, and then the focus belongs outside it again, so
            // the place of the focus is checked only while the page is open.
            if (window->Panel2->isVisible())
                QVERIFY2(window->Panel2->isAncestorOf(QApplication::focusWidget()), qPrintable(step));
        }
        // Checked after every step, because a key that reached "Ende" behind the page would close
        // the window.
        QVERIFY2(window->isVisible(), qPrintable(step));
    }
    QVERIFY(!window->Panel2->isVisible());
    QVERIFY(window.faults.isEmpty());
    const Positions after{window->ScrollBar1->value(), window->ScrollBar2->value(),
                          window->ScrollBar3->value(), window->ScrollBar4->value()};
    QCOMPARE(after, iso);
    // For an empty expectation the field is compared with itself, which holds for whatever it
    // shows.
    QCOMPARE(window->Edit4->text(), haloScale.isEmpty() ? window->Edit4->text() : haloScale);
    QCOMPARE(QApplication::focusWidget(), window->Button5); // back where the page was asked for
}

// Leaves the page once by its button and once by Escape, then compares the number of updates and
// the drawn curves. Each way gets a new window, so both start from the same state.
void AccessTest::escapeGoesBackAsTheButtonDoes() {
    QImage curves[2];
    int updates[2];
    for (int way = 0; way < 2; ++way) {
        ActiveWindow window;
        QTest::mouseClick(window->Button6, Qt::LeftButton); // "Beispiel: NFW"
        QTest::mouseClick(window->Button5, Qt::LeftButton);
        // Counted after the page has opened, so that just the updates caused by leaving it are in
        // the difference.
        const int before = window->updateCount();
        if (way == 0)
            QTest::mouseClick(window->Button7, Qt::LeftButton);
        else
            type(QStringLiteral("Escape"));
        QVERIFY(!window->Panel2->isVisible());
        updates[way] = window->updateCount() - before;
        // copy() makes a deep copy, independent of the canvas, which is gone with its window at
        // the end of this round.
        curves[way] = window->PaintBox1->canvas().image().copy();
    }
    QCOMPARE(updates[1], 1);
    QCOMPARE(updates[0], updates[1]);
    QCOMPARE(curves[1], curves[0]);
}

void AccessTest::nothingBesideThePageTakesInput() {
    ActiveWindow window;
    // A control beside the page, uncovered, as a further panel would be.
    auto* beside = new QPushButton(QStringLiteral("Daneben"), window.form.get());
    beside->setGeometry(1033, 8, 100, 25);
    // A child added to a window that is already shown stays hidden until it is shown itself. The
    // form is its parent and deletes it.
    beside->show();
    int besideClicks = 0;
    QObject::connect(beside, &QPushButton::clicked, [&] { ++besideClicks; });
    int chosen = 0;
    // The chooser just counts its calls, so the save shortcut can be tried without a file dialog
    // waiting for an answer.
    window->diagramExport().setFileChooser([&](QWidget*, const QString&) {
        ++chosen;
        return QString();
    });
    placeSliders(window.form.get(), {143, -199, -380, 180}); // one step left would fault

    QTest::mouseClick(window->Button5, Qt::LeftButton);
    // Taken once the page is open; whatever follows, up to leaving the page, must not add an
    // update.
    const int updates = window->updateCount();
    QTest::mouseClick(window->Button2, Qt::LeftButton); // "Ende", under the page
    QTest::mouseClick(beside, Qt::LeftButton);
    // The key is sent straight to the slider, whatever has the focus. If it got through, the
    // slider would stand at -200 and the model would fault, so the position, the update count and
    // the list of faults would each tell.
    QTest::keyClick(window->ScrollBar2, Qt::Key_Left);
    QTest::mouseClick(window->ScrollBar4, Qt::LeftButton, {}, QPoint(190, 4));
    QTest::keyClick(window->Button7, Qt::Key_S, Qt::ControlModifier); // "Diagramm speichern …"
    QVERIFY(window->isVisible());
    QCOMPARE(besideClicks, 0);
    // The page has to hold input back without disabling the controls, since disabling would change
    // their look.
    QVERIFY(beside->isEnabled()); // it looks as before
    QCOMPARE(window->ScrollBar2->value(), -199);
    QCOMPARE(window->ScrollBar4->value(), 180);
    QCOMPARE(chosen, 0);
    QCOMPARE(window->updateCount(), updates);
    QVERIFY(window.faults.isEmpty());

    // After the page all of it works again.
    QTest::mouseClick(window->Button7, Qt::LeftButton);
    // The counterpart of the zeros above: the same click and the same shortcut do act now, so it
    // was the page that held them back and not a click that missed.
    QTest::mouseClick(beside, Qt::LeftButton);
    QCOMPARE(besideClicks, 1);
    QTest::keyClick(window->Button1, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(chosen, 1);
}

void AccessTest::nothingBehindAMessageBoxActs_data() {
    QTest::addColumn<QString>("control");
    QTest::addColumn<QString>("input"); // an accessible action, "value" or a direct mouse click or key
    // An input other than "value", "click" and "Space" is handed on as the name of an accessible
    // action, so these rows take the names from Qt instead of spelling them out.
    QTest::newRow("press MOND-Vergleich") << "CheckBox2" << QAccessibleActionInterface::pressAction();
    QTest::newRow("toggle MOND-Vergleich") << "CheckBox2" << QAccessibleActionInterface::toggleAction();
    QTest::newRow("press Optimal anpassen") << "Button8" << QAccessibleActionInterface::pressAction();
    QTest::newRow("press Beispiel: NFW") << "Button6" << QAccessibleActionInterface::pressAction();
    QTest::newRow("press NFW law") << "RadioButton5" << QAccessibleActionInterface::pressAction();
    QTest::newRow("press Dichtefunktionen") << "RadioButton2" << QAccessibleActionInterface::pressAction();
    QTest::newRow("value of the halo density") << "ScrollBar3"
                                               << "value";
    QTest::newRow("click Optimal anpassen") << "Button8"
                                            << "click";
    QTest::newRow("Space on MOND-Vergleich") << "CheckBox2"
                                             << "Space";
}

void AccessTest::nothingBehindAMessageBoxActs() {
    QFETCH(QString, control);
    QFETCH(QString, input);
    ActiveWindow window;
    auto* target = window->findChild<QWidget*>(control);
    QVERIFY(target);
    // The program's own box, with its own event loop; while it is open the
    // input arrives, as a screen reader or a switch sends it.
    int boxes = 0;
    // Runs inside the key press further down: the step to -200 faults, the presenter opens the
    // box, and the key press returns after the box has closed. The counter is raised first, so a
    // further fault is counted but opens no second box inside the first.
    window->setErrorPresenter([&](const QString& title, const QString& text) {
        if (++boxes > 1) return; // a second box would be a fault of its own
        QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, window.form.get());
        // The timer fires from the box's own event loop, while exec() below is still running, so
        // the box and the captured variables are alive when it does.
        QTimer::singleShot(20, [&] {
            // A failed QCOMPARE returns from the function it stands in. The inner lambda keeps
            // that return to itself, so the input is sent even then.
            [&] { QCOMPARE(QApplication::activeModalWidget(), &box); }();
            if (input == QLatin1String("value"))
                accessible(target)->valueInterface()->setCurrentValue(500);
            else if (input == QLatin1String("click"))
                QTest::mouseClick(target, Qt::LeftButton);
            else if (input == QLatin1String("Space"))
                QTest::keyClick(target, Qt::Key_Space);
            else
                accessible(target)->actionInterface()->doAction(input);
        });
        // A press clicks 100 ms after it comes.
        QTimer::singleShot(400, &box, [&] { box.done(QMessageBox::Ok); });
        // Blocks until the second timer closes the box. The input comes at 20 ms and a press would
        // click at about 120 ms, well before 400 ms, so a late click still meets the open box.
        box.exec();
        window.faults << Fault{title, text};
    });
    placeSliders(window.form.get(), {143, -199, -380, 180}); // one step left divides by zero
    window->ScrollBar2->setFocus();
    QTest::keyClick(window->ScrollBar2, Qt::Key_Left);
    // By now the box has come and gone, since the key press doesn't return earlier. The presenter
    // adds its fault after exec(), so the list holds one entry for the one box.
    QCOMPARE(boxes, 1);
    QCOMPARE(window.faults.size(), 1);

    // Nothing changed behind the box, and no second box came.
    QCOMPARE(window->updateCount(), 1);
    // These are the choices the window started with; a press on CheckBox2, RadioButton5 or
    // RadioButton2 that got through would have changed one of them.
    QVERIFY(!window->CheckBox2->isChecked());
    QVERIFY(window->RadioButton4->isChecked());
    QVERIFY(window->RadioButton1->isChecked());
    const Positions after{window->ScrollBar1->value(), window->ScrollBar2->value(),
                          window->ScrollBar3->value(), window->ScrollBar4->value()};
    // The step to -200 that caused the fault stays in place. ScrollBar3 must still be at -380, not
    // at the 500 that the "value" row tried to set.
    QCOMPARE(after, (Positions{143, -200, -380, 180}));

    // Closed, the same input acts again.
    if (input == QLatin1String("value") || input == QLatin1String("click") || input == QLatin1String("Space"))
        return;
    // The presenter that opens a box is replaced before the repeat, so nothing can block the test
    // now. The sliders then go back to positions the model can compute.
    window->setErrorPresenter([&](const QString&, const QString&) { ++boxes; });
    placeSliders(window.form.get(), {143, 44, -380, 180});
    accessible(target)->actionInterface()->doAction(input);
    // A press through accessibility clicks a moment later, by a timer, so the count is polled
    // instead of read once.
    QTRY_VERIFY(window->updateCount() > 1);
}

// Every control of the window explains itself, but for the plain panels and
// the information pages, which are read, not used.
void AccessTest::everyControlHasAToolTip() {
    Window window;
    // The pattern covers the whole name, a kind followed by digits. Helper widgets with other
    // names, such as the two for scrolling, are thereby left out.
    const QRegularExpression control(QStringLiteral(
        "^(Image|PaintBox|Button|GroupBox|Label|RadioButton|ScrollBar|Edit|Shape|CheckBox|Panel)\\d+$"));
    const QStringList without{QStringLiteral("Panel1"), QStringLiteral("Panel2"), QStringLiteral("Panel3"),
                              QStringLiteral("Panel4"), QStringLiteral("Panel6"), QStringLiteral("Image7"),
                              QStringLiteral("Image8")};
    int controls = 0;
    for (QWidget* widget : window->findChildren<QWidget*>()) {
        if (!control.match(widget->objectName()).hasMatch() || without.contains(widget->objectName()))
            continue;
        ++controls;
        QVERIFY2(!widget->toolTip().trimmed().isEmpty(), qPrintable(widget->objectName()));
        // Numbers and their units stay together.
        QVERIFY2(
            !QRegularExpression(QStringLiteral("\\d (kg|kpc|km/s|%)")).match(widget->toolTip()).hasMatch(),
            qPrintable(widget->objectName() + QStringLiteral(": ") + widget->toolTip()));
    }
    // Without a lower bound the loop could pass by checking nothing at all, for example after the
    // controls were renamed.
    QVERIFY(controls > 70); // the names matched the window's controls
    // A label beside a slider says what the slider says.
    QCOMPARE(window->Label2->toolTip(), window->ScrollBar1->toolTip());
    QCOMPARE(window->Label7->toolTip(), window->ScrollBar4->toolTip());
}

void AccessTest::slidersToolTipsGiveRangeAndUnit_data() {
    QTest::addColumn<QString>("range");
    // The no-break space between number and unit, which keeps a line break from parting them. It
    // looks like an ordinary space in a failure message, but the comparison tells the two apart.
    const QString space(QChar(0x00a0));
    // The ranges of the four sliders, in their fields' units.
    QTest::newRow("ScrollBar1") << QStringLiteral("0,01 bis 2,00") + space + QStringLiteral("kg/m²");
    // The sign is the typographic minus (U+2212), not the hyphen of the keyboard. A tool tip with
    // a hyphen would not match.
    QTest::newRow("ScrollBar2") << QStringLiteral("−0,44 bis 8,80") + space + QStringLiteral("kpc");
    // The lower end is a plain 0 here, while the slider's spoken value writes zero as 0,00E+00.
    QTest::newRow("ScrollBar3") << QStringLiteral("0 bis 3,03E-21") + space + QStringLiteral("kg/m³");
    QTest::newRow("ScrollBar4") << QStringLiteral("−1,06 bis 31,80") + space + QStringLiteral("kpc");
}

void AccessTest::slidersToolTipsGiveRangeAndUnit() {
    QFETCH(QString, range);
    Window window;
    auto* slider = window->findChild<QWidget*>(QString::fromLatin1(QTest::currentDataTag()));
    QVERIFY(slider);
    QVERIFY2(slider->toolTip().contains(range), qPrintable(slider->toolTip()));
}

void AccessTest::toolTipShowsOnRequest() {
    Window window;
    QWidget* button = window->Button12;
    // The event is made by hand and sent directly, so the test needs neither a resting mouse
    // pointer nor the delay before a tool tip. It carries the same point twice, in the button's
    // and in the screen's coordinates.
    QHelpEvent request(QEvent::ToolTip, QPoint(10, 10), button->mapToGlobal(QPoint(10, 10)));
    QApplication::sendEvent(button, &request);
    QTRY_VERIFY(QToolTip::isVisible());
    QCOMPARE(QToolTip::text(), button->toolTip());
    QVERIFY(QToolTip::text().contains(QStringLiteral("grau")));
    // The tool tip belongs to the application, not to this window, and is taken away so that it
    // doesn't outlast the test.
    QToolTip::hideText();
}

namespace {

// The switch between the two roles of this program: the test sets it for its child process, and
// main() looks for it before doing anything else that differs. Its presence counts, not its value.
constexpr const char* FreshWindowProbe = "WIRBELBAHN_FRESH_WINDOW_PROBE";

// A process in which nothing but the window itself installs the
// accessibility interfaces: Qt makes and keeps a control's interface as soon
// as the control reports a change, so one installed after the controls
// exist would come too late for them. Prints what the disk density's slider
// says after "Beispiel: ISO".
int freshWindowProbe(int argc, char* argv[]) {
    // The application must exist before the form and outlive it; as locals they are destroyed in
    // the reverse order. The form is never shown, since click() works on a hidden one.
    QApplication application(argc, argv);
    TForm1 form;
    form.Button3->click();
    const QAccessibleInterface* slider = QAccessible::queryAccessibleInterface(form.ScrollBar1);
    // A missing interface prints "(none)", so the comparison in the parent process fails with a
    // readable text. qPrintable encodes for the locale, which the parent sets to UTF-8 because the
    // unit contains "²".
    std::fputs(slider ? qPrintable(slider->text(QAccessible::Value)) : "(none)", stdout);
    return 0;
}

} // namespace

// Starts this same program again with the probe's variable set and compares what it prints. The
// child takes the branch in main() that runs no tests, so it can't start a further child in turn.
void AccessTest::slidersSpeakTheirValueInAFreshProcess() {
    // An empty home that is removed at the end of the test, so settings and data in the user's own
    // folders don't influence the child, and the child leaves nothing there.
    QTemporaryDir home;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QString::fromLatin1(FreshWindowProbe), QStringLiteral("1"));
    // The offscreen platform draws into memory, so the child needs no display and no window of it
    // appears.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("HOME"), home.path());
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), home.filePath(QStringLiteral("data")));
    environment.insert(QStringLiteral("XDG_CONFIG_HOME"), home.filePath(QStringLiteral("config")));
    QProcess probe;
    probe.setProcessEnvironment(environment);
    // The child gets no arguments, so options given to the test run are not passed on.
    probe.start(QCoreApplication::applicationFilePath(), QStringList{});
    // False when the child could not be started as well as when it takes longer than a minute, so
    // a hanging child can't hold up the tests for good.
    QVERIFY(probe.waitForFinished(60000));
    QCOMPARE(probe.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(probe.readAllStandardOutput()), QStringLiteral("1,43 kg/m²"));
}

int main(int argc, char* argv[]) {
    // Registers the compiled-in resources by hand, which Qt requires when they are linked from a
    // static library. It stands before the branch so that the probe has them too.
    Q_INIT_RESOURCE(assets);
    // Must come before the application object below: the probe makes its own, and a process may
    // have just one at a time.
    if (qEnvironmentVariableIsSet(FreshWindowProbe)) return freshWindowProbe(argc, argv);
    QApplication application(argc, argv);
    // Set before any widget exists, so fonts are laid out for 96 dpi whatever the screen reports.
    application.setAttribute(Qt::AA_Use96Dpi, true);
    AccessTest test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "test_window_access.moc"
