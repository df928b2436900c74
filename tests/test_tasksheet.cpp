// SPDX-License-Identifier: GPL-2.0-or-later
// The task sheet in the window, driven as a student and a teacher would:
// its place beside the fit panel, the built-in sheet worked through from the
// first task to the last by clicking and typing, teachers' sheets, work files
// saved and opened, the automatic copy, and taking it up after the program
// was killed.
#include "export/resultexport.h"
#include "lesson/workfile.h"
#include "pdfreader.h"
#include "screen/formscroller.h"
#include "tasks/tasksheetpanel.h"
#include "tasks/worksession.h"
#include "testfiles.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QDirIterator>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QUrl>

#include <csignal>

using namespace wb;
using namespace wb::testing;

namespace {

// A window whose questions, file dialogs and sheet menu answer from lists,
// and whose automatic copies go to a folder of its own.
struct SheetWindow {
    QTemporaryDir dir; // outlives the window
    Window window;
    QStringList questions;
    QList<int> answers;    // -1 once they run out: the box was closed
    QStringList files;     // empty once they run out: cancelled
    QStringList sheets;    // "" for the built-in sheet
    QList<bool> fileSaves; // which kind of dialog was asked for

    SheetWindow() {
        WorkSession& work = window->workSession();
        work.setAutosaveFolder(dir.filePath(QStringLiteral("autosave")));
        work.setAsker([this](const QString&, const QString& text, const QStringList&) {
            questions << text;
            return answers.isEmpty() ? -1 : answers.takeFirst();
        });
        work.setFileChooser([this](QWidget*, bool save, const QString&) {
            fileSaves << save;
            return files.isEmpty() ? QString() : files.takeFirst();
        });
        work.setSheetChooser([this](QWidget*) -> std::optional<QString> {
            if (sheets.isEmpty()) return std::nullopt;
            return sheets.takeFirst();
        });
    }
    TForm1* operator->() const { return window.form.get(); }
    QString path(const QString& name) const { return dir.filePath(name); }
    QStringList copies() const {
        return QDir(dir.filePath(QStringLiteral("autosave")))
            .entryList({QStringLiteral("*.wirbelbahn")}, QDir::Files, QDir::Name);
    }
    QString text() const { return window->Memo2->toPlainText(); }
    QString mark(int task) const { return window->ListBox1->item(task)->text().left(1); }
};

void click(QAbstractButton* button) {
    QVERIFY2(button->isVisible() && button->isEnabled(), qPrintable(button->objectName()));
    // Radio buttons and check boxes react on their mark and text only.
    const bool mark = qobject_cast<QRadioButton*>(button) || qobject_cast<QCheckBox*>(button);
    QTest::mouseClick(button, Qt::LeftButton, {}, mark ? QPoint(8, button->height() / 2) : QPoint());
}

// Keys as typed, umlauts too (for which QTest has no key of its own).
void type(QWidget* field, const QString& text) {
    field->setFocus();
    for (const QChar c : text) {
        if (c == QLatin1Char('\n')) {
            QTest::keyClick(field, Qt::Key_Return);
            continue;
        }
        if (c.unicode() < 128) {
            QTest::keyClick(field, c.toLatin1());
            continue;
        }
        QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(field, &press);
        QApplication::sendEvent(field, &release);
    }
}

// Shows the sheet and gives the first task's prediction, so that its activity opens.
void beginFirstTask(SheetWindow& w) {
    click(w->Button11);
    click(w->RadioButton7);
    click(w->Button16);
}

std::string fileText(const QString& path) {
    QFile file(path);
    file.open(QIODevice::ReadOnly);
    return file.readAll().toStdString();
}

void writeFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// What the window shows of the model: the value fields, the fit readout and
// the diagram's pixels.
struct Shown {
    QStringList fields;
    QStringList readout;
    QImage canvas;
    Positions positions;
    bool operator==(const Shown&) const = default;
};

Shown shown(const Window& window) {
    return {window.fields(),
            {window->Edit9->text(), window->Edit10->text(), window->Label18->text(), window->Edit11->text(),
             QString::number(window->Edit11->isVisible()), window->Edit12->text(),
             QString::number(window->Edit12->isVisible()), window->Edit13->text(), window->Label32->text()},
            window->PaintBox1->canvas().image(),
            {window->ScrollBar1->value(), window->ScrollBar2->value(), window->ScrollBar3->value(),
             window->ScrollBar4->value()}};
}

const QByteArray TeachersSheet =
    "{\n"
    "  \"format\": \"wirbelbahn-aufgabenblatt\",\n"
    "  \"version\": 1,\n"
    "  \"title\": \"Kurzer Test\",\n"
    "  \"tasks\": [\n"
    "    {\"id\": \"iso\", \"title\": \"Isotherm\", \"activity\": \"Drücke „Beispiel: ISO“.\",\n"
    "     \"prediction\": {\"question\": \"Wie viel?\", \"number\": {\"unit\": \"%\", \"min\": 0, \"max\": "
    "100}},\n"
    "     \"conditions\": [{\"check\": \"law == \\\"isothermal\\\" and chi2nu <= 1.5\", \"text\": \"passt "
    "isotherm\"}]},\n"
    "    {\"id\": \"zwei\", \"title\": \"Zweite\", \"activity\": \"Wechsle zu NFW.\",\n"
    "     \"conditions\": [\"law == \\\"nfw\\\"\", \"iso.halo_share > 50\"]}\n"
    "  ]\n"
    "}";

} // namespace

class TaskSheetTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { prepareApplication(); }
    void sheetLiesBesideTheFitPanel();
    void closedSheetChangesNothing();
    void builtInSheetFromStartToEnd();
    void builtInSheetsFiguresAreTheProgramsOwn();
    void predictionOpensTheActivity();
    void closingAndReopeningLosesNothing();
    void teachersSheetLoads();
    void brokenSheetIsRefusedWithItsPlace_data();
    void brokenSheetIsRefusedWithItsPlace();
    void savedWorkOpensExactly();
    void openedWorkShowsItsMondVerdict_data();
    void openedWorkShowsItsMondVerdict();
    void badWorkFilesChangeNothing_data();
    void badWorkFilesChangeNothing();
    void typedAnswersAreCopiedAtOnce();
    void modelChangesAreCopiedWithinASecond();
    void fullDiskKeepsTheSavedWork();
    void unsavedWorkIsNotClosedAway();
    void killedProgramsWorkIsOffered();
    void declinedWorkStepsAside();
    void shortcuts();
};

