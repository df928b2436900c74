// SPDX-License-Identifier: GPL-2.0-or-later
// The teacher's side, as a teacher uses it: the class's work files read into
// one table (the window, CSV and PDF, and --class), the sheet printed with and
// without its answer key (the window and --print-sheet), a sheet checked
// before the lesson ("Blatt prüfen", --check-sheet), the template, and the
// tools a task switches off. The commands run without a display.
#include "export/classfiles.h"
#include "lesson/workfile.h"
#include "pdfreader.h"
#include "tasks/tasksheetpanel.h"
#include "tasks/worksession.h"
#include "teacher/classwindow.h"
#include "teacher/teachertools.h"
#include "testfiles.h"
#include "windowfixture.h"

#include <QAction>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSortFilterProxyModel>
#include <QTableView>
#include <QTemporaryDir>
#include <QTextBrowser>

using namespace wb;
using namespace wb::testing;

namespace {

// The build must define the macro as a string literal, since QStringLiteral takes nothing else.
// Sheets are read from the source tree through this path, so the tests don't depend on the folder
// they are started in.
const QString SourceDir = QStringLiteral(WIRBELBAHN_SOURCE_DIR);

QString builtinSheetPath() {
    return SourceDir + QStringLiteral("/assets/sheets/ngc3198.json");
}

QString templatePath() {
    return SourceDir + QStringLiteral("/assets/sheets/vorlage.json");
}

// For sheets known to open: std::get throws std::bad_variant_access when readSheet answers with an
// error instead of a sheet. The tests that need a damaged sheet write its bytes themselves and
// don't come through here.
lesson::Sheet sheetAt(const QString& path) {
    return std::get<lesson::Sheet>(lesson::readSheet(fileText(path.toStdString())));
}

// QVERIFY returns from this helper alone; after a failed open the test is marked as failed, but
// its caller runs on. The file is closed when it goes out of scope, so its bytes are on disk
// before the caller reads them or starts the program.
void writeBytes(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(bytes);
}

// The quantities a check is judged by, at the given slider positions and with the other settings
// at their defaults.
lesson::Values quantitiesAt(sliders::Positions positions) {
    lesson::Settings settings;
    settings.positions = positions;
    return lesson::evaluateQuantities(settings);
}

// A long answer without a space anywhere, to be wrapped, never cut.
const std::string LongWord = [] {
    std::string word;
    // The length is tested before each piece is added, so the word ends a little past the limit:
    // ten pieces of 5 characters, ninety of 6 and forty-five of 7 give 905, the last being
    // "Wort144". The running number makes the pieces differ, so a dropped or swapped one can be
    // told from its neighbours.
    for (int k = 0; word.size() < 900; ++k)
        word += "Wort" + std::to_string(k);
    return word;
}();

// A class's folder: three works on the built-in sheet, one on the template,
// a damaged file, a task sheet by mistake, and a file that is no work.
struct ClassFolder {
    // Removed with everything in it when the ClassFolder goes, so the ClassFolder must live as
    // long as a window or a started program may still read from it.
    QTemporaryDir dir;
    QString path(const QString& name) const { return dir.filePath(name); }

