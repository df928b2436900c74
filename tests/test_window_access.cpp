// SPDX-License-Identifier: GPL-2.0-or-later
// Keyboard and screen reader: what the controls are called and report, the
// keyboard's focus ring, and the information page's hold on the input.
#include "ui/diagramexport.h"
#include "ui/focusoutline.h"
#include "windowfixture.h"

#include <QAccessible>
#include <QAccessibleValueInterface>
#include <QAction>
#include <QApplication>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>

using namespace wb;
using namespace wb::testing;

namespace {

QAccessibleInterface* accessible(QObject* object) {
    return QAccessible::queryAccessibleInterface(object);
}

void collect(QAccessibleInterface* node, QList<QAccessibleInterface*>& nodes) {
    nodes << node;
    for (int i = 0; i < node->childCount(); ++i)
        if (QAccessibleInterface* child = node->child(i)) collect(child, nodes);
}

// A shown window that has the keyboard.
struct ActiveWindow : Window {
    ActiveWindow() {
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
};

// Keys as a user types them: to whatever has the focus.
void type(const QString& step) {
    static const struct {
        const char* name;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
    } keys[] = {{"Tab", Qt::Key_Tab, Qt::NoModifier},       {"Shift+Tab", Qt::Key_Backtab, Qt::ShiftModifier},
                {"Space", Qt::Key_Space, Qt::NoModifier},   {"End", Qt::Key_End, Qt::NoModifier},
                {"Escape", Qt::Key_Escape, Qt::NoModifier}, {"Left", Qt::Key_Left, Qt::NoModifier}};
    for (const auto& k : keys)
        if (step == QString::fromUtf8(k.name)) {
            QWidget* focus = QApplication::focusWidget();
            QVERIFY2(focus, qPrintable(step));
            QTest::keyClick(focus, k.key, k.modifiers);
            return;
        }
    QFAIL(qPrintable(QStringLiteral("unknown key ") + step));
}

bool ringAt(QWidget* control) {
    // The pixel just left of the control's middle, in its parent.
    const QImage shot = control->parentWidget()->grab().toImage();
    const QRect at = control->geometry();
    return shot.pixel(at.left() - 1, at.center().y()) == FocusOutline::Color;
}

} // namespace

class AccessTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { prepareApplication(); }
    void everyTabStopHasAUniqueName();
    void namesAreTheLabelsBeside_data();
    void namesAreTheLabelsBeside();
    void slidersReportTheirFieldsValue();
    void valueFollowsEveryStep();
    void diagramDescriptionFollowsTheUpdates();
    void focusRingShowsOnlyForTheKeyboard();
    void informationPageKeepsTheKeyboard_data();
    void informationPageKeepsTheKeyboard();
    void escapeGoesBackAsTheButtonDoes();
    void nothingBesideThePageTakesInput();
};

void AccessTest::everyTabStopHasAUniqueName() {
    Window window;
    for (bool page : {false, true}) {
        window->Panel2->setVisible(page);
        QList<QAccessibleInterface*> nodes;
        collect(accessible(window.form.get()), nodes);
        QSet<QWidget*> reached;
        QSet<QString> names;
        for (QAccessibleInterface* node : nodes) {
            auto* widget = qobject_cast<QWidget*>(node->object());
            if (!widget || !(widget->focusPolicy() & Qt::TabFocus)) continue;
            reached << widget;
            const QString name = node->text(QAccessible::Name);
            QVERIFY2(!name.trimmed().isEmpty(), qPrintable(widget->objectName()));
            // A slider and its field share the label; the role tells them apart.
            const QString key = QString::number(node->role()) + QLatin1Char('/') + name;
            QVERIFY2(!names.contains(key), qPrintable(widget->objectName() + QStringLiteral(": ") + name));
            names << key;
            if (auto* button = qobject_cast<QPushButton*>(widget)) QCOMPARE(name, button->text().trimmed());
            if (auto* radio = qobject_cast<QRadioButton*>(widget)) QCOMPARE(name, radio->text().simplified());
        }
        QSet<QWidget*> stops;
        for (QWidget* widget : window->findChildren<QWidget*>())
            if (widget->focusPolicy() & Qt::TabFocus) stops << widget;
        // With the fit panel, the information page's second button and the task sheet.
        QCOMPARE(stops.size(), 52);
        QCOMPARE(reached, stops);
    }
}