void TaskSheetTest::sheetLiesBesideTheFitPanel() {
    SheetWindow w;
    TForm1* form = w.window.form.get();
    QVERIFY(form->Panel9->isHidden());
    QCOMPARE(form->Button11->text(), QStringLiteral("Aufgaben"));
    QCOMPARE(form->Button11->parentWidget(), form->Panel4);
    QCOMPARE(form->scroller().designSize(), QSize(1282, 821));

    click(form->Button11);
    QVERIFY(form->Panel9->isVisible());
    QCOMPARE(form->Panel9->geometry(), QRect(1282, 8, 433, 745));
    QCOMPARE(form->scroller().designSize(), QSize(1723, 821));
    // Beside everything else, never over it: the sliders, the diagram, the
    // budget and the fit readout keep their places and stay uncovered.
    for (QObject* child : form->children()) {
        auto* control = qobject_cast<QWidget*>(child);
        if (!control || control == form->Panel9 || FormScroller::isDecoration(control)) continue;
        QVERIFY2(!control->geometry().intersects(form->Panel9->geometry()),
                 qPrintable(control->objectName()));
    }
    for (QWidget* inner : form->Panel9->findChildren<QWidget*>()) {
        if (inner->isWindow() || !inner->objectName().contains(QRegularExpression(QStringLiteral("\\d$"))))
            continue;
        const QRect inPanel(inner->mapTo(form->Panel9, QPoint(0, 0)), inner->size());
        QVERIFY2(form->Panel9->rect().contains(inPanel), qPrintable(inner->objectName()));
    }
    // Every button's text fits, and so does every choice of the built-in sheet.
    for (QPushButton* button : form->Panel9->findChildren<QPushButton*>())
        QVERIFY2(button->fontMetrics().horizontalAdvance(button->text()) + 12 <= button->width(),
                 qPrintable(button->text()));
    const lesson::Sheet sheet = TaskSheetPanel::builtinSheet();
    for (const lesson::Task& task : sheet.tasks)
        for (const std::string& choice : task.prediction->choices)
            QVERIFY2(form->RadioButton7->fontMetrics().horizontalAdvance(QString::fromStdString(choice)) +
                             24 <=
                         form->RadioButton7->width(),
                     choice.c_str());
    QCOMPARE(form->Button13->text(), QStringLiteral("Aufgabenblatt öffnen …"));
    QCOMPARE(form->Button14->text(), QStringLiteral("Arbeit öffnen …"));
    QCOMPARE(form->Button15->text(), QStringLiteral("Arbeit speichern …"));

    // A window narrower than the sheet needs scrolls to it; hidden again, the
    // design is what it was.
    form->resize(1300, 800);
    QTRY_VERIFY(form->scroller().horizontalBar()->isVisible());
    click(form->Button11);
    QVERIFY(form->Panel9->isHidden());
    QCOMPARE(form->scroller().designSize(), QSize(1282, 821));
    QTRY_VERIFY(!form->scroller().horizontalBar()->isVisible());
}

void TaskSheetTest::closedSheetChangesNothing() {
    SheetWindow w;
    QTest::mouseClick(w->Button3, Qt::LeftButton);
    QTest::mouseClick(w->Button6, Qt::LeftButton);
    w->ScrollBar1->setValue(100);
    // No sheet is in use: nothing is checked, nothing copied, and closing asks nothing.
    QVERIFY(!w->taskSheet().hasLesson());
    QVERIFY(w.copies().isEmpty());
    QVERIFY(w->taskReport().isEmpty());
    QVERIFY(w->close());
    QVERIFY(w.questions.isEmpty());
}