    ClassFolder() {
        // Writes through the program's own writeWork, so the readers get files in the form the
        // program saves. The source mark is the same for all four students, Emil included, yet the
        // tests expect him under the template's title.
        const auto save = [this](const QString& name, const std::string& student,
                                 std::optional<lesson::Lesson> l) {
            work::Work w;
            w.name = student;
            w.lesson = std::move(l);
            w.sheetSource = "builtin";
            writeBytes(path(name), QByteArray::fromStdString(work::writeWork(w)));
        };
        // Tasks count from 0 here and choices from 1: this is the second answer to task 1. The
        // check at these positions passes, which makes the task done and the prediction judged.
        // The third task gets the number 70 and no check, so it stays begun.
        lesson::Lesson anna(sheetAt(builtinSheetPath()));
        anna.predictChoice(0, 2);
        anna.check(0, quantitiesAt({95, 318, -1000, 180}), true);
        anna.setAnswer(0, "Die Kurve fällt außen; " + LongWord);
        anna.predictNumber(2, 70);
        // Two checks at the design positions both fail, which the table shows as "2, 2": two
        // failed attempts and two hints. Ben's choice stays unjudged and he predicts no number, so
        // he is the gap that the averages and the sorting have to cope with.
        lesson::Lesson ben(sheetAt(builtinSheetPath()));
        ben.predictChoice(0, 1);
        ben.check(0, quantitiesAt(sliders::DesignPositions), true);
        ben.check(0, quantitiesAt(sliders::DesignPositions), true);
        // The same passing check as Anna's, with a short answer and the number 80. The two tie in
        // tasks done, and their numbers average 75.
        lesson::Lesson carla(sheetAt(builtinSheetPath()));
        carla.predictChoice(0, 2);
        carla.check(0, quantitiesAt({95, 318, -1000, 180}), true);
        carla.setAnswer(0, "Weil außen Masse fehlt.");
        carla.predictNumber(2, 80);
        // Untouched, so this student counts as 0 of 2 tasks done.
        lesson::Lesson emil(sheetAt(templatePath()));
        save(QStringLiteral("anna.wirbelbahn"), "Anna", std::move(anna));
        save(QStringLiteral("ben.wirbelbahn"), "Ben", std::move(ben));
        save(QStringLiteral("carla.wirbelbahn"), "Carla", std::move(carla));
        save(QStringLiteral("emil.wirbelbahn"), "Emil", std::move(emil));
        // Cut off in the middle of a key, so the JSON itself cannot be read. The next file is the
        // opposite case: readable in full, but a task sheet under a work file's extension.
        writeBytes(path(QStringLiteral("kaputt.wirbelbahn")), "{\"format\": \"wirbelbahn-arbeit\", \"vers");
        writeBytes(path(QStringLiteral("blatt.wirbelbahn")),
                   QByteArray::fromStdString(fileText(templatePath().toStdString())));
        // Skipped without a word when the folder is given, because of its extension. Named
        // outright on the command line it is read, and then refused as damaged.
        writeBytes(path(QStringLiteral("notizen.txt")), "keine Arbeit");
    }
};

struct Run {
    // Stays -1 when the program does not start, crashes or runs too long. The tests expect 0, 1 or
    // 2, so such a run cannot pass for a proper answer.
    int exitCode = -1;
    QString out, err;
};

// The program without any display.
Run runProgram(const QStringList& arguments) {
    // The platform variable goes as well as the two displays: a test run often sets it itself, and
    // inherited it would hide that the program cannot manage without a display on its own.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(WIRBELBAHN_PROGRAM), arguments);
    Run run;
    // waitForFinished is also false when the program could not be started. The early return leaves
    // both texts empty, so a failure message then shows exit -1 and nothing else. A program still
    // running after the 60 seconds is killed when the QProcess is destroyed.
    if (!program.waitForFinished(60000) || program.exitStatus() != QProcess::NormalExit) return run;
    run.exitCode = program.exitCode();
    run.out = QString::fromUtf8(program.readAllStandardOutput());
    run.err = QString::fromUtf8(program.readAllStandardError());
    return run;
}

// Logs the reader's error and hands the reading on with the error still in it; nothing is skipped
// here. The callers ask pdfToolsFound() first and decide for themselves whether to skip.
PdfReading readPdfOrSkip(const QString& path) {
    PdfReading reading = readPdf(path);
    if (!reading.error.isEmpty()) qWarning("%s", qPrintable(reading.error));
    return reading;
}

// Text as a PDF reader gives it back, without the spaces and line breaks of its layout.
QString withoutSpace(QString text) {
    // The text is the caller's copy, so it can be changed in place. Where a PDF's text is compared
    // this way, the expected text must go through here too, unless it has no spaces to begin with,
    // as LongWord has none.
    return text.remove(QRegularExpression(QStringLiteral("\\s")));
}

// Whether the whole long answer stands in the PDF, in the order it was drawn
// (a table cell's lines one after the other): every character, where a page
// break may put the page's number and the table's heading between two.
bool answerUncut(const QString& path) {
    QString error;
    // With -raw pdftotext keeps the order of the page's content instead of rebuilding the layout,
    // so the lines of one table cell stay together and are not mixed with the cells beside it. The
    // dash sends the text to standard output.
    const QString drawn = withoutSpace(runTool(
        QStringLiteral("pdftotext"),
        {QStringLiteral("-raw"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path, QStringLiteral("-")},
        &error));
    if (!error.isEmpty()) qWarning("%s", qPrintable(error));
    const QString wanted = QString::fromStdString(LongWord);
    // The first 40 characters must stand in one piece. That ties the search to the answer itself;
    // a lone "W" elsewhere on the page is no start.
    qsizetype at = drawn.indexOf(wanted.left(40));
    if (at < 0) return false;
    // Each character is looked for at or behind the place after the one before, so foreign text
    // may stand between two of them, but none may be missing or out of order. After the loop, at
    // is one past the last character found.
    for (const QChar c : wanted) {
        at = drawn.indexOf(c, at);
        if (at < 0) return false;
        ++at;
    }
    // The loop alone could pick the letters of a cut answer from later text. So the last 40
    // characters must also stand in one piece and end exactly where the loop ended. With over 900
    // characters matched, at - 40 cannot be negative.
    return drawn.indexOf(wanted.right(40), at - 40) == at - 40;
}

} // namespace

// Qt Test calls the private slots in the order declared here. A slot ending in _data fills the
// table for the slot of the same name, which then runs once per row. The class has no data
// members: each test builds its own folders and windows, so none depends on what another left
// behind.
class TeacherTest : public QObject {
    Q_OBJECT
private slots:
    // Run once before the first test, when QTEST_MAIN has already made the application object.
    void initTestCase() { prepareApplication(); }
    void classWindowShowsEveryStudent();
    void classWindowSortsWithTheSummaryLast();
    void classWindowSavesCsvAndPdf();
    void classCommand_data();
    void classCommand();
    void printedSheetWithAndWithoutKey();
    void checkSheetCommand_data();
    void checkSheetCommand();
    void wrongTeacherCommandLines_data();
    void wrongTeacherCommandLines();
    void teachersMenuInTheWindow();
    void checkButtonInTheOpenDialog();
    void taskSwitchesToolsOff();
    void controlCharactersSurviveTheAutomaticCopy();
};

// Reads the whole folder and then goes through the window from the outside in: the counts, the
// list of sheets, the refused files, the table's headings and cells, the summary row, the side
// pane, and at last the other sheet. The order matters, since the table and the pane show what was
// selected last.
void TeacherTest::classWindowShowsEveryStudent() {
    ClassFolder folder;
    ClassWindow window;
    window.addPaths({folder.dir.path()});
    window.show();
    QCOMPARE(window.objectName(), QStringLiteral("Form2"));
    QCOMPARE(window.Label80->text(), QStringLiteral("4 Arbeiten gelesen, 2 Dateien nicht gelesen."));
    // Grouped by sheet: the built-in sheet's three, the template's one.
    QCOMPARE(window.ListBox4->count(), 2);
    QCOMPARE(window.ListBox4->item(0)->text(), QStringLiteral("Dunkle Materie in NGC 3198 (3 Arbeiten)"));
    QCOMPARE(window.ListBox4->item(1)->text(), QStringLiteral("Mein Aufgabenblatt (1 Arbeit)"));
    // The damaged file and the sheet among the works, each with its reason;
    // the text file is no work file and not read.
    QVERIFY(window.Memo4->isVisible());
    const QString refused = window.Memo4->toPlainText();
    QVERIFY2(refused.contains(QStringLiteral("blatt.wirbelbahn: Das ist ein Aufgabenblatt, keine Arbeit")),
             qPrintable(refused));
    QVERIFY2(refused.contains(QStringLiteral("kaputt.wirbelbahn: Die Datei ist beschädigt")),
             qPrintable(refused));
    QVERIFY(!refused.contains(QStringLiteral("notizen")));

    // A reference to the model the window shows, not a copy of the rows. It stays valid when
    // another sheet is selected, and the end of this test relies on that.
    const QAbstractItemModel& rows = window.rows();
    // Three students and the summary row, which is an ordinary row of the model and has index 3
    // here.
    QCOMPARE(rows.rowCount(), 3 + 1);
    // Columns 0 to 2 belong to the student; from column 3 on each task has a block of its own, its
    // headings led by the task's number.
    const auto header = [&](int column) { return rows.headerData(column, Qt::Horizontal).toString(); };
    QCOMPARE(header(0), QStringLiteral("Name"));
    QCOMPARE(header(2), QStringLiteral("Erledigt"));
    QCOMPARE(header(3), QStringLiteral("1: Stand"));
    QCOMPARE(header(4), QStringLiteral("1: Vorhersage"));
    QCOMPARE(header(5), QStringLiteral("1: Werte"));
    QCOMPARE(header(6), QStringLiteral("1: Fehlversuche, Tipps"));
    QCOMPARE(header(7), QStringLiteral("1: Antwort"));
    const auto text = [&](int row, int column) { return rows.index(row, column).data().toString(); };
    QCOMPARE(text(0, 0), QStringLiteral("Anna"));
    QCOMPARE(text(0, 2), QStringLiteral("1 von 7"));
    // The disc stands for the task's state and the tick for a prediction that came true. Ben's
    // half disc has no tick, as his task is begun and his prediction not judged yet.
    QCOMPARE(text(0, 3), QStringLiteral("●✓"));
    QCOMPARE(text(0, 4), QStringLiteral("Sie fällt nach außen ab. ✓"));
    QCOMPARE(text(0, 5), QStringLiteral("Anfangsdichte des Halos = 0 kg/m³; χ²/ν = 25,7"));
    QCOMPARE(text(1, 0), QStringLiteral("Ben"));
    QCOMPARE(text(1, 3), QStringLiteral("◐"));
    // Failed attempts first, then hints, both in one cell. The summary's tooltip names the same
    // two figures in words.
    QCOMPARE(text(1, 6), QStringLiteral("2, 2"));
    // The whole answer on hover; the cell keeps one line.
    const QString answer = rows.index(0, 7).data(Qt::ToolTipRole).toString();
    QCOMPARE(answer, QString::fromStdString("Die Kurve fällt außen; " + LongWord));
    // The summary row: how many predicted what, how many are done.
    QCOMPARE(text(3, 0), QStringLiteral("Zusammenfassung"));
    QCOMPARE(text(3, 3), QStringLiteral("2 von 3"));
    // How often each choice was taken, then the hits. Ben's choice is counted under 1 but not
    // among the judged ones, so it reads 2 of 2 and not 2 of 3.
    QCOMPARE(text(3, 4), QStringLiteral("1: 1 · 2: 2 · 3: 0 · traf zu 2 von 2"));
    QCOMPARE(
        rows.index(3, 3).data(Qt::ToolTipRole).toString(),
        QStringLiteral("erledigt 2 von 3, begonnen 1; Vorhersagen: „Sie bleibt ebenso flach wie die "
                       "Messwerte.“ 1, „Sie fällt nach außen ab.“ 2, „Sie steigt nach außen weiter an.“ 0; "
                       "traf zu 2 von 2; Fehlversuche 2; Tipps gelesen 2"));
    const int thirdPrediction = 3 + 5 + 5 + 1; // the student's three, five of tasks 1 and 2, the state
    QCOMPARE(header(thirdPrediction), QStringLiteral("3: Vorhersage"));
    // The mean of 70 and 80. Ben gave no number and is left out; counted as 0 he would pull it
    // down to 50.
    QCOMPARE(text(3, thirdPrediction), QStringLiteral("Mittel 75"));

    // The side pane: the task of the cell as the student's report has it.
    window.ListBox3->setCurrentIndex(rows.index(0, 7));
    // The pane follows the current cell, so setting the current index does what a click on the
    // cell does. Only the task of that column may appear, which the check for "Aufgabe 2:" makes
    // sure of.
    const QString details = window.Memo3->toPlainText();
    QVERIFY2(details.startsWith(
                 QStringLiteral("Anna (anna.wirbelbahn)\n\nAufgabe 1: Reicht die Scheibe allein? – erledigt\n"
                                "Vorhersage: Sie fällt nach außen ab. – traf zu")),
             qPrintable(details));
    QVERIFY(details.contains(QString::fromStdString(LongWord)));
    QVERIFY(!details.contains(QStringLiteral("Aufgabe 2:")));
    // A cell of the summary row names no student, so the pane starts with the task and gives the
    // totals of the class.
    window.ListBox3->setCurrentIndex(rows.index(3, 4));
    QVERIFY2(window.Memo3->toPlainText().startsWith(
                 QStringLiteral("Aufgabe 1: Reicht die Scheibe allein?\nerledigt 2 von 3")),
             qPrintable(window.Memo3->toPlainText()));

    // The other sheet.
    window.ListBox4->setCurrentRow(1);
    // The same model now holds the template's rows: Emil and the summary. Row numbers from before
    // the switch no longer mean the same student.
    QCOMPARE(rows.rowCount(), 1 + 1);
    QCOMPARE(text(0, 0), QStringLiteral("Emil"));
    QCOMPARE(header(3), QStringLiteral("1: Stand"));
}

// The summary is a row of the model like the others, so a plain sort would move it among the
// students. Each sort here checks that it stays at the bottom, in both directions.
void TeacherTest::classWindowSortsWithTheSummaryLast() {
    ClassFolder folder;
    ClassWindow window;
    window.addPaths({folder.path(QStringLiteral("anna.wirbelbahn")),
                     folder.path(QStringLiteral("ben.wirbelbahn")),
                     folder.path(QStringLiteral("carla.wirbelbahn"))});
    const QAbstractItemModel& rows = window.rows();
    // Reads a column from top to bottom as the view shows it, with the summary included, so one
    // comparison covers both the order of the students and the place of the last row.
    const auto column = [&](int c) {
        QStringList texts;
        for (int r = 0; r < rows.rowCount(); ++r)
            texts << rows.index(r, c).data().toString();
        return texts;
    };
    window.ListBox3->sortByColumn(0, Qt::DescendingOrder);
    QCOMPARE(column(0), (QStringList{"Carla", "Ben", "Anna", "Zusammenfassung"}));
    // Anna and Carla are equal here, and their order is left open: the comparison starts at the
    // third row.
    window.ListBox3->sortByColumn(2, Qt::DescendingOrder); // tasks done: Anna and Carla one each
    QCOMPARE(column(0).mid(2), (QStringList{"Ben", "Zusammenfassung"}));
    window.ListBox3->sortByColumn(6, Qt::DescendingOrder); // failed attempts: Ben's two
    // The cell's text is "2, 2", but Ben must come first for his failed attempts. The other two
    // have none and tie, so only the first and the last row are checked.
    QCOMPARE(column(0).first(), QStringLiteral("Ben"));
    QCOMPARE(column(0).last(), QStringLiteral("Zusammenfassung"));
    // By the number predicted: Ben predicted none.
    window.ListBox3->sortByColumn(3 + 5 + 5 + 1, Qt::AscendingOrder);
    // A missing number sorts below the numbers given: Ben is first going up and last of the
    // students going down.
    QCOMPARE(column(0), (QStringList{"Ben", "Anna", "Carla", "Zusammenfassung"}));
    window.ListBox3->sortByColumn(3 + 5 + 5 + 1, Qt::DescendingOrder);
    QCOMPARE(column(0), (QStringList{"Carla", "Anna", "Ben", "Zusammenfassung"}));
}

void TeacherTest::classWindowSavesCsvAndPdf() {
    ClassFolder folder;
    QTemporaryDir out;
    ClassWindow window;
    QStringList titles;
    // Stands in for the file dialogs, which would wait for a user. Asked for a folder it gives the
    // class's folder, asked for files it gives none, so the four works can only come from the
    // folder question.
    window.setOpenChooser(
        [&](QWidget*, bool isFolder) { return isFolder ? QStringList{folder.dir.path()} : QStringList{}; });
    // Keeps the file name the window proposes and changes just the folder. The files are looked
    // for under those names further down, so the proposed names are tested along the way.
    window.setSaveChooser([&](QWidget*, const QString& title, const QString&, const QString& name) {
        titles << title;
        return out.filePath(QFileInfo(name).fileName());
    });
    QStringList failures;
    window.setPresenter([&](const QString&, const QString& text) { failures << text; });
    // With no works read there is nothing to save, so the button has to wait for the first
    // reading.
    QVERIFY(!window.Button32->isEnabled());
    window.Button31->click();
    QCOMPARE(window.overview().works(), 4);
    window.Button32->click();
    window.Button33->click();
    QCOMPARE(titles,
             (QStringList{"Klassenübersicht als CSV speichern", "Klassenübersicht als PDF speichern"}));
    QVERIFY(failures.isEmpty());
    const std::string csv = fileText(out.filePath(QStringLiteral("Klassenuebersicht.csv")).toStdString());
    // A CSV file begins with the UTF-8 byte order mark. The literal is split after it because a
    // hex escape takes in every hex digit that follows: the "Da" of "Datei" would become part of
    // the last byte.
    QVERIFY(csv.starts_with("\xEF\xBB\xBF"
                            "Datei;Name;Aufgabenblatt;Erledigt;Aufgaben;Aufgabe 1 Stand;"));
    // The leading line break pins the match to the start of a row. The 1 and the 7 are the tasks
    // done and the tasks in all, in two cells, where the window has "1 von 7" in one.
    QVERIFY(csv.find("\r\ncarla.wirbelbahn;Carla;Dunkle Materie in NGC 3198;1;7;erledigt;") !=
            std::string::npos);
    QVERIFY(csv.find(";70;") != std::string::npos);
    // Where the file cannot be written, the window says why.
    QVERIFY(!window.saveCsv(QStringLiteral("/nonexistent-wirbelbahn/k.csv")));
    // The list was empty after the two successful saves, so this one message belongs to the failed
    // save.
    QCOMPARE(failures.size(), 1);
    QVERIFY(failures[0].contains(QStringLiteral("Den Ordner „/nonexistent-wirbelbahn“ gibt es nicht.")));

    // Placed behind the CSV checks, so that these still run, and can fail, where poppler is not
    // installed.
    if (!pdfToolsFound()) QSKIP("poppler-utils (pdftotext, pdfinfo) are not installed");
    const PdfReading pdf = readPdfOrSkip(out.filePath(QStringLiteral("Klassenuebersicht.pdf")));
    QVERIFY2(pdf.error.isEmpty(), qPrintable(pdf.error));
    QVERIFY(pdf.a4);
    QVERIFY2(pdf.pages >= 2, qPrintable(QString::number(pdf.pages)));
    QVERIFY(pdf.text.contains(QStringLiteral("Aufgabenblatt „Dunkle Materie in NGC 3198“: 3 Arbeiten")));
    QVERIFY(pdf.text.contains(QStringLiteral("Nicht gelesen")));
    QVERIFY(pdf.text.contains(QStringLiteral("kaputt.wirbelbahn:")));
    // The long answer is wrapped onto the page, not cut.
    QVERIFY(answerUncut(out.filePath(QStringLiteral("Klassenuebersicht.pdf"))));
}

void TeacherTest::classCommand_data() {
    QTest::addColumn<QStringList>("arguments"); // %1 the folder, %2 an output folder
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QStringList>("out");
    QTest::addColumn<QStringList>("err");
    // The two refused files are reported on the error output, and the exit code is still 0: one
    // work read is enough for the command to succeed.
    QTest::newRow("a folder, as a table")
        << QStringList{"--class", "%1"} << 0
        << QStringList{"Klassenübersicht: 4 Arbeiten gelesen, 2 Dateien nicht gelesen.",
                       "Aufgabenblatt „Dunkle Materie in NGC 3198“: 3 Arbeiten\nName   Erledigt  1   2   3",
                       "Anna   1 von 7   ●✓  ○   ◐",
                       "Ben    0 von 7   ◐   ○   ○",
                       "  1. Reicht die Scheibe allein?: erledigt 2 von 3, begonnen 1;",
                       "Aufgabenblatt „Mein Aufgabenblatt“: 1 Arbeit"}
        << QStringList{"„blatt.wirbelbahn“ nicht gelesen: Das ist ein Aufgabenblatt, keine Arbeit",
                       "„kaputt.wirbelbahn“ nicht gelesen: Die Datei ist beschädigt"};
    // The empty list of outputs is a demand of its own: with files to write, the table is not
    // printed as well. The missing file is reported and the two others are still written.
    QTest::newRow("files, into CSV and PDF")
        << QStringList{"--class",
                       "%1/anna.wirbelbahn",
                       "%1/emil.wirbelbahn",
                       "%1/fehlt.wirbelbahn",
                       "--csv",
                       "%2/k.csv",
                       "--pdf",
                       "%2/k.pdf"}
        << 0 << QStringList{} << QStringList{"„fehlt.wirbelbahn“ nicht gelesen: Die Datei gibt es nicht."};
    // Two files and no work among them, so the command fails. Given by name, the text file is no
    // longer passed over.
    QTest::newRow("nothing to read") << QStringList{"--class", "%1/kaputt.wirbelbahn", "%1/notizen.txt"} << 1
                                     << QStringList{}
                                     << QStringList{"„notizen.txt“ nicht gelesen: Die Datei ist beschädigt",
                                                    "Keine Arbeit gelesen."};
    // The output folder serves as the empty one: nothing has been written to it when the program
    // looks.
    QTest::newRow("an empty folder") << QStringList{"--class", "%2"} << 1 << QStringList{}
                                     << QStringList{"In diesem Ordner liegt keine Wirbelbahn-Arbeit"};
    QTest::newRow("CSV into a missing folder")
        << QStringList{"--class", "%1", "--csv", "/nonexistent-wirbelbahn/k.csv"} << 1 << QStringList{}
        << QStringList{"Die Klassenübersicht wurde nicht als „/nonexistent-wirbelbahn/k.csv“ gespeichert."};
}

void TeacherTest::classCommand() {
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QStringList, out);
    QFETCH(QStringList, err);
    ClassFolder folder;
    QTemporaryDir target;
    // The rows are made before the folders exist, so the placeholders are filled in here, in the
    // arguments themselves. An argument without a placeholder stays as it is.
    for (QString& argument : arguments)
        argument = argument.replace(QStringLiteral("%1"), folder.dir.path())
                       .replace(QStringLiteral("%2"), target.path());
    const Run run = runProgram(arguments);
    // The exit code comes first, with the error output in the message, so that a failed run shows
    // its reason and not merely a missing line of text.
    QVERIFY2(run.exitCode == exitCode,
             qPrintable(QStringLiteral("exit %1: %2").arg(run.exitCode).arg(run.err)));
    for (const QString& part : out)
        QVERIFY2(run.out.contains(part), qPrintable(run.out));
    for (const QString& part : err)
        QVERIFY2(run.err.contains(part), qPrintable(run.err));
    // A row without expected output wants silence; the loop above would pass over an empty list
    // without testing anything.
    if (out.isEmpty()) QVERIFY2(run.out.isEmpty(), qPrintable(run.out));
    // The other rows end here. What follows fits the one row that writes both files, with Anna,
    // Emil and the missing file as its input.
    if (!arguments.contains(QStringLiteral("--csv")) || exitCode != 0) return;
    const std::string csv = fileText(target.filePath(QStringLiteral("k.csv")).toStdString());
    QVERIFY(csv.starts_with("\xEF\xBB\xBF"
                            "Datei;Name;"));
    QVERIFY(csv.find("\r\nanna.wirbelbahn;Anna;Dunkle Materie in NGC 3198;1;7;erledigt;") !=
            std::string::npos);
    // Each sheet has its own table with its own headings, as their tasks differ; an empty line
    // parts the two.
    QVERIFY(csv.find("\r\n\r\nDatei;Name;Aufgabenblatt;") != std::string::npos);
    QVERIFY(csv.find("emil.wirbelbahn;Emil;Mein Aufgabenblatt;0;2;") != std::string::npos);
    if (!pdfToolsFound()) QSKIP("poppler-utils (pdftotext, pdfinfo) are not installed");
    const PdfReading pdf = readPdfOrSkip(target.filePath(QStringLiteral("k.pdf")));
    QVERIFY(pdf.a4);
    QVERIFY(pdf.text.contains(QStringLiteral("Klassenübersicht")));
    QVERIFY(pdf.text.contains(QStringLiteral("fehlt.wirbelbahn: Die Datei gibt es nicht.")));
    QVERIFY(answerUncut(target.filePath(QStringLiteral("k.pdf"))));
}

