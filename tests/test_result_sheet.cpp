// SPDX-License-Identifier: GPL-2.0-or-later
// The result sheet: one A4 page of lines and text that holds what the window
// shows, saved, printed and written from the command line, read back as a
// PDF reader reads it.
#include "physics/laws.h"
#include "pdfreader.h"
#include "export/diagramexport.h"
#include "export/resultexport.h"
#include "testfiles.h"
#include "windowfixture.h"

#include <QAction>
#include <QRegularExpression>
#include <QCheckBox>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPainter>
#include <QPrinter>
#include <QPushButton>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>


using namespace wb;
using namespace wb::testing;

namespace {

constexpr Positions IsoExample{143, 44, -380, 180};
constexpr Positions NfwExample{115, 42, -830, 1950};

// Makes sure the tools are there, or skips the test with the reason.
#define REQUIRE_PDF_TOOLS()                                                                                  \
    if (!pdfToolsFound())                                                                                    \
    QSKIP("pdftotext, pdfinfo or pdfimages missing (Debian poppler-utils; ./test.sh installs it)")

// Reads a PDF that must be A4 pages of lines and text, one unless told.
PdfReading readSheet(const QString& path, int pages = 1) {
    const PdfReading reading = readPdf(path);
    [&] {
        QVERIFY2(reading.error.isEmpty(), qPrintable(reading.error));
        QCOMPARE(reading.pages, pages);
        QCOMPARE(reading.pageTexts.size(), pages);
        QVERIFY2(
            reading.a4,
            qPrintable(
                QStringLiteral("%1 x %2 pt").arg(reading.pageSize.width()).arg(reading.pageSize.height())));
        QCOMPARE(reading.images, 0);
    }();
    return reading;
}

// Each of the texts, with single spaces, somewhere in the sheet's text.
void expectTexts(const QString& text, const QStringList& expected) {
    for (const QString& part : expected)
        QVERIFY2(text.contains(part.simplified()),
                 qPrintable(QStringLiteral("„%1“ not in: %2").arg(part, text)));
}

// What the window shows that the sheet must hold, field by field.
QStringList windowTexts(const Window& window) {
    return {window->Edit1->text() + QStringLiteral(" kg/m²"),
            window->Edit2->text() + QStringLiteral(" kpc"),
            window->Edit3->text() + QStringLiteral(" kg/m³"),
            window->Edit4->text() + QStringLiteral(" kpc"),
            (window->RadioButton4->isChecked() ? window->RadioButton4 : window->RadioButton5)
                ->text()
                .simplified(),
            QStringLiteral("Scheibe ") + window->Edit5->text() + QStringLiteral(" Mrd. Sonnenmassen, ") +
                window->Edit7->text() + QStringLiteral(" %"),
            QStringLiteral("Dunkle Materie ") + window->Edit8->text() +
                QStringLiteral(" Mrd. Sonnenmassen, ") + window->Edit6->text() + QStringLiteral(" %"),
            QStringLiteral("χ²/Freiheitsgrad ") + window->Edit9->text(),
            QStringLiteral("mittlere quadratische Abweichung (RMS) ") + window->Edit10->text() +
                QStringLiteral(" km/s"),
            window->Label18->text()};
}


} // namespace

class ResultSheetTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { prepareApplication(); }
    void sheetHoldsWhatTheWindowShows_data();
    void sheetHoldsWhatTheWindowShows();
    void sheetOfTheWorkedExample();
    void commandsInTheMenuAndOnTheKeyboard();
    void nameIsTheWorksName();
    void printingGivesTheSameSheet();
    void failedPrintIsTold();
    void failedSaveLeavesNothing();
    void fullDiskKeepsTheOldFile();
    void sectionsFollowTheResult();
    void sheetCurvesLieOnTheWindowsCurves_data();
    void sheetCurvesLieOnTheWindowsCurves();
    void sheetCurvesStayInTheFrame();
    void commandLineWritesTheSheet_data();
    void commandLineWritesTheSheet();
    void commandLineWritesTheSheetOfAWork();
};

void ResultSheetTest::sheetHoldsWhatTheWindowShows_data() {
    QTest::addColumn<Positions>("positions");
    QTest::addColumn<bool>("nfw");
    QTest::addColumn<bool>("mond");
    QTest::addColumn<bool>("keep"); // keep the ISO example's curve first
    QTest::newRow("ISO") << IsoExample << false << false << false;
    QTest::newRow("NFW with MOND") << NfwExample << true << true << false;
    QTest::newRow("start positions") << DesignPositions << false << false << false;
    QTest::newRow("ISO kept, under NFW") << IsoExample << true << false << true;
}