void TaskSheetTest::builtInSheetFromStartToEnd() {
    SheetWindow w;
    TForm1* form = w.window.form.get();
    click(form->Button11);
    QCOMPARE(form->Label40->text(), QStringLiteral("Aufgaben: Dunkle Materie in NGC 3198"));
    QCOMPARE(form->ListBox1->count(), 7);
    const auto answer = [&](const QString& text) {
        QVERIFY(form->Memo1->isVisible());
        type(form->Memo1, text);
    };
    const auto next = [&](int task) {
        QVERIFY(form->Memo2->toPlainText().contains(QStringLiteral("Erklärung:")));
        QCOMPARE(w.mark(task), QStringLiteral("●"));
        click(form->Button19);
        QCOMPARE(form->Label49->text(), QStringLiteral("Aufgabe %1 von 7").arg(task + 2));
    };

    // 1: the disk alone. A failed attempt brings the first hint.
    QVERIFY(w.text().contains(QStringLiteral("Reicht die Scheibe allein?")));
    click(form->RadioButton8); // "Sie fällt nach außen ab."
    click(form->Button16);
    QVERIFY(w.text().contains(QStringLiteral("Deine Vorhersage: Sie fällt nach außen ab.")));
    click(form->Button1); // "Start": the disk alone
    QVERIFY(!w.text().contains(QStringLiteral("Tipp 1:")));
    click(form->Button17);
    QVERIFY(w.text().contains(QStringLiteral("Tipp 1:")));
    QVERIFY(!w.text().contains(QStringLiteral("Tipp 2:")));
    QCOMPARE(w.mark(0), QStringLiteral("◐"));
    w->ScrollBar2->setValue(318);
    w->ScrollBar1->setValue(95);
    // The sheet asks the student to say when the best is found: "Prüfen".
    QCOMPARE(form->taskSheet().lesson()->progress(0).stepsDone, 0);
    click(form->Button17);
    QVERIFY(form->Label48->text().startsWith(QStringLiteral("Geschafft!")));
    QCOMPARE(w.mark(0), QStringLiteral("◐")); // the "why" is still open
    answer(QStringLiteral("Außen fehlt Masse: die Kurve der Scheibe fällt ab."));
    next(0);

    // 2: a halo fits.
    click(form->RadioButton7);
    click(form->Button16);
    click(form->Button3); // "Beispiel: ISO  "
    answer(QStringLiteral("Innen die Scheibe, außen der Halo."));
    next(1);

    // 3: the dark share at 30 kpc, read off the budget field.
    QVERIFY(form->Edit17->isVisible());
    type(form->Edit17, QStringLiteral("60"));
    click(form->Button16);
    QVERIFY(w.text().contains(QStringLiteral("Deine Vorhersage: 60 %")));
    QCOMPARE(form->Label45->text(), QStringLiteral("Anteil der Dunklen Materie bei 30 kpc"));
    type(form->Edit18, form->Edit6->text());
    answer(QStringLiteral("Mehr als ich dachte."));
    next(2);

    // 4: two fits whose disks differ by 30 %. The model fits from the task
    // before, but that counts only after a change of the student's.
    click(form->RadioButton8);
    click(form->Button16);
    QCOMPARE(form->taskSheet().lesson()->progress(3).stepsDone, 0);
    QCOMPARE(form->Label48->text(), QStringLiteral("Die Bedingungen gelten schon: Stelle das Modell selbst ein."));
    click(form->Button8); // "Optimal anpassen": the first fit
    QVERIFY(form->Label48->text().startsWith(QStringLiteral("Der Schritt ist geschafft")));
    click(form->RadioButton5); // NFW
    w->ScrollBar1->setValue(100);
    click(form->Button8); // "Optimal anpassen" fits the halo to the lighter disk
    answer(QStringLiteral("Scheibe und Halo tauschen Masse."));
    next(3);

    // 5: the maximum disk under the isothermal law.
    click(form->RadioButton8);
    click(form->Button16);
    click(form->RadioButton4);
    click(form->Button1);
    click(form->Button9); // "Maximale Scheibe"
    QCOMPARE(form->ScrollBar1->value(), 167);
    type(form->Edit18, form->Edit6->text());
    answer(QStringLiteral("Mehr Scheibe geht nicht."));
    next(4);

    // 6: NFW.
    click(form->RadioButton7);
    click(form->Button16);
    click(form->Button6); // "Beispiel: NFW"
    click(form->Button8);
    answer(QStringLiteral("Beide Halos passen."));
    next(5);

    // 7: MOND beside the halo.
    click(form->RadioButton8);
    click(form->Button16);
    click(form->Button3);
    click(form->CheckBox2); // the MOND comparison
    click(form->Button8);   // now fits the disk for MOND
    QVERIFY(!form->Memo2->toPlainText().contains(QStringLiteral("Erklärung:")));
    click(form->CheckBox3); // the gas
    click(form->Button8);
    answer(QStringLiteral("Der Halo passt besser; das Gas fehlt."));
    QVERIFY(form->Memo2->toPlainText().contains(QStringLiteral("Erklärung:")));
    QCOMPARE(w.mark(6), QStringLiteral("●"));
    QCOMPARE(form->Label48->text(), QStringLiteral("Erledigt. „Weiter ›“ führt zum Abschluss."));

    // "Weiter ›" on the last task: the lesson's end, with every task linked
    // and the ways to hand the work in.
    click(form->Button19);
    QCOMPARE(form->Label49->text(), QStringLiteral("Abschluss"));
    QVERIFY(form->GroupBox8->isVisible());
    QVERIFY(!form->GroupBox6->isVisible() && !form->GroupBox7->isVisible() && !form->ListBox2->isVisible());
    QCOMPARE(form->Label51->text(), QStringLiteral("Alle 7 Aufgaben sind erledigt. Gib dein Ergebnis ab:"));
    QVERIFY(w.text().contains(QStringLiteral("7 von 7 Aufgaben erledigt")));
    for (QPushButton* hand : {form->Button21, form->Button22, form->Button23})
        QVERIFY2(hand->isVisible() && hand->isEnabled(), qPrintable(hand->objectName()));
    QVERIFY(!form->Button19->isEnabled());
    QVERIFY(form->Memo2->toHtml().contains(QStringLiteral("href=\"aufgabe:3\"")));
    emit form->Memo2->anchorClicked(QUrl(QStringLiteral("aufgabe:3")));
    QCOMPARE(form->Label49->text(), QStringLiteral("Aufgabe 3 von 7"));
    QVERIFY(!form->GroupBox8->isVisible());
    form->ListBox1->setCurrentRow(6);
    click(form->Button19);
    click(form->Button18); // back from the end to the last task
    QCOMPARE(form->Label49->text(), QStringLiteral("Aufgabe 7 von 7"));

    // The result sheet's sections carry every task, prediction and answer.
    const QList<sheet::Section> report = form->taskReport();
    QCOMPARE(report.size(), 8);
    QCOMPARE(report.first().title, QStringLiteral("Aufgabenblatt „Dunkle Materie in NGC 3198“"));
    QCOMPARE(report.first().text, QStringLiteral("7 von 7 Aufgaben erledigt."));
    for (int k = 1; k <= 7; ++k)
        QVERIFY2(report[k].title.startsWith(QStringLiteral("Aufgabe %1: ").arg(k)) &&
                     report[k].title.endsWith(QStringLiteral(" – erledigt")),
                 qPrintable(report[k].title));
    QVERIFY(report[3].text.contains(QStringLiteral("Vorhersage: 60 % – traf nicht zu\n")));
    QVERIFY(report[7].text.endsWith(QStringLiteral("Antwort:\n  Der Halo passt besser; das Gas fehlt.")));
    QVERIFY(report[1].text.contains(QStringLiteral("Fehlversuche: 1\n")));
    QVERIFY(w.questions.isEmpty());

    // On paper: the result, then every task, the name on every page.
    if (pdfToolsFound()) {
        type(form->Edit16, QStringLiteral("Lea Sommer, 9c"));
        const QString path = w.dir.filePath(QStringLiteral("Ergebnis.pdf"));
        QVERIFY(form->resultExport().saveTo(path));
        const PdfReading sheet = readPdf(path);
        QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));
        QVERIFY2(sheet.pages >= 3, qPrintable(QString::number(sheet.pages)));
        QCOMPARE(sheet.pageTexts.size(), sheet.pages);
        for (int page = 1; page <= sheet.pages; ++page) {
            const QString& text = sheet.pageTexts[page - 1];
            QVERIFY(text.contains(QStringLiteral("Name: Lea Sommer, 9c")));
            QVERIFY(text.contains(QStringLiteral("Seite %1 von %2").arg(page).arg(sheet.pages)));
        }
        for (int k = 1; k <= 7; ++k)
            QVERIFY(sheet.text.contains(QStringLiteral("Aufgabe %1: ").arg(k)));
        QVERIFY(sheet.text.contains(QStringLiteral("Vorhersage: 60 % – traf nicht zu")));
        QVERIFY(sheet.text.contains(QStringLiteral("Der Halo passt besser; das Gas fehlt.")));
    }

    // The copy holds it all.
    QTRY_COMPARE(w.copies().size(), 1);
    w->workSession().autosaveNow();
    auto copy = work::readWork(fileText(w->workSession().autosavePath()));
    QVERIFY(std::holds_alternative<work::Work>(copy));
    const work::Work& saved = std::get<work::Work>(copy);
    for (int k = 0; k < 7; ++k)
        QVERIFY(saved.lesson->done(k));
}