// Three runs of the command: the built-in sheet without its key, the template with it, and a
// damaged sheet. The first two are judged by the text drawn from the PDF, the last by its message
// and by the file that must not be there.
void TeacherTest::printedSheetWithAndWithoutKey() {
    if (!pdfToolsFound()) QSKIP("poppler-utils (pdftotext, pdfinfo) are not installed");
    QTemporaryDir dir;
    // The built-in sheet as students see it.
    Run run = runProgram({QStringLiteral("--print-sheet"), dir.filePath(QStringLiteral("blatt.pdf"))});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    PdfReading pdf = readPdfOrSkip(dir.filePath(QStringLiteral("blatt.pdf")));
    QVERIFY(pdf.a4);
    QVERIFY2(pdf.pages >= 3, qPrintable(QString::number(pdf.pages)));
    const lesson::Sheet builtin = sheetAt(builtinSheetPath());
    // Titles are looked for as they stand. A question may be broken over several lines on the
    // page, so there both sides are compared without spaces.
    for (const lesson::Task& task : builtin.tasks) {
        QVERIFY2(pdf.text.contains(QString::fromStdString(task.title)), task.title.c_str());
        QVERIFY(withoutSpace(pdf.text).contains(withoutSpace(QString::fromStdString(task.question))));
    }
    QVERIFY(pdf.text.contains(QStringLiteral("☐ Sie fällt nach außen ab.")));
    QVERIFY(pdf.text.contains(QStringLiteral("Meine Vorhersage: ____________ % (von 0 bis 100)")));
    QVERIFY(pdf.text.contains(QStringLiteral("Anteil der Dunklen Materie bei 30 kpc: ____________ %")));
    QVERIFY(pdf.text.contains(QStringLiteral("Name: ____")));
    // Nothing of the key.
    for (const char* key :
         {"– Lösungen", "richtig ist", "Musterlösung", "geprüft wird", "Tipps", "Erklärung:"})
        QVERIFY2(!pdf.text.contains(QString::fromUtf8(key)), key);

    // The template with its key: which prediction is right, each condition
    // in words, and the values at the worked solution.
    run = runProgram({QStringLiteral("--print-sheet"), dir.filePath(QStringLiteral("key.pdf")),
                      QStringLiteral("--tasks"), templatePath(), QStringLiteral("--solutions")});
    QVERIFY2(run.exitCode == 0, qPrintable(run.err));
    pdf = readPdfOrSkip(dir.filePath(QStringLiteral("key.pdf")));
    // The numbers belong together: the worked solution enters 79 where the quantity is 79,2 %, a
    // difference of 0,2, well within the 10 % allowed. Sliders and conditions are matched in their
    // printed form, with the typographic minus and the decimal comma, so a change of number format
    // shows up here.
    for (const QString& part :
         {QStringLiteral("Mein Aufgabenblatt – Lösungen"),
          QStringLiteral("Vorhersage: richtig ist Antwort 1 („Sie steigt.“)"),
          QStringLiteral("Musterlösung: Schieber 143, 44, −380, 180; isotherme Gaskugel; Diagramm "
                         "Rotationsgeschwindigkeit"),
          QStringLiteral(
              "Schritt 2: Musterlösung: Schieber 143, 44, −380, 180; isotherme Gaskugel; Diagramm Massen "
              "(kumulativ); Eingabe 79"),
          QStringLiteral("χ²/ν = 0,735"), QStringLiteral("✓ erfüllt"),
          QStringLiteral(
              "richtig, wenn |deine Vorhersage − Anteil der Dunklen Materie| höchstens 10 % (bei der "
              "Musterlösung: Anteil der Dunklen Materie = 79,2 %)"),
          QStringLiteral(
              "Ausgeschaltet, solange die Aufgabe gezeigt wird: „Beispiel: ISO“ und „Beispiel: NFW“, "
              "„Optimal anpassen“, „Maximale Scheibe“, die Wahl in der χ²-Landschaft."),
          QStringLiteral("1. Schiebe die Anfangsdichte des Halos nach rechts"),
          QStringLiteral("Erklärung: Der Halo trägt vor allem außen")})
        QVERIFY2(pdf.text.contains(part), qPrintable(part + QStringLiteral("\n\n") + pdf.text));
    // No condition may be marked as failed: the template's worked solutions meet their own
    // conditions.
    QVERIFY(!pdf.text.contains(QStringLiteral("✗")));

    // A sheet that does not open is not printed.
    writeBytes(dir.filePath(QStringLiteral("kaputt.json")), "{\"format\": \"wirbelbahn-aufgabenblatt\"");
    run = runProgram({QStringLiteral("--print-sheet"), dir.filePath(QStringLiteral("x.pdf")),
                      QStringLiteral("--tasks"), dir.filePath(QStringLiteral("kaputt.json"))});
    // The broken text is 37 characters long and lacks its closing brace, so the fault lies in
    // column 38, right behind the last quotation mark.
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.err.contains(QStringLiteral("wurde nicht gelesen: Zeile 1, Spalte 38")),
             qPrintable(run.err));
    // The sheet is read before anything is written, so a refused sheet leaves no PDF behind, not
    // even an empty one.
    QVERIFY(!QFileInfo::exists(dir.filePath(QStringLiteral("x.pdf"))));
}