void ResultSheetTest::sheetHoldsWhatTheWindowShows() {
    REQUIRE_PDF_TOOLS();
    QFETCH(Positions, positions);
    QFETCH(bool, nfw);
    QFETCH(bool, mond);
    QFETCH(bool, keep);
    Window window;
    if (keep) {
        window->Button3->click();
        window->Button12->click();
    }
    if (mond) window->CheckBox2->click();
    window->setWithOneUpdate(positions, nfw ? HaloLaw::Nfw : HaloLaw::Isothermal);
    QVERIFY(window.faults.isEmpty());

    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("Ergebnis.pdf"));
    window->resultExport().setName(QStringLiteral("Erika Mustermann"));
    QVERIFY(window->resultExport().saveTo(path));
    const PdfReading sheet = readSheet(path);
    if (QTest::currentTestFailed()) return;
    expectTexts(sheet.text, windowTexts(window));
    expectTexts(sheet.text, {QStringLiteral("Die Wirbelbahn der Galaxie NGC 3198"),
                             QStringLiteral("Name: Erika Mustermann"),
                             QDate::currentDate().toString(QStringLiteral("dd.MM.yyyy")),
                             QStringLiteral("Abweichung in Einheiten von σ"),
                             // The source of the measurements.
                             QStringLiteral("T. S. van Albada, J. N. Bahcall, K. Begeman, R. Sancisi"),
                             QStringLiteral("The Astrophysical Journal 295 (1985)"),
                             // The diagram's axes and legend.
                             QStringLiteral("Geschwindigkeit (km/s)"), QStringLiteral("Radius (kpc)"),
                             QStringLiteral("Disk = rot"), QStringLiteral("Gesamt = schwarz")});
    QCOMPARE(sheet.text.contains(QStringLiteral("MOND")), mond);
    if (mond)
        expectTexts(sheet.text,
                    {QStringLiteral("MOND = grün"),
                     QStringLiteral("MOND (ohne Halo): χ²/Freiheitsgrad ") + window->Edit11->text(),
                     window->Label31->text()});
    QCOMPARE(sheet.text.contains(QStringLiteral("Festgehalten")), keep);
    if (keep)
        expectTexts(sheet.text, {QStringLiteral("Festgehalten = grau"), QStringLiteral("χ²/ν = 0,73"),
                                 QStringLiteral("Festgehaltene Kurve: χ²/Freiheitsgrad 0,73")});
    QVERIFY(window.faults.isEmpty());
}

// The worked example's numbers: those of its presets and of its fit.
void ResultSheetTest::sheetOfTheWorkedExample() {
    REQUIRE_PDF_TOOLS();
    Window window;
    window->Button3->click();
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("Beispiel.pdf"));
    window->resultExport().setName(QString());
    QVERIFY(window->resultExport().saveTo(path));
    const PdfReading sheet = readSheet(path);
    if (QTest::currentTestFailed()) return;
    expectTexts(sheet.text, {QStringLiteral("Anfangsflächendichte der Scheibe 1,43 kg/m²"),
                             QStringLiteral("Skalenlänge der Scheibe 2,68 kpc"),
                             QStringLiteral("Anfangsdichte des Halos 6,26E-22 kg/m³"),
                             QStringLiteral("Skalenlänge des Halos 7,21 kpc"),
                             QStringLiteral("Halo: Dichtefunktion einer isothermen Gaskugel"),
                             QStringLiteral("χ²/Freiheitsgrad 0,73"),
                             QStringLiteral("mittlere quadratische Abweichung (RMS) 2,6 km/s"),
                             QStringLiteral("passt im Rahmen der Messfehler")});
    QVERIFY(sheet.text.contains(QStringLiteral("Name:")));
}