// Every figure the built-in sheet states is what the window shows on the
// way the task leads: its buttons, "Optimal anpassen" and "Maximale Scheibe".
void TaskSheetTest::builtInSheetsFiguresAreTheProgramsOwn() {
    const lesson::Sheet sheet = TaskSheetPanel::builtinSheet();
    const auto said = [&](int task, const QString& figure) {
        const lesson::Task& t = sheet.tasks.at(static_cast<std::size_t>(task - 1));
        QString all = QString::fromStdString(t.explanation);
        for (const std::string& hint : t.hints)
            all += QLatin1Char('\n') + QString::fromStdString(hint);
        QVERIFY2(all.contains(figure), qPrintable(QStringLiteral("task %1: „%2“").arg(task).arg(figure)));
    };
    Window w;
    const auto number = [](QLineEdit* field) { return field->text().replace(QLatin1Char(','), QLatin1Char('.')).toDouble(); };
    const auto within = [](double value, double low, double high, const char* what) {
        QVERIFY2(value >= low && value <= high, qPrintable(QStringLiteral("%1 = %2").arg(QLatin1String(what)).arg(value)));
    };

    // 1: "Start", then "Optimal anpassen" finds the best disk alone; the halo stays off.
    said(1, QStringLiteral("χ²/ν ≈ 26"));
    said(1, QStringLiteral("um 0,95 kg/m² und eine Skalenlänge um 5,7 kpc"));
    QVERIFY(w->Button8->toolTip().contains(QStringLiteral("Ist der Halo ausgeschaltet (Anfangsdichte 0), passt es die Scheibe allein an")));
    click(w->Button1);
    click(w->Button8);
    QCOMPARE(w->ScrollBar3->value(), sliders::Ranges[2].minimum);
    QCOMPARE(w->ScrollBar4->value(), sliders::StartPreset[3]);
    within(number(w->Edit9), 25.5, 26.5, "chi2nu of the disk alone");
    QCOMPARE(w->Edit1->text(), QStringLiteral("0,95"));
    within(number(w->Edit2), 5.65, 5.75, "disk scale length");

    // 2 and 3: the isothermal example; 3 also of NFW's ("bei allen guten Anpassungen").
    said(2, QStringLiteral("Probiere Werte um 7 kpc"));
    said(3, QStringLiteral("etwa 80 %"));
    said(3, QStringLiteral("etwa vier Fünftel"));
    click(w->Button3);
    within(number(w->Edit4), 6.5, 7.5, "isothermal halo scale length");
    within(number(w->Edit6), 75, 85, "dark share, isothermal");
    const double isothermalScale = number(w->Edit4);
    click(w->Button6);
    within(number(w->Edit6), 75, 85, "dark share, NFW");

    // 5: from "Start", "Maximale Scheibe".
    said(5, QStringLiteral("um 2,7 kpc („Start“)"));
    said(5, QStringLiteral("etwa drei Viertel"));
    click(w->RadioButton4);
    click(w->Button1);
    QCOMPARE(w->Edit2->text(), QStringLiteral("2,68"));
    click(w->Button9);
    within(number(w->Edit6), 72.5, 77.5, "dark share of the maximum disk");

    // 6: NFW from its example, the halo alone and with the disk.
    said(6, QStringLiteral("um 26 kpc, mehr als dreimal so lang wie die des isothermen Halos"));
    click(w->Button6);
    click(w->Button8);
    within(number(w->Edit4), 25.5, 26.5, "NFW scale length");
    QVERIFY(number(w->Edit4) > 3 * isothermalScale);
    QVERIFY(number(w->Edit1) < 1.43); // lighter than the isothermal example's disk
    click(w->CheckBox1);
    click(w->Button8);
    within(number(w->Edit4), 25.5, 27.5, "NFW scale length, disk fitted too");
    QVERIFY(number(w->Edit1) < 1.43);
    click(w->CheckBox1);

    // 7: MOND beside the isothermal example, its disk fitted, then with the gas.
    said(7, QStringLiteral("χ²/ν um 2,3"));
    said(7, QStringLiteral("dagegen unter 1"));
    said(7, QStringLiteral("χ²/ν um 0,7"));
    click(w->RadioButton4);
    click(w->Button3);
    within(number(w->Edit9), 0, 0.99, "chi2nu with the halo");
    click(w->CheckBox2);
    click(w->Button8);
    within(number(w->Edit11), 2.25, 2.35, "MOND chi2nu");
    click(w->CheckBox3);
    click(w->Button8);
    QCOMPARE(w->Edit11->text(), QStringLiteral("0,72"));
    QVERIFY(w.faults.isEmpty());
}

void TaskSheetTest::predictionOpensTheActivity() {
    SheetWindow w;
    click(w->Button11);
    // Before the prediction: no activity, no "Prüfen", the button waits for a choice.
    QVERIFY(w->GroupBox6->isVisible());
    QVERIFY(!w->GroupBox7->isVisible());
    QVERIFY(!w.text().contains(QStringLiteral("Aufgabe: Schalte")));
    QVERIFY(!w->Button16->isEnabled());
    QVERIFY(w->RadioButton9->isVisible());
    QVERIFY(!w->RadioButton10->isVisible());
    // The disk alone already fitting as far as it can does not count yet.
    w->ScrollBar3->setValue(-1000);
    w->ScrollBar2->setValue(318);
    w->ScrollBar1->setValue(95);
    QCOMPARE(w->taskSheet().lesson()->progress(0).stepsDone, 0);
    click(w->RadioButton9);
    QVERIFY(w->Button16->isEnabled());
    click(w->Button16);
    // Then the activity opens, and what was set before counts once the student says so.
    QVERIFY(w.text().contains(QStringLiteral("Aufgabe: Schalte")));
    QCOMPARE(w->taskSheet().lesson()->progress(0).stepsDone, 0);
    click(w->Button17);
    QCOMPARE(w->taskSheet().lesson()->progress(0).stepsDone, 1);
    QVERIFY(!w->GroupBox6->isVisible());
    QVERIFY(!w->Button17->isEnabled());

    // A choice not given stays with its task: the next one starts with none.
    click(w->Button19);
    click(w->RadioButton8);
    click(w->Button19);
    click(w->Button19);
    for (QRadioButton* b : {w->RadioButton7, w->RadioButton8, w->RadioButton9})
        QVERIFY(!b->isChecked());
    QVERIFY(!w->Button16->isEnabled());
    click(w->Button18);

    // A number outside the range is refused with the reason.
    type(w->Edit17, QStringLiteral("120"));
    click(w->Button16);
    QCOMPARE(w->Label44->text(), QStringLiteral("Bitte eine Zahl von 0 bis 100 eingeben."));
    QVERIFY(w->GroupBox6->isVisible());
    w->Edit17->clear();
    type(w->Edit17, QStringLiteral("80 Prozent"));
    click(w->Button16);
    QCOMPARE(w->Label44->text(), QStringLiteral("Bitte eine Zahl eingeben, etwa 12,5."));
    w->Edit17->clear();
    type(w->Edit17, QStringLiteral("79,5"));
    QTest::keyClick(w->Edit17, Qt::Key_Return);
    QVERIFY(!w->GroupBox6->isVisible());
    QCOMPARE(*w->taskSheet().lesson()->progress(2).number, 79.5);
}