// Exit code 0 means that the sheet opens, with or without warnings; 1 means that it does not. The
// messages quote lines and columns of the two sheets in the assets, so editing those files moves
// the places expected here.
void TeacherTest::checkSheetCommand_data() {
    QTest::addColumn<QByteArray>("sheet"); // empty: the built-in sheet's file
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("out");
    QTest::addColumn<QStringList>("err");
    QTest::newRow("the built-in sheet")
        << QByteArray() << 0
        << QStringLiteral("Das Aufgabenblatt „Dunkle Materie in NGC 3198“ lässt sich öffnen (7 Aufgaben, 2 "
                          "Warnungen):\n")
        << QStringList{"wirbelbahn: Warnung: Zeile 104, Spalte 13, Aufgabe 4, Schritt 1: Die Bedingungen "
                       "gelten schon",
                       "wirbelbahn: Warnung: Zeile 200, Spalte 13, Aufgabe 7, Schritt 1:"};
    // The faulty sheets are made from the template by replacing a piece of its text. If the
    // template changes and the piece is no longer found, replace() does nothing, and the row fails
    // because the sheet is still in order.
    QByteArray misspelt = QByteArray::fromStdString(fileText(templatePath().toStdString()));
    misspelt.replace("abs(halo_share - anteil.massen.halo_share) < 1",
                     "abs(halo_anteil - anteil.massen.halo_share) < 1");
    // The place is given twice: by line and column in the file, and by character in the condition.
    // "abs(" takes four characters, so the unknown name starts at the fifth.
    QTest::newRow("a misspelt quantity")
        << misspelt << 1 << QString()
        << QStringList{"wirbelbahn: Das Aufgabenblatt lässt sich nicht öffnen. Fehler: Zeile 65, Spalte 23, "
                       "Aufgabe 2, "
                       "Schritt 2, Bedingung 2, Feld „check“: Bei Zeichen 5 von „abs(halo_anteil - "
                       "anteil.massen.halo_share) < 1“: Eine Größe „halo_anteil“ gibt es nicht. Meinten Sie "
                       "„halo_share“?"};
    QByteArray comma = QByteArray::fromStdString(fileText(templatePath().toStdString()));
    comma.replace("\"version\": 1,", "\"version\": 1");
    QTest::newRow("a missing comma")
        << comma << 1 << QString()
        << QStringList{
               "Fehler: Zeile 4, Spalte 15: Nach diesem Wert fehlt ein Komma „,“ (oder „}“, wenn das Objekt "
               "(begonnen in Zeile 1, Spalte 1) hier endet)."};
    // The added condition is well formed, so the sheet still opens with exit code 0. It brings two
    // warnings: a share cannot exceed 100, and the worked solution with its 79,2 does not meet it
    // either.
    QByteArray never = QByteArray::fromStdString(fileText(templatePath().toStdString()));
    never.replace("\"conditions\": [\"diagram == 'mass'\"]",
                  "\"conditions\": [\"diagram == 'mass'\", \"halo_share > 120\"]");
    QTest::newRow("a condition that never holds")
        << never << 0 << QStringLiteral("lässt sich öffnen (2 Aufgaben, 2 Warnungen):\n")
        << QStringList{
               "Aufgabe 2, Schritt 1, Bedingung 2: Die Bedingung kann nie erfüllt sein: „halo_share“ liegt "
               "immer zwischen 0 und 100.",
               "Aufgabe 2, Schritt 1, Musterlösung: Die Musterlösung erfüllt Bedingung 2 nicht (Anteil der "
               "Dunklen Materie größer als 120 %; dort: Anteil der Dunklen Materie = 79,2 %)."};
    // The length is given along with the bytes. The first one, 0x89, cannot begin a character in
    // UTF-8, so the text is refused before any JSON is looked at.
    QTest::newRow("not a sheet") << QByteArray("\x89PNG\r\n", 6) << 1 << QString()
                                 << QStringList{"kein UTF-8"};
}