void ResultSheetTest::commandsInTheMenuAndOnTheKeyboard() {
    Window window;
    ResultExport& result = window->resultExport();
    QCOMPARE(result.saveAction()->text(), QStringLiteral("Ergebnis speichern …"));
    QCOMPARE(result.printAction()->text(), QStringLiteral("Drucken …"));
    QCOMPARE(result.saveAction()->objectName(), QStringLiteral("SaveResultAction"));
    QCOMPARE(result.printAction()->objectName(), QStringLiteral("PrintResultAction"));
    // The shortcut names in German, as the menu shows them.
    QCOMPARE(result.printAction()->shortcut().toString(QKeySequence::NativeText), QStringLiteral("Strg+P"));
    QCOMPARE(result.saveAction()->shortcut().toString(QKeySequence::NativeText), QStringLiteral("Strg+E"));
    QVERIFY(window->diagramExport().menuActions().contains(result.saveAction()));
    QVERIFY(window->diagramExport().menuActions().contains(result.printAction()));

    window->Button3->click();
    int names = 0, files = 0, printers = 0;
    result.setNameAsker([&](QWidget*) {
        ++names;
        return std::optional<QString>(QStringLiteral("Max"));
    });
    result.setFileChooser([&](QWidget*, const QString& suggested) {
        ++files;
        [&] { QVERIFY(suggested.endsWith(QStringLiteral(".pdf"))); }();
        return QString(); // cancelled
    });
    result.setPrinterChooser([&](QPrinter&, QWidget*) {
        ++printers;
        return false; // cancelled
    });
    QTest::keyClick(window->Button1, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(printers, 1);
    QTest::keyClick(window->Button1, Qt::Key_E, Qt::ControlModifier);
    QCOMPARE(files, 1);
    QCOMPARE(names, 1);
    // While the information page is read, the window's shortcuts rest.
    window->Button5->click();
    QTest::keyClick(window->Button7, Qt::Key_P, Qt::ControlModifier);
    QCOMPARE(printers, 1);
    QVERIFY(window.faults.isEmpty());
}

// The sheet's name is the work's ("Name" in the task sheet): asked for only
// where that is empty, and the answer becomes the work's name; changed there,
// it changes the next sheet.
void ResultSheetTest::nameIsTheWorksName() {
    REQUIRE_PDF_TOOLS();
    Window window;
    window->Button3->click();
    ResultExport& result = window->resultExport();
    QTemporaryDir directory;
    QList<std::optional<QString>> answers;
    int asked = 0;
    result.setNameAsker([&](QWidget* parent) -> std::optional<QString> {
        [&] { QCOMPARE(parent, window.form.get()); }();
        ++asked;
        return answers.isEmpty() ? std::nullopt : answers.takeFirst();
    });
    int files = 0;
    result.setFileChooser([&](QWidget*, const QString&) {
        return directory.filePath(QStringLiteral("Blatt%1.pdf").arg(++files));
    });
    const auto sheetText = [&](int file) {
        return readSheet(directory.filePath(QStringLiteral("Blatt%1.pdf").arg(file))).text;
    };

    // The name typed in the task sheet: nothing is asked.
    window->Edit16->setText(QStringLiteral("Jonas Beispiel, 10b"));
    result.saveAction()->trigger();
    QCOMPARE(asked, 0);
    expectTexts(sheetText(1), {QStringLiteral("Name: Jonas Beispiel, 10b")});
    // Changed there, the next sheet has the new one.
    window->Edit16->setText(QStringLiteral("Jonas"));
    result.saveAction()->trigger();
    expectTexts(sheetText(2), {QStringLiteral("Name: Jonas")});

    // Without one it is asked for; cancelled, nothing is written.
    window->Edit16->clear();
    result.saveAction()->trigger();
    QCOMPARE(asked, 1);
    QCOMPARE(files, 2);
    // The answer is the work's name from then on.
    answers << QStringLiteral("  Mia Muster ");
    result.saveAction()->trigger();
    QCOMPARE(asked, 2);
    expectTexts(sheetText(3), {QStringLiteral("Name: Mia Muster")});
    QCOMPARE(window->Edit16->text(), QStringLiteral("Mia Muster"));
    QVERIFY(window->workSession().modified());
    result.saveAction()->trigger();
    QCOMPARE(asked, 2);

    // An empty answer leaves a line to write the name on, and the next sheet asks again.
    window->Edit16->clear();
    answers << QString() << QString();
    result.saveAction()->trigger();
    result.saveAction()->trigger();
    QCOMPARE(asked, 4);
    QCOMPARE(files, 6);
    QVERIFY(window->Edit16->text().isEmpty());
    const QString unnamed = sheetText(5);
    QVERIFY(unnamed.contains(QStringLiteral("Name:")));
    QVERIFY(!unnamed.contains(QStringLiteral("Mia")));
}

void ResultSheetTest::printingGivesTheSameSheet() {
    REQUIRE_PDF_TOOLS();
    Window window;
    window->Button6->click();
    window->CheckBox2->click();
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("Druck.pdf"));
    window->resultExport().setName(QStringLiteral("Kim"));
    int chosen = 0;
    window->resultExport().setPrinterChooser([&](QPrinter& printer, QWidget* parent) {
        ++chosen;
        [&] {
            QCOMPARE(parent, window.form.get());
            QCOMPARE(printer.pageLayout().pageSize().id(), QPageSize::A4);
            QCOMPARE(printer.pageLayout().orientation(), QPageLayout::Portrait);
        }();
        // A printer that prints into a PDF file.
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(path);
        return true;
    });
    window->resultExport().printAction()->trigger();
    QCOMPARE(chosen, 1);
    const PdfReading sheet = readSheet(path);
    if (QTest::currentTestFailed()) return;
    expectTexts(sheet.text, windowTexts(window));
    expectTexts(sheet.text, {QStringLiteral("Name: Kim"), QStringLiteral("MOND = grün")});
    QVERIFY(window.faults.isEmpty());
}