void TaskSheetTest::closingAndReopeningLosesNothing() {
    SheetWindow w;
    beginFirstTask(w);
    type(w->Memo1, QStringLiteral("Halb fertig"));
    click(w->Button19);
    click(w->Button19);
    type(w->Edit17, QStringLiteral("33"));
    const QString text = w.text();
    click(w->Button11);
    QVERIFY(w->Panel9->isHidden());
    QTest::mouseClick(w->Button3, Qt::LeftButton);
    click(w->Button11);
    QCOMPARE(w->Label49->text(), QStringLiteral("Aufgabe 3 von 7"));
    QCOMPARE(w->Edit17->text(), QStringLiteral("33"));
    QCOMPARE(w.text(), text);
    click(w->Button18);
    click(w->Button18);
    QCOMPARE(w->Memo1->toPlainText(), QStringLiteral("Halb fertig"));
    QCOMPARE(w.mark(0), QStringLiteral("◐"));
    // The list goes to a task as well.
    w->ListBox1->setCurrentRow(6);
    QCOMPARE(w->Label49->text(), QStringLiteral("Aufgabe 7 von 7"));
}

void TaskSheetTest::teachersSheetLoads() {
    SheetWindow w;
    writeFile(w.path(QStringLiteral("kurz.json")), TeachersSheet);
    click(w->Button11);
    w.sheets << w.path(QStringLiteral("kurz.json"));
    click(w->Button13);
    QCOMPARE(w->Label40->text(), QStringLiteral("Aufgaben: Kurzer Test"));
    QCOMPARE(w->ListBox1->count(), 2);
    QCOMPARE(w->taskSheet().source(), QStringLiteral("kurz.json"));
    type(w->Edit17, QStringLiteral("75"));
    click(w->Button16);
    click(w->Button3);
    QCOMPARE(w.mark(0), QStringLiteral("●"));
    click(w->Button19);
    // The second task reads the first one's halo share and wants NFW.
    QVERIFY(w->Button17->isEnabled());
    click(w->RadioButton5);
    QCOMPARE(w.mark(1), QStringLiteral("●"));
    QVERIFY(w.window.faults.isEmpty());
    // Back to the built-in sheet: the work on this one is not saved, so the
    // student is asked first; "Abbrechen" keeps everything.
    w.sheets << QString();
    w.answers << 2;
    click(w->Button13);
    QCOMPARE(w.questions.size(), 1);
    QCOMPARE(w->Label40->text(), QStringLiteral("Aufgaben: Kurzer Test"));
    w.sheets << QString();
    w.answers << 1; // "Nicht speichern"
    click(w->Button13);
    QCOMPARE(w->ListBox1->count(), 7);
    QCOMPARE(w->taskSheet().source(), QStringLiteral("builtin"));
}

void TaskSheetTest::brokenSheetIsRefusedWithItsPlace_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    QByteArray syntax = TeachersSheet;
    syntax.replace("\"title\": \"Kurzer Test\",", "\"title\": \"Kurzer Test\",,");
    QTest::newRow("syntax") << syntax << QStringLiteral("Zeile 4, Spalte 26: Hier wird ein Feldname");
    QByteArray quantity = TeachersSheet;
    quantity.replace("iso.halo_share", "iso.dark_share");
    QTest::newRow("unknown quantity")
        << quantity
        << QStringLiteral("Zeile 10, Spalte 39, Aufgabe 2, Bedingung 2: Bei Zeichen 1 von "
                          "„iso.dark_share > 50“: Die Aufgabe „iso“ hat keinen "
                          "Wert „dark_share“. Meinten Sie „disk_share“, „halo_share“ oder „gas_share“?");
    QByteArray missing = TeachersSheet;
    missing.replace("\"title\": \"Zweite\", ", "");
    QTest::newRow("missing title") << missing
                                   << QStringLiteral(
                                          "Zeile 9, Spalte 5, Aufgabe 2, Feld „title“: Das Pflichtfeld "
                                          "„title“ fehlt.");
    QTest::newRow("empty") << QByteArray() << QStringLiteral("Zeile 1, Spalte 1: Die Datei ist leer.");
    QTest::newRow("latin-1")
        << QByteArray("{\"format\": \"wirbelbahn-aufgabenblatt\", \"version\": 1, \"title\": \"Gr\xf6\xdf"
                      "e\"}")
        << QStringLiteral("Zeile 1, Spalte 66: Der Text ist nicht in UTF-8 kodiert");
    QTest::newRow("huge") << QByteArray(lesson::MaxSheetBytes + 1, ' ') << QStringLiteral("zu groß");
}

void TaskSheetTest::brokenSheetIsRefusedWithItsPlace() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    SheetWindow w;
    beginFirstTask(w);
    const lesson::Lesson::Snapshot before = w->taskSheet().lesson()->snapshot();
    const QString text = w.text();
    writeFile(w.path(QStringLiteral("blatt.json")), bytes);
    w.sheets << w.path(QStringLiteral("blatt.json"));
    w.answers << 1;
    click(w->Button13);
    QCOMPARE(w.window.faults.size(), 1);
    QCOMPARE(w.window.faults[0].title, QStringLiteral("Aufgabenblatt öffnen"));
    QVERIFY2(w.window.faults[0].text.contains(message), qPrintable(w.window.faults[0].text));
    QVERIFY(w.window.faults[0].text.contains(QStringLiteral("es bleibt alles, wie es war")));
    // Nothing else changed.
    QCOMPARE(w->taskSheet().source(), QStringLiteral("builtin"));
    QCOMPARE(w->taskSheet().lesson()->snapshot().progress, before.progress);
    QCOMPARE(w.text(), text);
}