void TeacherTest::checkSheetCommand() {
    QFETCH(QByteArray, sheet);
    QFETCH(int, exitCode);
    QFETCH(QString, out);
    QFETCH(QStringList, err);
    QTemporaryDir dir;
    QString path = builtinSheetPath();
    // The built-in sheet is checked where it lies; the others are written to a temporary folder
    // first, as the command takes a path.
    if (!sheet.isEmpty()) {
        path = dir.filePath(QStringLiteral("blatt.json"));
        writeBytes(path, sheet);
    }
    const Run run = runProgram({QStringLiteral("--check-sheet"), path});
    QVERIFY2(run.exitCode == exitCode,
             qPrintable(QStringLiteral("exit %1: %2").arg(run.exitCode).arg(run.err)));
    // The summary must be the end of the standard output, as the warnings go to the error output.
    // A sheet that does not open gives no summary, and the output has to be empty.
    if (out.isEmpty())
        QVERIFY2(run.out.isEmpty(), qPrintable(run.out));
    else
        QVERIFY2(run.out.endsWith(out), qPrintable(run.out));
    for (const QString& part : err)
        QVERIFY2(run.err.contains(part), qPrintable(run.err));
}

// The files named in these rows need not exist, as the command line is refused before any of them
// matters.
void TeacherTest::wrongTeacherCommandLines_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<QString>("message");
    QTest::newRow("--class alone") << QStringList{"--class"}
                                   << QStringLiteral("--class braucht die Arbeiten oder Ordner");
    QTest::newRow("--csv alone") << QStringList{"--csv", "k.csv"}
                                 << QStringLiteral("--csv gilt nur zusammen mit --class.");
    QTest::newRow("--solutions alone")
        << QStringList{"--solutions"} << QStringLiteral("--solutions gilt nur zusammen mit --print-sheet.");
    // Shared by two rows: whichever two commands are combined, the message names all four.
    const QString together = QStringLiteral(
        "--class, --print-sheet, --check-sheet und --sheet lassen sich nicht zusammen verwenden.");
    QTest::newRow("two commands") << QStringList{"--class", "a", "--print-sheet", "x.pdf"} << together;
    QTest::newRow("--class with --sheet") << QStringList{"--class", "a", "--sheet", "x.pdf"} << together;
    QTest::newRow("--print-sheet with a work") << QStringList{"--print-sheet", "x.pdf", "a.wirbelbahn"}
                                               << QStringLiteral("unerwartetes Argument „a.wirbelbahn“");
    QTest::newRow("--check-sheet with --pdf")
        << QStringList{"--check-sheet", "a.json", "--pdf", "x.pdf"}
        << QStringLiteral("--csv und --pdf gelten nur zusammen mit --class.");
    QTest::newRow("--class with --mond")
        << QStringList{"--class", "a", "--mond"} << QStringLiteral("--mond gilt nur zusammen mit --sheet.");
    QTest::newRow("--print-sheet without a file")
        << QStringList{"--print-sheet"} << QStringLiteral("nach „--print-sheet“ fehlt ein Wert");
}