void ResultSheetTest::failedPrintIsTold() {
    Window window;
    window->Button3->click();
    window->resultExport().setName(QStringLiteral("Kim"));
    // A printer whose output cannot be opened.
    window->resultExport().setPrinterChooser([](QPrinter& printer, QWidget*) {
        printer.setOutputFormat(QPrinter::PdfFormat);
        printer.setOutputFileName(QStringLiteral("/nonexistent-wirbelbahn/Druck.pdf"));
        return true;
    });
    window->resultExport().printAction()->trigger();
    QCOMPARE(window.faults.size(), 1);
    QCOMPARE(window.faults[0].title, QStringLiteral("Drucken"));
    QVERIFY2(window.faults[0].text.startsWith(QStringLiteral("Das Ergebnis ließ sich nicht drucken")),
             qPrintable(window.faults[0].text));
}

void ResultSheetTest::failedSaveLeavesNothing() {
    Window window;
    window->Button3->click();
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("fehlt/Ergebnis.pdf"));
    QVERIFY(!window->resultExport().saveTo(path));
    QCOMPARE(window.faults.size(), 1);
    QCOMPARE(window.faults[0].title, QStringLiteral("Ergebnis speichern"));
    QVERIFY2(window.faults[0].text.startsWith(
                 QStringLiteral("Das Ergebnis wurde nicht als „%1“ gespeichert.\nDen Ordner").arg(path)),
             qPrintable(window.faults[0].text));
    QVERIFY(QDir(directory.path()).isEmpty());
}

void ResultSheetTest::fullDiskKeepsTheOldFile() {
    Window window;
    window->Button3->click();
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("Ergebnis.pdf"));
    {
        QFile old(path);
        QVERIFY(old.open(QIODevice::WriteOnly));
        old.write("last week's sheet");
    }
    {
        const FileSizeLimit full(2000); // far less than the sheet needs
        QVERIFY(!window->resultExport().saveTo(path));
    }
    QCOMPARE(window.faults.size(), 1);
    QVERIFY2(window.faults[0].text.contains(QStringLiteral("Datenträger voll")),
             qPrintable(window.faults[0].text));
    QFile old(path);
    QVERIFY(old.open(QIODevice::ReadOnly));
    QCOMPARE(old.readAll(), QByteArray("last week's sheet"));
    QCOMPARE(QDir(directory.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QStringLiteral("Ergebnis.pdf")});
}

