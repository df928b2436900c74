// SPDX-License-Identifier: GPL-2.0-or-later
// German throughout: Qt's own dialogs, menus, buttons and shortcut names in
// the window, from the system's Qt translations.
#include "app/appidentity.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>

using namespace wb;
using namespace wb::testing;

namespace {

// A menu's or a button's text as shown: without the mnemonic's "&" and the
// shortcut after the tab.
QString shown(QString text) {
    // "&Kopieren\tStrg+C" is cut at the tab to "&Kopieren" and then loses its "&", leaving
    // "Kopieren". A text without a tab passes the cut whole.
    text = text.section(QLatin1Char('\t'), 0, 0);
    text.remove(QLatin1Char('&'));
    return text;
}

// Separators are left out, so the list joined into a failure message names just the commands.
QStringList shownTexts(const QList<QAction*>& actions) {
    QStringList texts;
    for (QAction* action : actions)
        if (!action->isSeparator()) texts << shown(action->text());
    return texts;
}

} // namespace

class GermanTest : public QObject {
    Q_OBJECT
private slots:
    // QtTest runs this once before the other slots, so the application is prepared before a text
    // is read.
    void initTestCase() { prepareApplication(); }
    void shortcutNames();
    void fieldsMenu();
    void messageBoxButtons();
    void fileDialog();
};

// NativeText is the form that goes through the translations; PortableText would give "Ctrl+C" in
// every language.
void GermanTest::shortcutNames() {
    QCOMPARE(QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText), QStringLiteral("Strg+C"));
    QCOMPARE(QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_S).toString(QKeySequence::NativeText),
             QStringLiteral("Strg+Umschalt+S"));
    // Installed once per application, however often it is asked.
    QVERIFY(installGermanTranslations());
    // A repeated call must report success too, and the name checked after it shows that the German
    // names still hold.
    QVERIFY(installGermanTranslations());
    QCOMPARE(QKeySequence(QKeySequence::Print).toString(QKeySequence::NativeText), QStringLiteral("Strg+P"));
}

void GermanTest::fieldsMenu() {
    Window window;
    window->Button3->click();
    // The caller owns the menu. Declared after the window, it is destroyed first, while the field
    // it belongs to still exists.
    std::unique_ptr<QMenu> menu(window->Edit5->createStandardContextMenu());
    const QStringList texts = shownTexts(menu->actions());
    for (const char* expected : {"Kopieren", "Alles auswählen"})
        QVERIFY2(texts.contains(QString::fromUtf8(expected)), qPrintable(texts.join(QStringLiteral(" | "))));
    QVERIFY(!texts.contains(QStringLiteral("Copy")));
}

// The box is never shown: its buttons exist once it is constructed, and exec() would block the
// test. They are fetched by role, since their order depends on the platform.
void GermanTest::messageBoxButtons() {
    QMessageBox box(QMessageBox::Critical, QStringLiteral("Wirbelbahn"), QStringLiteral("Text"),
                    QMessageBox::Ok | QMessageBox::Cancel | QMessageBox::Save);
    QCOMPARE(shown(box.button(QMessageBox::Cancel)->text()), QStringLiteral("Abbrechen"));
    QCOMPARE(shown(box.button(QMessageBox::Save)->text()), QStringLiteral("Speichern"));
    // "OK" reads the same in English, so the two checks above are the ones that prove the
    // translation.
    QCOMPARE(shown(box.button(QMessageBox::Ok)->text()), QStringLiteral("OK"));
}

// The dialog of "Diagramm speichern …" and "Ergebnis speichern …".
void GermanTest::fileDialog() {
    QFileDialog dialog(nullptr, QStringLiteral("Ergebnis speichern"));
    // Makes Qt build the dialog from its own widgets; a native one would offer no button box or
    // labels to search.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    // Save mode turns the accepting button from "Öffnen" into "Speichern".
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    auto* buttons = dialog.findChild<QDialogButtonBox*>();
    // A failed QVERIFY returns from the function, so the loop below never follows a null pointer.
    QVERIFY(buttons);
    QStringList texts;
    for (QAbstractButton* button : buttons->buttons())
        texts << shown(button->text());
    QVERIFY2(texts.contains(QStringLiteral("Speichern")) && texts.contains(QStringLiteral("Abbrechen")),
             qPrintable(texts.join(QStringLiteral(" | "))));
    QStringList labels;
    for (QLabel* label : dialog.findChildren<QLabel*>())
        labels << shown(label->text());
    QVERIFY2(labels.contains(QStringLiteral("Dateiname:")) && !labels.contains(QStringLiteral("File name:")),
             qPrintable(labels.join(QStringLiteral(" | "))));
}

// Supplies a main that creates the QApplication before the tests run.
QTEST_MAIN(GermanTest)
#include "test_german.moc"