void TeacherTest::wrongTeacherCommandLines() {
    QFETCH(QStringList, arguments);
    QFETCH(QString, message);
    const Run run = runProgram(arguments);
    // Exit code 2 sets a wrong command line apart from 1, a failure while doing the work. The
    // error output starts with the message and goes on with the usage, and the standard output
    // stays empty.
    QCOMPARE(run.exitCode, 2);
    QVERIFY2(run.err.startsWith(QStringLiteral("wirbelbahn: ") + message), qPrintable(run.err));
    QVERIFY2(run.err.contains(QStringLiteral("wirbelbahn --check-sheet BLATT.json")), qPrintable(run.err));
    QVERIFY(run.out.isEmpty());
}

void TeacherTest::teachersMenuInTheWindow() {
    QTemporaryDir dir;
    Window window;
    TeacherTools& tools = window->teacherTools();
    // Offered below the sheets in "Aufgabenblatt öffnen …".
    QStringList texts;
    for (const QAction* action : window->workSession().sheetMenuActions())
        texts << action->text();
    QCOMPARE(texts, (QStringList{"Aufgabenblatt prüfen …", "Aufgabenblatt drucken …",
                                 "Aufgabenblatt mit Lösungen drucken …", "Neues Aufgabenblatt …",
                                 "Klassenübersicht …"}));
    QStringList files, asked, informed;
    // Answers the questions for a file one by one from the list, which each step below fills
    // beforehand. With the list used up the answer is empty. The titles are kept to show which
    // question was asked.
    tools.setFileChooser([&](QWidget*, const QString& title, const QString&, bool, const QString&) {
        asked << title;
        return files.isEmpty() ? QStringList() : QStringList{files.takeFirst()};
    });
    tools.setInformer([&](const QString&, const QString& text) { informed << text; });

    // The template is saved, opens as it is, and checks without a warning.
    files << dir.filePath(QStringLiteral("neu.json"));
    tools.templateAction()->trigger();
    QCOMPARE(asked.last(), QStringLiteral("Neues Aufgabenblatt speichern"));
    // The saved template must match the one in the assets to the byte, comments and spacing
    // included as far as it has them.
    QVERIFY(fileText(dir.filePath(QStringLiteral("neu.json")).toStdString()) ==
            fileText(templatePath().toStdString()));
    files << dir.filePath(QStringLiteral("neu.json"));
    tools.checkAction()->trigger();
    // One message came from saving the template and one from checking it, so the last is the
    // result of the check.
    QCOMPARE(informed.size(), 2);
    QVERIFY2(
        informed.last().endsWith(QStringLiteral("Das Aufgabenblatt „Mein Aufgabenblatt“ lässt sich öffnen (2 "
                                                "Aufgaben, keine Warnungen).")),
        qPrintable(informed.last()));
    QVERIFY(window->workSession().openSheetFile(dir.filePath(QStringLiteral("neu.json"))));
    QVERIFY(window.faults.isEmpty());

    // The sheet in use is printed, with its key on request.
    if (pdfToolsFound()) {
        files << dir.filePath(QStringLiteral("blatt.pdf"));
        tools.printKeyAction()->trigger();
        const PdfReading pdf = readPdfOrSkip(dir.filePath(QStringLiteral("blatt.pdf")));
        QVERIFY2(pdf.text.contains(QStringLiteral("Mein Aufgabenblatt – Lösungen")), qPrintable(pdf.text));
    }
    files << QStringLiteral("/nonexistent-wirbelbahn/blatt.pdf");
    tools.printAction()->trigger();
    // The first fault of the whole test: the steps before left the list empty, and a failed print
    // is told through the faults, not through the informer.
    QCOMPARE(window.faults.size(), 1);
    QCOMPARE(window.faults[0].title, QStringLiteral("Aufgabenblatt drucken"));
    QVERIFY(window.faults[0].text.startsWith(QStringLiteral(
        "Das Aufgabenblatt wurde nicht als „/nonexistent-wirbelbahn/blatt.pdf“ gespeichert.")));

    // The class overview opens in a window of its own and asks for the works at once.
    ClassFolder folder;
    int openAsked = 0;
    // Has to be set before the action is triggered: the class window asks for the works as soon as
    // it opens, and without this chooser a real dialog would wait for an answer.
    tools.setClassWindowSetup([&](ClassWindow& classWindow) {
        classWindow.setOpenChooser([&](QWidget*, bool) {
            ++openAsked;
            return QStringList{folder.path(QStringLiteral("anna.wirbelbahn"))};
        });
    });
    tools.classAction()->trigger();
    QVERIFY(tools.classWindow());
    QVERIFY(tools.classWindow()->isVisible());
    QCOMPARE(openAsked, 1);
    QCOMPARE(tools.classWindow()->overview().works(), 1);
    QVERIFY(!window->findChildren<ClassWindow*>().size()); // no child of the program's window
    tools.classAction()->trigger();                        // the same window again
    // Still 1: bringing the window back must not ask for the works a second time.
    QCOMPARE(openAsked, 1);
}