// Others add sections after the result; what does not fit on the page is
// cut off with a note, and the sheet stays one page.
// The tasks follow the result on pages of their own, as many as they need,
// each with the name and its number; nothing is cut or left out.
void ResultSheetTest::sectionsFollowTheResult() {
    REQUIRE_PDF_TOOLS();
    Window window;
    window->Button3->click();
    QTemporaryDir directory;
    window->resultExport().setName(QStringLiteral("Kim Weber"));
    QList<sheet::Section> sections{
        {QStringLiteral("Aufgabe 1"), QStringLiteral("Passe den Halo an.")},
        {QStringLiteral("Antwort"), QStringLiteral("Der Halo wiegt mehr als die Scheibe.")}};
    window->resultExport().setSectionsSource([&] { return sections; });
    const QString path = directory.filePath(QStringLiteral("Aufgabe.pdf"));
    QVERIFY(window->resultExport().saveTo(path));
    PdfReading sheet = readSheet(path, 2);
    if (QTest::currentTestFailed()) return;
    expectTexts(sheet.pageTexts[0], {QStringLiteral("Name: Kim Weber"), QStringLiteral("Seite 1 von 2"),
                                     QStringLiteral("The Astrophysical Journal 295")});
    QVERIFY(!sheet.pageTexts[0].contains(QStringLiteral("Passe den Halo an.")));
    expectTexts(sheet.pageTexts[1], {QStringLiteral("Name: Kim Weber"), QStringLiteral("Seite 2 von 2"),
                                     QStringLiteral("Aufgabe 1 Passe den Halo an."),
                                     QStringLiteral("Antwort Der Halo wiegt mehr als die Scheibe.")});
    // The window's own function gives the same sections.
    QCOMPARE(window->resultSheet(sections).sections.size(), 2);
    // Readable: every word between the running header and the footer at
    // least 9 pt high (a word's box is at least its font's size).
    QString error;
    const QString boxes = runTool(QStringLiteral("pdftotext"),
                                  {QStringLiteral("-bbox"), QStringLiteral("-f"), QStringLiteral("2"),
                                   QStringLiteral("-l"), QStringLiteral("2"), path, QStringLiteral("-")},
                                  &error);
    QVERIFY2(error.isEmpty(), qPrintable(error));
    const QRegularExpression word(
        QStringLiteral("yMin=\"([\\d.]+)\" xMax=\"[\\d.]+\" yMax=\"([\\d.]+)\">([^<]*)</word>"));
    int body = 0;
    for (auto match = word.globalMatch(boxes); match.hasNext();) {
        const QRegularExpressionMatch box = match.next();
        const double top = box.captured(1).toDouble(), bottom = box.captured(2).toDouble();
        if (top < 70 || top > 780) continue;
        ++body;
        QVERIFY2(bottom - top >= 9, qPrintable(box.captured(3)));
    }
    QCOMPARE(body, 14); // "Aufgabe 1 Passe den Halo an." and the answer

    // Many sections, and a paragraph longer than a page: every line and every
    // word once, a title on the page of its first line.
    sections.clear();
    for (int k = 1; k <= 60; ++k) {
        QStringList lines;
        for (int line = 1; line <= 4; ++line)
            lines << QStringLiteral("%1Zeile%2 der Aufgabe.").arg(line == 1 ? QString() : QStringLiteral("  ")).arg(k * 10 + line);
        sections << sheet::Section{QStringLiteral("Teil%1").arg(k), lines.join(QLatin1Char('\n'))};
    }
    QStringList words;
    for (int k = 1; k <= 1500; ++k)
        words << QStringLiteral("Wort%1").arg(k);
    sections << sheet::Section{QStringLiteral("Lang"), words.join(QLatin1Char(' '))};
    window->resultExport().setName(QString());
    QVERIFY(window->resultExport().saveTo(path));
    sheet = readPdf(path);
    QVERIFY2(sheet.error.isEmpty(), qPrintable(sheet.error));
    QVERIFY2(sheet.pages >= 4, qPrintable(QString::number(sheet.pages)));
    QCOMPARE(sheet.pageTexts.size(), sheet.pages);
    for (int page = 1; page <= sheet.pages; ++page) {
        const QString& text = sheet.pageTexts[page - 1];
        QVERIFY2(text.contains(QStringLiteral("Seite %1 von %2").arg(page).arg(sheet.pages)), qPrintable(text));
        QVERIFY2(text.contains(QStringLiteral("Name:")), qPrintable(text)); // a line to write it on
    }
    const auto occurrences = [&](const QString& token) {
        const QRegularExpression whole(QStringLiteral("\\b%1\\b").arg(token));
        return sheet.text.count(whole);
    };
    for (int k = 1; k <= 60; ++k) {
        const qsizetype page = std::find_if(sheet.pageTexts.cbegin(), sheet.pageTexts.cend(),
                                            [&](const QString& text) {
                                                return text.contains(QStringLiteral("Teil%1 Zeile%2 der Aufgabe.")
                                                                         .arg(k)
                                                                         .arg(k * 10 + 1));
                                            }) -
                               sheet.pageTexts.cbegin();
        QVERIFY2(page > 0 && page < sheet.pages, qPrintable(QStringLiteral("Teil%1").arg(k)));
        for (int line = 1; line <= 4; ++line)
            QCOMPARE(occurrences(QStringLiteral("Zeile%1").arg(k * 10 + line)), 1);
    }
    for (const QString& word : words)
        QCOMPARE(occurrences(word), 1);
    QVERIFY(!sheet.text.contains(QStringLiteral("nicht alles passte")));
}

// The sheet draws its curves finer than the window's pixels, but where the
// window draws them.
void ResultSheetTest::sheetCurvesLieOnTheWindowsCurves_data() {
    QTest::addColumn<bool>("gas");
    QTest::newRow("the stars") << false;
    // The total and MOND curves then carry the gas, and the gas has its own.
    QTest::newRow("with the gas") << true;
}