void AccessTest::namesAreTheLabelsBeside_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("role");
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
    QStringList spoken;
    // What a screen reader reads when the field changes, which is when the
    // slider announces its new value.
    QObject::connect(window->Edit3, &QLineEdit::textChanged,
                     [&] { spoken << accessible(window->ScrollBar3)->text(QAccessible::Value); });
    QTest::keyClick(window->ScrollBar3, Qt::Key_PageDown); // -990
    QCOMPARE(spoken, QStringList{QStringLiteral("1,01E-23 kg/m³")});
    QTest::keyClick(window->ScrollBar3, Qt::Key_Home);
    QCOMPARE(spoken.last(), QStringLiteral("0,00E+00 kg/m³"));
}

void AccessTest::diagramDescriptionFollowsTheUpdates() {
    Window window;
    const auto description = [&] { return accessible(window->PaintBox1)->text(QAccessible::Description); };
    QVERIFY(description().startsWith(QStringLiteral("Rotationsgeschwindigkeit")));
    QVERIFY(description().contains(QStringLiteral("Keine Kurven")));

    QTest::mouseClick(window->Button3, Qt::LeftButton);
    for (const char* part : {"rot die Scheibe", "blau der Halo", "schwarz die ganze Galaxie", "Scheibe 32,1",
                             "Dunkle Materie 122,0", "Scheibe 21 %", "Dunkle Materie 79 %"})
        QVERIFY2(description().contains(QString::fromUtf8(part)), qPrintable(description()));

    QTest::mouseClick(window->RadioButton2, Qt::LeftButton);
    QVERIFY(description().startsWith(QStringLiteral("Dichtefunktionen")));
    QVERIFY(!description().contains(QStringLiteral("schwarz")));

    QTest::mouseClick(window->Button4, Qt::LeftButton); // "Löschen"
    QVERIFY(description().contains(QStringLiteral("Keine Kurven")));
    QVERIFY(description().contains(QStringLiteral("Scheibe 32,1"))); // the fields keep their values
}

void AccessTest::focusRingShowsOnlyForTheKeyboard() {
    ActiveWindow window;
    // A click gives the slider the focus but draws nothing new.
    QTest::mouseClick(window->ScrollBar1, Qt::LeftButton, {}, QPoint(100, 4));
    QCOMPARE(QApplication::focusWidget(), window->ScrollBar1);
    QVERIFY(!window->focusOutline().target());
    QVERIFY(!ringAt(window->ScrollBar1));

    // The keyboard shows the ring, around slider, field and button alike.
    type(QStringLiteral("Tab"));
    QCOMPARE(QApplication::focusWidget(), window->Edit1);
    QVERIFY(ringAt(window->Edit1));
    QVERIFY(!ringAt(window->ScrollBar1));
    type(QStringLiteral("Tab"));
    QCOMPARE(window->focusOutline().target(), window->ScrollBar2);
    QVERIFY(ringAt(window->ScrollBar2));
    window->Button6->setFocus(Qt::TabFocusReason);
    QVERIFY(ringAt(window->Button6));

    // Back to the mouse: the ring goes.
    QTest::mouseClick(window->Button4, Qt::LeftButton);
    QVERIFY(!window->focusOutline().target());
    QVERIFY(!ringAt(window->Button4));
    QVERIFY(!ringAt(window->Button6));
}