void TeacherTest::checkButtonInTheOpenDialog() {
    QTemporaryDir dir;
    writeBytes(dir.filePath(QStringLiteral("blatt.json")),
               QByteArray::fromStdString(fileText(templatePath().toStdString()))
                   .replace("\"version\": 1,", "\"version\": 1"));
    QFileDialog dialog(nullptr, QStringLiteral("Aufgabenblatt öffnen"));
    QStringList shown;
    // Title and text are joined into one line, so a single comparison covers both.
    addSheetCheckButton(dialog, [&](const QString& title, const QString& text) {
        shown << title + QStringLiteral(": ") + text;
    });
    // The button is found by its object name, as the function that adds it hands nothing back
    // here.
    auto* button = dialog.findChild<QPushButton*>(QStringLiteral("Button35"));
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("Blatt prüfen"));
    dialog.setDirectory(dir.path());
    dialog.selectFile(dir.filePath(QStringLiteral("blatt.json")));
    dialog.show();
    // The dialog reads its folder in the background, so the selection may come some time after
    // selectFile(). A click before that would check no file or the wrong one.
    QVERIFY(QTest::qWaitFor(
        [&] { return dialog.selectedFiles().value(0).endsWith(QStringLiteral("blatt.json")); }));
    button->click();
    QCOMPARE(shown.size(), 1);
    QVERIFY2(
        shown[0].startsWith(QStringLiteral("Blatt prüfen: „") + dir.filePath(QStringLiteral("blatt.json"))),
        qPrintable(shown[0]));
    QVERIFY2(shown[0].contains(
                 QStringLiteral("Das Aufgabenblatt lässt sich nicht öffnen. Fehler: Zeile 4, Spalte 15: "
                                "Nach diesem Wert fehlt ein Komma")),
             qPrintable(shown[0]));
}