void ResultSheetTest::sheetCurvesLieOnTheWindowsCurves() {
    QFETCH(bool, gas);
    Window window;
    window->Button3->click();
    window->Button12->click(); // kept: the same curve as the black one
    window->CheckBox2->click();
    if (gas) window->CheckBox3->click();
    QImage paper(770, 520, QImage::Format_RGB32);
    {
        QPainter painter(&paper);
        sheet::paintDiagram(painter, window->resultSheet());
    }
    const auto near = [&](int x, int y, auto&& matches) {
        for (int dy = -1; dy <= 1; ++dy)
            if (matches(QColor(paper.pixel(x, y + dy)))) return true;
        return false;
    };
    const auto reddish = [](const QColor& c) { return c.red() > 180 && c.green() < 120 && c.blue() < 120; };
    const auto bluish = [](const QColor& c) { return c.blue() > 180 && c.red() < 120 && c.green() < 120; };
    const auto dark = [](const QColor& c) { return c.red() < 80 && c.green() < 80 && c.blue() < 80; };
    const auto greenish = [](const QColor& c) { return c.green() > 90 && c.red() < 100 && c.blue() < 100; };
    const auto violet = [](const QColor& c) {
        return c.red() > 110 && c.blue() > 110 && c.green() < 90 && std::abs(c.red() - c.blue()) < 50;
    };
    // Where the window draws its curves at 30 kpc (step 484) and at the end;
    // the dotted and dashed ones within a few columns.
    for (const int x : {525, 759}) {
        int y[5] = {};
        for (int row = 0; row < 520; ++row) {
            const QRgb shown = window.curvePixel(x, row);
            if (shown == Red) y[0] = row;
            if (shown == Blue) y[1] = row;
            if (shown == Black && !y[2]) y[2] = row;
        }
        for (int dx = -4; dx <= 4; ++dx)
            for (int row = 0; row < 520; ++row) {
                const QColor shown(window.curvePixel(x + dx, row));
                if (!y[3] && greenish(shown)) y[3] = row;
                if (!y[4] && violet(shown)) y[4] = row;
            }
        QVERIFY2(near(x, y[0], reddish), qPrintable(QString::number(x)));
        QVERIFY2(near(x, y[1], bluish), qPrintable(QString::number(x)));
        QVERIFY2(near(x, y[2], dark), qPrintable(QString::number(x)));
        QVERIFY2(y[3] > 0, "the window's MOND curve");
        QCOMPARE(y[4] > 0, gas);
        // A dotted curve's dots are 8 columns apart.
        const auto onPaper = [&](int row, auto&& matches) {
            for (int dx = -8; dx <= 8; ++dx)
                if (near(x + dx, row, matches)) return true;
            return false;
        };
        QVERIFY2(onPaper(y[3], greenish), qPrintable(QString::number(x)));
        if (gas) QVERIFY2(onPaper(y[4], violet), qPrintable(QString::number(x)));
    }
    // Without the gas the MOND curve at 30 kpc: 158.56 km/s, row 110.
    if (!gas) QVERIFY(near(525, 110, greenish) || near(524, 110, greenish) || near(527, 110, greenish));
}

// On the sheet every curve stays inside the chart's frame: the gas's, where
// it pulls outward, ends at the radius axis (the wide pen's row under the zero
// row 487 is the last); a halo's curve above 200 km/s ends at the frame's top
// line (row 12). Drawn four times finer than the window.
void ResultSheetTest::sheetCurvesStayInTheFrame() {
    Window window;
    window->Button3->click();
    window->CheckBox3->click();
    constexpr int Fine = 4;
    const auto paper = [&] {
        QImage page(770 * Fine, 520 * Fine, QImage::Format_RGB32);
        page.fill(Qt::white);
        QPainter painter(&page);
        painter.scale(Fine, Fine);
        sheet::paintDiagram(painter, window->resultSheet());
        return page;
    };
    const auto violetish = [](QRgb c) { return qRed(c) > 100 && qBlue(c) > 100 && qGreen(c) < 60; };
    QImage page = paper();
    int violet = 0;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 41 * Fine; x < 761 * Fine; ++x)
            if (violetish(page.pixel(x, y))) {
                QVERIFY2(y < 489 * Fine, qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
                ++violet;
            }
    QVERIFY(violet > 100);

    // The densest and widest halo: its curve and the total leave the chart at the top.
    window->CheckBox3->click();
    window->setWithOneUpdate({143, 44, 2000, 2500});
    QVERIFY(window.faults.isEmpty());
    int inMargin = 0; // the window draws them into the chart's blank margin above the frame
    for (int y = 0; y < 12; ++y)
        for (int x = 41; x <= 760; ++x)
            inMargin += window.curvePixel(x, y) == Blue || window.curvePixel(x, y) == Black;
    QVERIFY(inMargin > 0);
    page = paper();
    const auto coloured = [](QRgb c) { return qGray(c) < 200; };
    int inFrame = 0;
    for (int x = 41 * Fine; x < 761 * Fine; ++x)
        for (int y = 0; y < 12 * Fine; ++y)
            QVERIFY2(!coloured(page.pixel(x, y)), qPrintable(QStringLiteral("%1, %2").arg(x).arg(y)));
    // Inside the frame they rise to its top (left of the legend, above the measurements).
    for (int x = 41 * Fine; x < 600 * Fine; ++x)
        for (int y = 13 * Fine; y < 40 * Fine; ++y)
            inFrame += coloured(page.pixel(x, y));
    QVERIFY(inFrame > 0);
}