void TaskSheetTest::savedWorkOpensExactly() {
    SheetWindow w;
    TForm1* form = w.window.form.get();
    click(form->Button11);
    type(form->Edit16, QStringLiteral("Anna"));
    click(form->RadioButton8);
    click(form->Button16);
    click(form->Button17);
    type(form->Memo1, QStringLiteral("Zeile eins\nZeile zwei"));
    click(form->Button19);
    click(form->Button6);      // NFW example
    click(form->CheckBox3);    // with the gas
    click(form->Button12);     // "Kurve festhalten"
    QVERIFY(form->keptVelocityCurve());
    const std::vector<long double> kept = form->keptVelocityCurve()->velocity;
    click(form->RadioButton3); // masses
    click(form->CheckBox1);    // "Scheibe mit anpassen"
    click(form->CheckBox2);    // MOND
    const Shown before = shown(w.window);
    const lesson::Lesson::Snapshot progress = form->taskSheet().lesson()->snapshot();
    const QString text = w.text();

    w.files << w.path(QStringLiteral("anna.wirbelbahn"));
    click(form->Button15);
    QCOMPARE(w.fileSaves, QList<bool>{true});
    QVERIFY(QFileInfo::exists(w.path(QStringLiteral("anna.wirbelbahn"))));
    QVERIFY(!form->workSession().modified());

    // Everything changes...
    click(form->Button3);
    click(form->Button12); // the kept curve goes
    click(form->CheckBox3);
    click(form->RadioButton1);
    click(form->CheckBox2);
    click(form->Button18);
    type(form->Memo1, QStringLiteral(" und mehr"));
    form->Edit16->clear();
    click(form->Button11);
    QVERIFY(shown(w.window) != before);

    // ... and comes back exactly; the changes were not saved, so the student is asked.
    w.answers << 1;
    w.files << w.path(QStringLiteral("anna.wirbelbahn"));
    form->workSession().openAction()->trigger(); // Ctrl+O, with the sheet hidden
    QCOMPARE(w.questions.size(), 1);
    QVERIFY(w.window.faults.isEmpty());
    QCOMPARE(shown(w.window), before);
    QVERIFY(form->RadioButton3->isChecked() && form->Image3->isVisible() && !form->Image1->isVisible());
    QVERIFY(form->RadioButton5->isChecked());
    QVERIFY(form->CheckBox2->isChecked() && form->CheckBox1->isChecked() && !form->CheckBox1->isEnabled());
    QVERIFY(form->CheckBox3->isChecked() && form->Edit12->isVisible());
    QVERIFY(form->keptVelocityCurve() && form->Button12->isChecked());
    QCOMPARE(form->keptVelocityCurve()->velocity, kept);
    QVERIFY(form->Panel9->isVisible());
    QCOMPARE(form->Edit16->text(), QStringLiteral("Anna"));
    QCOMPARE(form->taskSheet().lesson()->snapshot().progress, progress.progress);
    QCOMPARE(form->taskSheet().lesson()->current(), 1);
    QCOMPARE(w.text(), text);
    click(form->Button18);
    QCOMPARE(form->Memo1->toPlainText(), QStringLiteral("Zeile eins\nZeile zwei"));
    QVERIFY(!form->workSession().modified());
}

void TaskSheetTest::openedWorkShowsItsMondVerdict_data() {
    QTest::addColumn<bool>("mond");
    QTest::addColumn<bool>("recovered"); // taken up as the copy of a session that crashed
    QTest::newRow("opened, MOND on") << true << false;
    QTest::newRow("opened, MOND off") << false << false;
    QTest::newRow("recovered, MOND on") << true << true;
    QTest::newRow("recovered, MOND off") << false << true;
}

// A work sets the MOND comparison as a click on its box does: its value and
// verdict with it, or none of them (no verdict of the window's before stays).
void TaskSheetTest::openedWorkShowsItsMondVerdict() {
    QFETCH(bool, mond);
    QFETCH(bool, recovered);
    SheetWindow w;
    // The window first shows the other state, with a MOND verdict of its own when on.
    w->setWithOneUpdate(NfwPreset, HaloLaw::Nfw);
    if (!mond) click(w->CheckBox2);
    QCOMPARE(w->Label31->isVisible(), !mond);

    work::Work saved;
    saved.settings.positions = IsoPreset;
    saved.settings.mond = mond;
    const QByteArray bytes = QByteArray::fromStdString(work::writeWork(saved));
    if (recovered) {
        QDir().mkpath(w.path(QStringLiteral("autosave")));
        writeFile(w.path(QStringLiteral("autosave/sitzung-20261217-101500-4242.wirbelbahn")), bytes);
        w.answers << 0; // "Fortsetzen"
        QVERIFY(w->workSession().offerRecovery());
    } else {
        writeFile(w.path(QStringLiteral("mond.wirbelbahn")), bytes);
        QVERIFY(w->workSession().openFile(w.path(QStringLiteral("mond.wirbelbahn"))));
    }
    QVERIFY(w.window.faults.isEmpty());
    QCOMPARE(w->CheckBox2->isChecked(), mond);
    QCOMPARE(w->Label24->isVisible(), mond);
    QCOMPARE(w->Edit11->isVisible(), mond);
    QCOMPARE(w->Label31->isVisible(), mond);
    QCOMPARE(w->CheckBox1->isEnabled(), !mond);
    if (mond) {
        // The examples' disk alone under MOND.
        QCOMPARE(w->Edit11->text(), QStringLiteral("95,07"));
        QCOMPARE(w->Label31->text(), QStringLiteral("passt nicht"));
    }
}