void TeacherTest::taskSwitchesToolsOff() {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("blatt.json"));
    writeBytes(path, QByteArray::fromStdString(fileText(templatePath().toStdString())));
    Window window;
    // Kept from before the sheet is opened, so the end of the test can tell a restored tooltip
    // from a new one. An empty tooltip would make that comparison worthless, hence the check on
    // the next lines.
    const QString fitTip = window->Button8->toolTip();
    const QString mapTip = window->PaintBox3->toolTip();
    QVERIFY(!fitTip.isEmpty());
    QVERIFY(window->workSession().openSheetFile(path));
    // The first task: by hand, without the examples, the fit, the maximum disk and the map.
    for (QWidget* off : std::initializer_list<QWidget*>{window->Button3, window->Button6, window->Button8,
                                                        window->Button9, window->PaintBox3}) {
        QVERIFY2(!off->isEnabled(), qPrintable(off->objectName()));
        QCOMPARE(
            off->toolTip(),
            QStringLiteral("Bei dieser Aufgabe ausgeschaltet: Die Aufgabe verlangt, es von Hand zu tun."));
    }
    // Taking part by hand must stay possible: a button outside the list remains in use.
    QVERIFY(window->Button1->isEnabled());
    // Greyed: the map looks switched off, as the buttons do.
    window.settleMap();
    // The map as drawn while switched off, kept for the comparison with the same map switched on.
    // Both pictures are taken after settleMap(), so that an unfinished map does not account for
    // the difference.
    const QImage off = window->PaintBox3->grab().toImage();
    // The second task switches nothing off: every tool is back with its tooltip.
    window->taskSheet().goTo(1);
    for (QWidget* on : std::initializer_list<QWidget*>{window->Button3, window->Button6, window->Button8,
                                                       window->Button9, window->PaintBox3})
        QVERIFY2(on->isEnabled(), qPrintable(on->objectName()));
    QCOMPARE(window->Button8->toolTip(), fitTip);
    QCOMPARE(window->PaintBox3->toolTip(), mapTip);
    window.settleMap();
    QVERIFY(window->PaintBox3->grab().toImage() != off);
    // And off again on the way back; no sheet, no tool off.
    window->taskSheet().goTo(0);
    // Going back to a task applies its switches anew. Removing the lesson afterwards, while they
    // are in force, must give the tools and their tooltips back.
    QVERIFY(!window->Button8->isEnabled());
    window->taskSheet().setLesson(std::nullopt, QString());
    QVERIFY(window->Button8->isEnabled());
    QCOMPARE(window->Button8->toolTip(), fitTip);
}

// Every control character in the name, the answers and the sheet's texts
// comes back from the automatic copy as it was.
void TeacherTest::controlCharactersSurviveTheAutomaticCopy() {
    QTemporaryDir dir;
    Window window;
    WorkSession& session = window->workSession();
    // Set before the first change, so that the copies go to the temporary folder and not to the
    // user's own.
    session.setAutosaveFolder(dir.filePath(QStringLiteral("autosave")));
    // All 32 codes, from the null character to 0x1F, in one session: each round replaces the work
    // of the round before.
    for (int code = 0; code < 0x20; ++code) {
        // Built from a length and a character, since a null character given as a C string would
        // leave the text empty. Joined as std::string it also survives in the texts below.
        const std::string c(1, static_cast<char>(code));
        lesson::Sheet sheet = sheetAt(templatePath());
        // The sheet's text with the character in its title, as a work file carries it.
        json::Value document = sheet.document;
        document.set("title", json::Value::string("Blatt" + c));
        // The sheet is built anew from the changed document, so its title and the document it
        // carries agree. The variant is checked first because std::get would throw on an error.
        auto withCharacter = lesson::sheetFromJson(document);
        QVERIFY(std::holds_alternative<lesson::Sheet>(withCharacter));
        work::Work work;
        work.name = "Na" + c + "me";
        work.lesson.emplace(std::get<lesson::Sheet>(std::move(withCharacter)));
        work.lesson->setAnswer(0, "Ant" + c + "wort");
        work.lesson->predictChoice(0, 1);
        work.lesson->setInput(1, "7" + c);
        work.sheetSource = "blatt.json";
        session.apply(work);
        // The copy is read straight after this call, without waiting, so it must be on disk when
        // the call returns.
        session.workChanged(true);
        QVERIFY(!session.autosavePath().isEmpty());
        // Read from the file and not asked of the session, which still has the texts in memory and
        // would hide a loss in writing or reading.
        auto back = work::readWork(fileText(session.autosavePath().toStdString()));
        if (auto* refused = std::get_if<work::WorkError>(&back)) QFAIL(refused->message.c_str());
        const work::Work& read = std::get<work::Work>(back);
        // std::string compares by length and not up to a null character, so code 0 is tested like
        // the rest. The code in the message tells which character was lost.
        QVERIFY2(read.lesson->sheet().title == "Blatt" + c, qPrintable(QString::number(code)));
        QVERIFY2(read.lesson->progress(0).answer == "Ant" + c + "wort", qPrintable(QString::number(code)));
        QVERIFY2(read.lesson->progress(1).input == "7" + c, qPrintable(QString::number(code)));
        // The name passes through its field, which keeps what it is given.
        QVERIFY2(read.name == work.name, qPrintable(QString::number(code)));
    }
    QVERIFY(window.faults.isEmpty());
}

// Makes the application object and runs the slots. The moc file is included below because the
// Q_OBJECT class is defined in this source file and not in a header.
QTEST_MAIN(TeacherTest)
#include "test_teacher.moc"