void ResultSheetTest::commandLineWritesTheSheet_data() {
    QTest::addColumn<QStringList>("options");
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QStringList>("expected");
    QTest::addColumn<QStringList>("absent");
    QTest::newRow("ISO with MOND") << QStringList{"--positions", "143,44,-380,180", "--law", "iso", "--mond"}
                                   << "de_DE.UTF-8"
                                   << QStringList{"1,43 kg/m²",
                                                  "2,68 kpc",
                                                  "6,26E-22 kg/m³",
                                                  "7,21 kpc",
                                                  "Dichtefunktion einer isothermen Gaskugel",
                                                  "χ²/Freiheitsgrad 0,73",
                                                  "2,6 km/s",
                                                  "passt im Rahmen der Messfehler",
                                                  "MOND (ohne Halo): χ²/Freiheitsgrad 95,07",
                                                  "MOND = grün",
                                                  "passt nicht"}
                                   << QStringList{"Festgehalten"};
    QTest::newRow("NFW") << QStringList{"--positions", "115,42,-830,1950", "--law", "NFW"} << "de_DE.UTF-8"
                         << QStringList{"1,15 kg/m²",
                                        "2,66 kpc",
                                        "1,72E-22 kg/m³",
                                        "25,97 kpc",
                                        "Dichtefunktion nach Navarro-Frenk-White",
                                        "χ²/Freiheitsgrad 0,66",
                                        "2,2 km/s",
                                        "passt im Rahmen der Messfehler"}
                         << QStringList{"MOND"};
    // Burkert's halo with the gas: its curve in the legend, its mass in the budget.
    QTest::newRow("Burkert with the gas")
        << QStringList{"--positions", "143,44,-361,692", "--law", "burkert", "--gas", "--mond"} << "de_DE.UTF-8"
        << QStringList{"Dichtefunktion nach Burkert", "Gas = violett", "Gas (HI mit Helium)", "MOND = grün"}
        << QStringList{"Festgehalten"};
    // As the window would show it: the start positions, the decimal point of the locale.
    QTest::newRow("defaults, C locale")
        << QStringList{} << "C"
        << QStringList{"1.20 kg/m²", "χ²/Freiheitsgrad 817.45", "55.8 km/s", "passt nicht",
                       "Dichtefunktion einer isothermen Gaskugel"}
        << QStringList{"MOND", "1,20", "Gas (HI"};
}

void ResultSheetTest::commandLineWritesTheSheet() {
    REQUIRE_PDF_TOOLS();
    QFETCH(QStringList, options);
    QFETCH(QString, locale);
    QFETCH(QStringList, expected);
    QFETCH(QStringList, absent);
    QTemporaryDir directory;
    const QString path = directory.filePath(QStringLiteral("Blatt für Klasse 10.pdf"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // No display at all.
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LC_ALL"), locale);
    environment.insert(QStringLiteral("LANG"), locale);
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(WIRBELBAHN_PROGRAM), QStringList{QStringLiteral("--sheet"), path} + options);
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == 0, qPrintable(QString::fromLocal8Bit(program.readAllStandardError())));
    QVERIFY(program.readAllStandardOutput().isEmpty());
    const PdfReading sheet = readSheet(path);
    if (QTest::currentTestFailed()) return;
    expectTexts(sheet.text, expected);
    for (const QString& text : absent)
        QVERIFY2(!sheet.text.contains(text), qPrintable(text));
    // Nothing beside the sheet stays behind.
    QCOMPARE(QDir(directory.path()).entryList(QDir::Files | QDir::Hidden),
             QStringList{QFileInfo(path).fileName()});
}