void TaskSheetTest::badWorkFilesChangeNothing_data() {
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("message");
    work::Work sample;
    sample.settings.positions = {115, 42, -830, 1950};
    const QByteArray good = QByteArray::fromStdString(work::writeWork(sample));
    QTest::newRow("empty") << QByteArray() << QStringLiteral("Die Datei ist leer.");
    QTest::newRow("damaged") << good.left(good.size() / 2)
                             << QStringLiteral("Die Datei ist beschädigt oder keine Wirbelbahn-Arbeit.");
    QTest::newRow("foreign") << QByteArray("%PDF-1.4\n%\xe2\xe3\xcf\xd3\n")
                             << QStringLiteral("Die Datei ist beschädigt oder keine Wirbelbahn-Arbeit.");
    QTest::newRow("other JSON") << QByteArray("{\"a\": 1}")
                                << QStringLiteral("Das ist keine Wirbelbahn-Arbeit.");
    QByteArray newer = good;
    newer.replace("\"version\": 2", "\"version\": 3");
    QTest::newRow("newer") << newer
                           << QStringLiteral(
                                  "mit einer neueren Version von Wirbelbahn gespeichert (Format 3)");
    QTest::newRow("huge") << QByteArray(work::MaxWorkBytes + 1, '{')
                          << QStringLiteral("Die Datei ist zu groß (16,0 MB)");
    QTest::newRow("missing") << QByteArray("-") << QStringLiteral("Die Datei gibt es nicht.");
    QTest::newRow("folder") << QByteArray("/") << QStringLiteral("Das ist ein Ordner, keine Datei.");
}

void TaskSheetTest::badWorkFilesChangeNothing() {
    QFETCH(QByteArray, bytes);
    QFETCH(QString, message);
    SheetWindow w;
    beginFirstTask(w);
    click(w->Button3);
    const Shown before = shown(w.window);
    const lesson::Lesson::Snapshot progress = w->taskSheet().lesson()->snapshot();
    QString path = w.path(QStringLiteral("arbeit.wirbelbahn"));
    if (bytes == "-")
        path = w.path(QStringLiteral("gibtsnicht.wirbelbahn"));
    else if (bytes == "/")
        path = w.path(QString());
    else
        writeFile(path, bytes);
    w.answers << 1;
    w.files << path;
    click(w->Button14);
    QCOMPARE(w.window.faults.size(), 1);
    QCOMPARE(w.window.faults[0].title, QStringLiteral("Arbeit öffnen"));
    QVERIFY2(w.window.faults[0].text.startsWith(QStringLiteral("Die Arbeit „")),
             qPrintable(w.window.faults[0].text));
    QVERIFY2(w.window.faults[0].text.contains(message), qPrintable(w.window.faults[0].text));
    QCOMPARE(shown(w.window), before);
    QCOMPARE(w->taskSheet().lesson()->snapshot().progress, progress.progress);
    QVERIFY(w->Panel9->isVisible());
}

void TaskSheetTest::typedAnswersAreCopiedAtOnce() {
    SheetWindow w;
    click(w->Button11);
    QCOMPARE(w.copies().size(), 1); // the sheet in use is copied from the start
    const QString copy = w->workSession().autosavePath();
    click(w->RadioButton7);
    click(w->Button16);
    // A prediction is written before the click returns.
    QVERIFY(fileText(copy).find("\"choice\": 1") != std::string::npos);
    type(w->Memo1, QStringLiteral("Jeder Buchstabe zählt"));
    QTRY_VERIFY(fileText(copy).find("Jeder Buchstabe zählt") != std::string::npos);
    type(w->Edit16, QStringLiteral("Ben"));
    QTest::keyClick(w->Edit16, Qt::Key_Tab); // leaving the field writes at once
    QVERIFY(fileText(copy).find("\"name\": \"Ben\"") != std::string::npos);
    // Written whole each time: no half files or leftovers beside it.
    QCOMPARE(QDir(QFileInfo(copy).absolutePath()).entryList(QDir::Files).size(), 2); // the copy and its lock
}

// What a crash leaves on the disk a second after a drag holds the drag: the
// copy follows the model too, but not at every step of the drag.
void TaskSheetTest::modelChangesAreCopiedWithinASecond() {
    SheetWindow w;
    click(w->Button11);
    const QString copy = w->workSession().autosavePath();
    type(w->Edit16, QStringLiteral("Ida"));
    QTest::keyClick(w->Edit16, Qt::Key_Tab);
    const auto saved = [&] {
        auto read = work::readWork(fileText(copy));
        return std::holds_alternative<work::Work>(read) ? std::get<work::Work>(std::move(read)) : work::Work{};
    };
    for (int position = 121; position <= 160; ++position) // a drag of 40 steps
        w->ScrollBar1->setValue(position);
    w->ScrollBar2->setValue(60);
    click(w->RadioButton3); // "Massen (kumulativ)"
    click(w->RadioButton5); // NFW
    click(w->CheckBox3);    // the gas
    click(w->CheckBox2);    // MOND
    // Not on the drag's path: nothing of it is on the disk yet.
    QCOMPARE(saved().settings.positions[0], 120);
    QTRY_VERIFY(saved().settings.positions == (sliders::Positions{160, 60, -1000, -245}));
    const work::Work after = saved();
    QCOMPARE(after.settings.diagram, std::string("mass"));
    QCOMPARE(after.settings.law, HaloLaw::Nfw);
    QVERIFY(after.settings.gas && after.settings.mond);
    QCOMPARE(after.name, std::string("Ida"));
    // The kept curve too.
    click(w->Button12);
    QTRY_VERIFY(saved().keptCurve.has_value());
}

// The work file and the automatic copy are written beside the old ones and
// replace them only when whole: on a full disk both keep their last bytes.
void TaskSheetTest::fullDiskKeepsTheSavedWork() {
    SheetWindow w;
    beginFirstTask(w);
    const QString file = w.path(QStringLiteral("arbeit.wirbelbahn"));
    QVERIFY(w->workSession().saveTo(file));
    const QString copy = w->workSession().autosavePath();
    const std::string savedFile = fileText(file), savedCopy = fileText(copy);
    QVERIFY(!savedFile.empty() && !savedCopy.empty());

    w->Memo1->setPlainText(QStringLiteral("Eine Antwort, die nicht mehr auf die Platte passt."));
    {
        const FileSizeLimit full(100); // far less than a work with its sheet
        QVERIFY(!w->workSession().saveTo(file));
        w->workSession().autosaveNow();
    }
    QCOMPARE(w.window.faults.size(), 2);
    QCOMPARE(w.window.faults[0].title, QStringLiteral("Arbeit speichern"));
    QVERIFY2(w.window.faults[0].text.contains(QStringLiteral("Datenträger voll")),
             qPrintable(w.window.faults[0].text));
    QCOMPARE(w.window.faults[1].title, QStringLiteral("Automatische Sicherung"));
    QCOMPARE(fileText(file), savedFile);
    QCOMPARE(fileText(copy), savedCopy);
    // Nothing half-written stays beside them.
    QCOMPARE(QDir(w.path(QString())).entryList({QStringLiteral("arbeit*")}, QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("arbeit.wirbelbahn")});
    QCOMPARE(w.copies(), QStringList{QFileInfo(copy).fileName()});
}

