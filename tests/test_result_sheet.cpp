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


using namespace wb;
using namespace wb::testing;

namespace {

constexpr Positions IsoExample{143, 44, -380, 180};
constexpr Positions NfwExample{115, 42, -830, 1950};

// Makes sure the tools are there, or skips the test with the reason.
#define REQUIRE_PDF_TOOLS()                                                                                  \
    if (!pdfToolsFound())                                                                                    \
    QSKIP("pdftotext, pdfinfo or pdfimages missing (Debian poppler-utils; ./test.sh installs it)")

// Reads a PDF that must be one A4 page of lines and text.
PdfReading readSheet(const QString& path) {
    const PdfReading reading = readPdf(path);
    [&] {
        QVERIFY2(reading.error.isEmpty(), qPrintable(reading.error));
        QCOMPARE(reading.pages, 1);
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
    void nameIsAskedOncePerRun();
    void printingGivesTheSameSheet();
    void failedPrintIsTold();
    void failedSaveLeavesNothing();
    void fullDiskKeepsTheOldFile();
    void sectionsFollowTheResult();
    void sheetCurvesLieOnTheWindowsCurves();
    void sheetCurvesStayInTheFrame();
    void commandLineWritesTheSheet_data();
    void commandLineWritesTheSheet();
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

void ResultSheetTest::nameIsAskedOncePerRun() {
    REQUIRE_PDF_TOOLS();
    Window window;
    window->Button3->click();
    ResultExport& result = window->resultExport();
    QTemporaryDir directory;
    QStringList answers{QString(), QStringLiteral("Jonas Beispiel")}; // cancel, then a name
    int asked = 0;
    result.setNameAsker([&](QWidget* parent) -> std::optional<QString> {
        [&] { QCOMPARE(parent, window.form.get()); }();
        const QString answer = answers.value(asked++);
        if (answer.isEmpty()) return std::nullopt;
        return answer;
    });
    int files = 0;
    result.setFileChooser([&](QWidget*, const QString&) {
        return directory.filePath(QStringLiteral("Blatt%1.pdf").arg(++files));
    });
    // Cancelled at the name: nothing is asked further, nothing written.
    result.saveAction()->trigger();
    QCOMPARE(asked, 1);
    QCOMPARE(files, 0);
    // Then asked again, once, and kept for the run.
    result.saveAction()->trigger();
    result.saveAction()->trigger();
    QCOMPARE(asked, 2);
    QCOMPARE(files, 2);
    QCOMPARE(result.name(), std::optional<QString>(QStringLiteral("Jonas Beispiel")));
    for (const char* name : {"Blatt1.pdf", "Blatt2.pdf"}) {
        const PdfReading sheet = readSheet(directory.filePath(QString::fromLatin1(name)));
        if (QTest::currentTestFailed()) return;
        expectTexts(sheet.text, {QStringLiteral("Name: Jonas Beispiel")});
    }
    // An empty name is an answer too.
    Window other;
    int otherAsked = 0;
    other->resultExport().setNameAsker([&](QWidget*) {
        ++otherAsked;
        return std::optional<QString>(QString());
    });
    other->resultExport().setFileChooser([](QWidget*, const QString&) { return QString(); });
    other->resultExport().saveAction()->trigger();
    other->resultExport().saveAction()->trigger();
    QCOMPARE(otherAsked, 1);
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
    window->resultExport().setName(QString());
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
void ResultSheetTest::sectionsFollowTheResult() {
    REQUIRE_PDF_TOOLS();
    Window window;
    window->Button3->click();
    QTemporaryDir directory;
    window->resultExport().setName(QString());
    QList<sheet::Section> sections{
        {QStringLiteral("Aufgabe 1"), QStringLiteral("Passe den Halo an.")},
        {QStringLiteral("Antwort"), QStringLiteral("Der Halo wiegt mehr als die Scheibe.")}};
    window->resultExport().setSectionsSource([&] { return sections; });
    const QString path = directory.filePath(QStringLiteral("Aufgabe.pdf"));
    QVERIFY(window->resultExport().saveTo(path));
    PdfReading sheet = readSheet(path);
    if (QTest::currentTestFailed()) return;
    expectTexts(sheet.text, {QStringLiteral("Aufgabe 1 Passe den Halo an."),
                             QStringLiteral("Antwort Der Halo wiegt mehr als die Scheibe.")});
    QVERIFY(!sheet.text.contains(QStringLiteral("nicht alles passte")));
    // The window's own function gives the same sections.
    QCOMPARE(window->resultSheet(sections).sections.size(), 2);

    const QString longText = QStringLiteral("Ein sehr langer Text über die Dunkle Materie. ").repeated(300);
    sections = {{QStringLiteral("Lange Aufgabe"), longText}};
    QVERIFY(window->resultExport().saveTo(path));
    sheet = readSheet(path);
    if (QTest::currentTestFailed()) return;
    expectTexts(sheet.text,
                {QStringLiteral("Lange Aufgabe"), QStringLiteral("(nicht alles passte auf die Seite)"),
                 QStringLiteral("The Astrophysical Journal 295")});
}

// The sheet draws its curves finer than the window's pixels, but where the
// window draws them.
void ResultSheetTest::sheetCurvesLieOnTheWindowsCurves() {
    Window window;
    window->Button3->click();
    window->Button12->click(); // kept: the same curve as the black one
    window->CheckBox2->click();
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
    // Where the window draws its curves at 30 kpc (step 484) and at the end.
    for (const int x : {525, 759}) {
        int y[3] = {};
        for (int row = 0; row < 520; ++row) {
            const QRgb shown = window.curvePixel(x, row);
            if (shown == Red) y[0] = row;
            if (shown == Blue) y[1] = row;
            if (shown == Black && !y[2]) y[2] = row;
        }
        QVERIFY2(near(x, y[0], reddish), qPrintable(QString::number(x)));
        QVERIFY2(near(x, y[1], bluish), qPrintable(QString::number(x)));
        QVERIFY2(near(x, y[2], dark), qPrintable(QString::number(x)));
    }
    // The MOND curve at 30 kpc: 158.56 km/s, row 110.
    QVERIFY(near(525, 110, greenish) || near(524, 110, greenish) || near(527, 110, greenish));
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

QTEST_MAIN(ResultSheetTest)
#include "test_result_sheet.moc"