// A teacher prints the sheets of a class: for a saved work the command line
// writes what the window writes once the work is open.
void ResultSheetTest::commandLineWritesTheSheetOfAWork() {
    REQUIRE_PDF_TOOLS();
    QTemporaryDir directory;
    const QString work = directory.filePath(QStringLiteral("Jonas.wirbelbahn"));
    {
        Window window;
        window->workSession().setAutosaveFolder(directory.filePath(QStringLiteral("copies")));
        window->workSession().useBuiltinSheet();
        window->RadioButton8->click(); // task 1's prediction
        window->Button16->click();
        window->Edit16->setText(QStringLiteral("Jonas Beispiel, 10b"));
        window->Button6->click();   // "Beispiel: NFW"
        window->Button12->click();  // kept
        window->CheckBox3->click(); // the gas
        window->CheckBox2->click(); // MOND
        QVERIFY(window->workSession().saveTo(work));
    }
    const QString fromWindow = directory.filePath(QStringLiteral("Fenster.pdf"));
    {
        Window window;
        window->workSession().setAutosaveFolder(directory.filePath(QStringLiteral("copies2")));
        QVERIFY(window->workSession().openFile(work));
        QVERIFY(window->resultExport().saveTo(fromWindow));
        QVERIFY(window.faults.isEmpty());
    }
    const QString fromCommandLine = directory.filePath(QStringLiteral("Befehl.pdf"));
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    environment.insert(QStringLiteral("LC_ALL"), QStringLiteral("de_DE.UTF-8"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(WIRBELBAHN_PROGRAM),
                  {QStringLiteral("--sheet"), fromCommandLine, QStringLiteral("--work"), work});
    QVERIFY(program.waitForFinished(60000));
    QVERIFY2(program.exitCode() == 0, qPrintable(QString::fromLocal8Bit(program.readAllStandardError())));

    PdfReading window = readPdf(fromWindow);
    PdfReading command = readPdf(fromCommandLine);
    QVERIFY2(window.error.isEmpty() && command.error.isEmpty(), qPrintable(window.error + command.error));
    QVERIFY(window.pages >= 2);
    QCOMPARE(command.pages, window.pages);
    // Written a minute apart, the sheets would differ in the time only; the
    // test has no version of the program.
    const QRegularExpression time(QStringLiteral("\\b\\d\\d:\\d\\d\\b"));
    const QRegularExpression version(QStringLiteral("Erstellt mit Wirbelbahn ?[0-9.]* ?"));
    for (PdfReading* reading : {&window, &command}) {
        reading->text.replace(time, QStringLiteral("hh:mm"));
        reading->text.replace(version, QStringLiteral("Erstellt mit Wirbelbahn "));
    }
    if (command.text != window.text) {
        const QStringList a = window.text.split(QLatin1Char(' ')), b = command.text.split(QLatin1Char(' '));
        qsizetype k = 0;
        while (k < a.size() && k < b.size() && a[k] == b[k])
            ++k;
        QFAIL(qPrintable(QStringLiteral("from word %1: window „%2“, command line „%3“")
                             .arg(k)
                             .arg(a.mid(k, 12).join(QLatin1Char(' ')), b.mid(k, 12).join(QLatin1Char(' ')))));
    }
    expectTexts(command.text, {QStringLiteral("Name: Jonas Beispiel, 10b"), QStringLiteral("Festgehalten = grau"),
                               QStringLiteral("Gas = violett"), QStringLiteral("MOND = grün"),
                               QStringLiteral("Vorhersage: Sie fällt nach außen ab."),
                               QStringLiteral("Aufgabe 7: "), QStringLiteral("Nicht begonnen.")});

    // A damaged work writes nothing, and says why.
    QFile damaged(work);
    QVERIFY(damaged.open(QIODevice::WriteOnly | QIODevice::Truncate));
    damaged.write("{\"format\": \"wirbelbahn-arbeit\", ");
    damaged.close();
    QFile::remove(fromCommandLine);
    program.start(QStringLiteral(WIRBELBAHN_PROGRAM),
                  {QStringLiteral("--sheet"), fromCommandLine, QStringLiteral("--work"), work});
    QVERIFY(program.waitForFinished(60000));
    QCOMPARE(program.exitCode(), 1);
    QVERIFY(QString::fromLocal8Bit(program.readAllStandardError()).contains(QStringLiteral("ließ sich nicht lesen")));
    QVERIFY(!QFile::exists(fromCommandLine));
}

QTEST_MAIN(ResultSheetTest)
#include "test_result_sheet.moc"