void AccessTest::informationPageKeepsTheKeyboard_data() {
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<QString>("haloScale");
    // Without the page's hold, Shift+Tab reached "Ende" behind the page, and
    // three Tabs the halo scale slider, which End sent to 31,80.
    // The page's two buttons take the focus in turn.
    QTest::newRow("INFO, Shift+Tab, Shift+Tab, Space")
        << QStringList{"INFO", "Shift+Tab", "Shift+Tab", "Space"} << QString();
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
    Positions iso = before;
    for (const QString& step : steps) {
        if (step == QStringLiteral("ISO")) {
            QTest::mouseClick(window->Button3, Qt::LeftButton);
            iso = {143, 44, -380, 180};
        } else if (step == QStringLiteral("INFO")) {
            QTest::mouseClick(window->Button5, Qt::LeftButton);
            QVERIFY(window->Panel2->isVisible());
            QCOMPARE(QApplication::focusWidget(), window->Button7);
        } else if (step == QStringLiteral("Zurück")) {
            QTest::mouseClick(window->Button7, Qt::LeftButton);
        } else {
            type(step);
            if (window->Panel2->isVisible())
                QVERIFY2(window->Panel2->isAncestorOf(QApplication::focusWidget()), qPrintable(step));
        }
        QVERIFY2(window->isVisible(), qPrintable(step));
    }
    QVERIFY(!window->Panel2->isVisible());
    QVERIFY(window.faults.isEmpty());
    const Positions after{window->ScrollBar1->value(), window->ScrollBar2->value(),
                          window->ScrollBar3->value(), window->ScrollBar4->value()};
    QCOMPARE(after, iso);
    QCOMPARE(window->Edit4->text(), haloScale.isEmpty() ? window->Edit4->text() : haloScale);
    QCOMPARE(QApplication::focusWidget(), window->Button5); // back where the page was asked for
}

void AccessTest::escapeGoesBackAsTheButtonDoes() {
    QImage curves[2];
    int updates[2];
    for (int way = 0; way < 2; ++way) {
        ActiveWindow window;
        QTest::mouseClick(window->Button6, Qt::LeftButton); // "Beispiel: NFW"
        QTest::mouseClick(window->Button5, Qt::LeftButton);
        const int before = window->updateCount();
        if (way == 0)
            QTest::mouseClick(window->Button7, Qt::LeftButton);
        else
            type(QStringLiteral("Escape"));
        QVERIFY(!window->Panel2->isVisible());
        updates[way] = window->updateCount() - before;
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
    beside->show();
    int besideClicks = 0;
    QObject::connect(beside, &QPushButton::clicked, [&] { ++besideClicks; });
    int chosen = 0;
    window->diagramExport().setFileChooser([&](QWidget*, const QString&) {
        ++chosen;
        return QString();
    });
    placeSliders(window.form.get(), {143, -199, -380, 180}); // one step left would fault

    QTest::mouseClick(window->Button5, Qt::LeftButton);
    const int updates = window->updateCount();
    QTest::mouseClick(window->Button2, Qt::LeftButton); // "Ende", under the page
    QTest::mouseClick(beside, Qt::LeftButton);
    QTest::keyClick(window->ScrollBar2, Qt::Key_Left);
    QTest::mouseClick(window->ScrollBar4, Qt::LeftButton, {}, QPoint(190, 4));
    QTest::keyClick(window->Button7, Qt::Key_S, Qt::ControlModifier); // "Diagramm speichern …"
    QVERIFY(window->isVisible());
    QCOMPARE(besideClicks, 0);
    QVERIFY(beside->isEnabled()); // it looks as before
    QCOMPARE(window->ScrollBar2->value(), -199);
    QCOMPARE(window->ScrollBar4->value(), 180);
    QCOMPARE(chosen, 0);
    QCOMPARE(window->updateCount(), updates);
    QVERIFY(window.faults.isEmpty());

    // After the page all of it works again.
    QTest::mouseClick(window->Button7, Qt::LeftButton);
    QTest::mouseClick(beside, Qt::LeftButton);
    QCOMPARE(besideClicks, 1);
    QTest::keyClick(window->Button1, Qt::Key_S, Qt::ControlModifier);
    QCOMPARE(chosen, 1);
}

QTEST_MAIN(AccessTest)
#include "test_window_access.moc"