void TaskSheetTest::unsavedWorkIsNotClosedAway() {
    SheetWindow w;
    click(w->Button11);
    type(w->Edit16, QStringLiteral("Cem"));
    QTRY_VERIFY(!w.copies().isEmpty());
    w.answers << 2; // "Abbrechen"
    QVERIFY(!w->close());
    QVERIFY(w->isVisible());
    QVERIFY(w.questions.last().contains(QStringLiteral("noch nicht gespeichert")));
    w.answers << 0; // "Speichern …", and then the dialog is cancelled
    QVERIFY(!w->close());
    w.answers << 0;
    w.files << w.path(QStringLiteral("cem.wirbelbahn"));
    QVERIFY(w->close());
    QVERIFY(QFileInfo::exists(w.path(QStringLiteral("cem.wirbelbahn"))));
    // A clean end leaves no copy to offer.
    QVERIFY(w.copies().isEmpty());
}

void TaskSheetTest::killedProgramsWorkIsOffered() {
    // A work with an answer, opened by the real program from its command line.
    QTemporaryDir data;
    work::Work sample;
    sample.settings.positions = {115, 42, -830, 1950};
    sample.settings.law = HaloLaw::Nfw;
    sample.name = "Dora";
    sample.lesson.emplace(TaskSheetPanel::builtinSheet());
    sample.lesson->predictChoice(0, 2);
    sample.lesson->setAnswer(0, "Was ich getippt habe");
    sample.sheetSource = "builtin";
    sample.sheetShown = true;
    const QString file = data.filePath(QStringLiteral("dora.wirbelbahn"));
    writeFile(file, QByteArray::fromStdString(work::writeWork(sample)));

    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("XDG_DATA_HOME"), data.filePath(QStringLiteral("share")));
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(WIRBELBAHN_PROGRAM), {file});
    QVERIFY(program.waitForStarted());
    // Its copy appears as soon as the work is open.
    QString copy;
    QTRY_VERIFY_WITH_TIMEOUT(
        [&] {
            QDirIterator it(data.filePath(QStringLiteral("share")), {QStringLiteral("sitzung-*.wirbelbahn")},
                            QDir::Files, QDirIterator::Subdirectories);
            copy = it.hasNext() ? it.next() : QString();
            return !copy.isEmpty() && work::readWork(fileText(copy)).index() == 0;
        }(),
        30000);
    ::kill(static_cast<pid_t>(program.processId()), SIGKILL);
    QVERIFY(program.waitForFinished());
    QCOMPARE(program.exitStatus(), QProcess::CrashExit);

    // The next start offers it, and taking it up restores the work.
    SheetWindow w;
    w->workSession().setAutosaveFolder(QFileInfo(copy).absolutePath());
    w.answers << 0; // "Fortsetzen"
    QVERIFY(w->workSession().offerRecovery());
    QCOMPARE(w.questions.size(), 1);
    QVERIFY(w.questions[0].startsWith(QStringLiteral("Letzte Arbeit fortsetzen?")));
    QVERIFY(w.questions[0].contains(QStringLiteral("Name: Dora")));
    QVERIFY(
        w.questions[0].contains(QStringLiteral("Dunkle Materie in NGC 3198 (0 von 7 Aufgaben erledigt)")));
    QVERIFY(w.window.faults.isEmpty());
    QCOMPARE(w->Edit16->text(), QStringLiteral("Dora"));
    QVERIFY(w->Panel9->isVisible());
    QVERIFY(w->RadioButton5->isChecked());
    QCOMPARE(w->Edit4->text(), QStringLiteral("25,97"));
    QCOMPARE(w->Memo1->toPlainText(), QStringLiteral("Was ich getippt habe"));
    // This session goes on with that copy, and nobody else is offered it.
    QCOMPARE(w->workSession().autosavePath(), copy);
    SheetWindow other;
    other->workSession().setAutosaveFolder(QFileInfo(copy).absolutePath());
    QVERIFY(!other->workSession().offerRecovery());
    QVERIFY(other.questions.isEmpty());
}

void TaskSheetTest::declinedWorkStepsAside() {
    QTemporaryDir folder;
    {
        SheetWindow first;
        first->workSession().setAutosaveFolder(folder.path());
        click(first->Button11);
        type(first->Memo1, QString()); // nothing yet
        click(first->RadioButton7);
        click(first->Button16);
        QVERIFY(QFileInfo::exists(first->workSession().autosavePath()));
        // Gone without closing, as after a crash (its lock goes with it).
    }
    SheetWindow w;
    w->workSession().setAutosaveFolder(folder.path());
    w.answers << 1; // "Verwerfen"
    QVERIFY(!w->workSession().offerRecovery());
    QCOMPARE(w.questions.size(), 1);
    QVERIFY(!w->taskSheet().hasLesson());
    // Not lost, but not offered again.
    QVERIFY(QFileInfo::exists(QDir(folder.path()).filePath(QStringLiteral("abgelehnt.wirbelbahn"))));
    QVERIFY(!w->workSession().offerRecovery());
    QCOMPARE(w.questions.size(), 1);
}

void TaskSheetTest::shortcuts() {
    SheetWindow w;
    WorkSession& work = w->workSession();
    QCOMPARE(work.openAction()->shortcut(), QKeySequence(QKeySequence::Open));
    QCOMPARE(work.saveAction()->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    QVERIFY(w->actions().contains(work.openAction()));
    QVERIFY(w->actions().contains(work.saveAction()));
    // They do not take the diagram's keys.
    for (QAction* action : w->actions())
        if (action != work.openAction() && action != work.saveAction()) {
            QVERIFY(action->shortcut() != work.openAction()->shortcut());
            QVERIFY(action->shortcut() != work.saveAction()->shortcut());
        }
    w->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(w.window.form.get()));
    QTest::keyClick(w.window.form.get(), Qt::Key_S, Qt::ControlModifier | Qt::ShiftModifier);
    QCOMPARE(w.fileSaves, QList<bool>{true});
    QTest::keyClick(w.window.form.get(), Qt::Key_O, Qt::ControlModifier);
    QCOMPARE(w.fileSaves, (QList<bool>{true, false}));
}

QTEST_MAIN(TaskSheetTest)
#include "test_tasksheet.moc"
