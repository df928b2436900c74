// SPDX-License-Identifier: GPL-2.0-or-later
// What the desktop sees of the program: its name, version and desktop file,
// its icon, and its answers to --help and --version.
#include "window/Unit1.h"
#include "app/appidentity.h"

#include <QApplication>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <set>

using namespace wb;

// Checks the program's identity from two sides: in process, through its names, version and icon
// functions, and from outside, by running the built program as a child process and judging its
// exit status, standard output and standard error. QTest pairs a slot with the one of the same
// name ending in _data, so iconImages and commandLine run once per row, the other two tests once.
// initTestCase runs before them and prepares the application. The command line rows share no
// state: each starts its own process with an environment built afresh.
class IdentityTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { prepareApplication(); }
    void namesAndVersion();
    void iconSizes();
    void iconImages_data();
    void iconImages();
    void commandLine_data();
    void commandLine();
};

void IdentityTest::namesAndVersion() {
    // The comparisons read Qt's static application properties, so they judge what is set by the
    // time this call returns.
    describeApplication();
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Wirbelbahn"));
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Wirbelbahn"));
    // The macro has to expand to a plain string literal: QStringLiteral puts a prefix before it,
    // and the patterns in commandLine_data join it to the literals beside it.
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral(WIRBELBAHN_EXPECTED_VERSION));
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("io.github.wirbelbahn.Wirbelbahn"));
    // The constant and the desktop file name must agree; a change to one of the two alone fails
    // here.
    QCOMPARE(QString::fromLatin1(ApplicationId), QStringLiteral("io.github.wirbelbahn.Wirbelbahn"));
}

void IdentityTest::iconSizes() {
    const QList<int> sizes = applicationIconSizes();
    // The hicolor sizes menus and panels ask for, from 16 to 256.
    for (int needed : {16, 24, 32, 48, 64, 128, 256})
        QVERIFY2(sizes.contains(needed), qPrintable(QStringLiteral("no %1 px icon").arg(needed)));
    // The window's icon draws at any size asked for.
    const QIcon icon = applicationIcon();
    QVERIFY(!icon.isNull());
    // 20 is not among the sizes demanded above, so this also covers a size between them. The
    // pixmap must come back exactly as large as asked for.
    for (int pixels : {16, 20, 48, 256}) {
        const QImage image = icon.pixmap(QSize(pixels, pixels)).toImage();
        QCOMPARE(image.size(), QSize(pixels, pixels));
        // QImage counts images of different pixel formats as unequal, so both sides are converted
        // before their pixels are compared.
        QCOMPARE(image.convertToFormat(QImage::Format_ARGB32),
                 applicationIconImage(pixels).convertToFormat(QImage::Format_ARGB32));
    }
}

void IdentityTest::iconImages_data() {
    QTest::addColumn<int>("pixels");
    // One row per size the program offers, so a size added to the list is tested without a change
    // here.
    for (int pixels : applicationIconSizes())
        QTest::addRow("%d px", pixels) << pixels;
}

void IdentityTest::iconImages() {
    QFETCH(int, pixels);
    const QImage icon = applicationIconImage(pixels).convertToFormat(QImage::Format_ARGB32);
    QCOMPARE(icon.size(), QSize(pixels, pixels));
    // Rounded corners, an opaque middle.
    QVERIFY(qAlpha(icon.pixel(0, 0)) < 128);
    QVERIFY(qAlpha(icon.pixel(pixels - 1, pixels - 1)) < 128);
    // The division rounds down: for 16 px this is pixel (8, 8), for an odd size the exact centre.
    QCOMPARE(qAlpha(icon.pixel(pixels / 2, pixels / 2)), 255);
    // The photograph (many colours, mostly dark sky) and the yellow curve.
    std::set<QRgb> colours;
    int dark = 0, yellow = 0;
    for (int y = 0; y < pixels; ++y)
        for (int x = 0; x < pixels; ++x) {
            const QRgb pixel = icon.pixel(x, y);
            // Pixels that are even slightly transparent are left out, so the blended shades of a
            // smoothed rim do not swell the colour count.
            if (qAlpha(pixel) < 255) continue;
            colours.insert(pixel);
            dark += qGray(pixel) < 40;
            // Strong red and green with weak blue: (255, 200, 60) counts, white does not, since
            // its blue of 255 is above the bound. The comparison adds 0 or 1.
            yellow += qRed(pixel) > 200 && qGreen(pixel) > 160 && qBlue(pixel) < 140;
        }
    // The three bounds grow with the size. At 16 px they ask for more than 16 colours, more than
    // 51 dark pixels (256 / 5, rounded down) and at least 16 yellow ones, one per column on
    // average.
    QVERIFY2(colours.size() > static_cast<size_t>(pixels), qPrintable(QString::number(colours.size())));
    QVERIFY2(dark > pixels * pixels / 5, qPrintable(QString::number(dark)));
    QVERIFY2(yellow >= pixels, qPrintable(QString::number(yellow)));
}

void IdentityTest::commandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("withDisplay"); // offscreen; without it no display at all
    // 0 is success, 2 a command line that is refused, 1 a sheet or work that could not be read,
    // computed or written.
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output"); // patterns
    // An empty string in either text column leaves that stream unjudged by the row; a row that
    // demands silence says "^$".
    QTest::addColumn<QString>("errors");
    QTest::newRow("--version without a display")
        << QStringList{"--version"} << false << 0
        << QStringLiteral("^Wirbelbahn " WIRBELBAHN_EXPECTED_VERSION "\n$") << QString();
    QTest::newRow("-v") << QStringList{"-v"} << false << 0
                        << QStringLiteral("^Wirbelbahn " WIRBELBAHN_EXPECTED_VERSION "\n$") << QString();
    // In German, Qt's own lines too.
    QTest::newRow("--help without a display")
        << QStringList{"--help"} << false << 0
        << QStringLiteral(
               "^Aufruf: .*wirbelbahn \\[Optionen\\] \\[Arbeit\\]\n(.|\n)*NGC 3198(.|\n)*Optionen:\n(.|\n)*"
               "Zeigt Hilfe(.|\n)*--version(.|\n)*--sheet <Datei>(.|\n)*--positions(.|\n)*--law <iso\\|nfw\\|burkert>"
               "(.|\n)*--mond(.|\n)*--gas(.|\n)*Arbeit +Eine gespeicherte Arbeit \\(\\.wirbelbahn\\)")
        << QString();
    // With Qt's own options, in German as well, and without any display.
    QTest::newRow("--help-all without a display")
        << QStringList{"--help-all"} << false << 0
        << QStringLiteral(
               "^Aufruf: .*wirbelbahn \\[Optionen\\] \\[Arbeit\\]\n(.|\n)*--help-all(.|\n)*--sheet <Datei>"
               "(.|\n)*--gas(.|\n)*--platform <Name\\[:Optionen\\]> +Plattform-Plugin von Qt(.|\n)*"
               "--qwindowgeometry <Geometrie>(.|\n)*--display <Anzeige>(.|\n)*--style <Stil>(.|\n)*"
               "--reverse +Ordnet(.|\n)*--dograb(.|\n)*Argumente:\n +Arbeit")
        << QString();
    // Options that only print end with what they print, also where a window
    // could open: one that opened would outlast the test's wait.
    for (const char* printing : {"--help-all", "--help", "-h", "--version"})
        QTest::addRow("%s with a display", printing)
            << QStringList{QString::fromLatin1(printing)} << true << 0
            << (QString::fromLatin1(printing).startsWith(QLatin1String("--v"))
                    ? QStringLiteral("^Wirbelbahn " WIRBELBAHN_EXPECTED_VERSION "\n$")
                    : QStringLiteral("^Aufruf: (.|\n)*Argumente:"))
            << QString();
    // Only --help-all lists Qt's options.
    QTest::newRow("--help without Qt's options") << QStringList{"--help"} << false << 0
                                                 << QStringLiteral("^(?!(.|\n)*--platform)") << QString();
    // A wrong command line is told in German and ends with status 2, with a
    // display or without (where a GUI application would abort).
    const auto usage = [](const char* problem) {
        // The caret tells commandLine to treat the text as a pattern. The rest is escaped, or the
        // brackets of [--help] would be read as character classes. The text stops inside the usage
        // line, so what follows there stays free to change.
        return QLatin1Char('^') +
               QRegularExpression::escape(
                   QStringLiteral("wirbelbahn: %1\nAufruf: wirbelbahn [--help] [--version] [--sheet ")
                       .arg(QString::fromUtf8(problem)));
    };
    for (const bool display : {true, false}) {
        // Completes the row names, so that the two passes of the loop can be told apart in the
        // report.
        const char* const where = display ? "" : " without a display";
        QTest::addRow("unknown option%s", where)
            << QStringList{"--bogus"} << display << 2 << "^$" << usage("unbekannte Option „--bogus“");
        QTest::addRow("unknown short option%s", where)
            << QStringList{"-x"} << display << 2 << "^$" << usage("unbekannte Option „-x“");
        // The first argument is accepted as the work to open, so the message has to name the
        // second.
        QTest::addRow("two arguments%s", where) << QStringList{"a.wirbelbahn", "galaxy.txt"} << display << 2
                                                << "^$" << usage("unerwartetes Argument „galaxy.txt“");
        // One of Qt's own options with its value left out, to show that it is refused like the
        // program's own.
        QTest::addRow("missing value%s", where)
            << QStringList{"-style"} << display << 2 << "^$" << usage("nach „-style“ fehlt ein Wert");
    }
    // Qt's own options are no strangers, and the version still answers after them.
    QTest::newRow("Qt's options") << QStringList{"-reverse", "-style=fusion", "-platform", "offscreen",
                                                 "--version"}
                                  << false << 0
                                  << QStringLiteral("^Wirbelbahn " WIRBELBAHN_EXPECTED_VERSION "\n$")
                                  << QString();
    // The sheet's options, judged without a display as well.
    // Each of them alone, with a display, where the window would open and drop it.
    for (const QStringList& alone : {QStringList{"--positions", "143,44,-380,180"}, QStringList{"--gas"},
                                     QStringList{"--mond"}, QStringList{"--law", "nfw"}})
        QTest::addRow("%s without --sheet", qPrintable(alone.first()))
            << alone << true << 2 << QString()
            << QStringLiteral("--positions, --law, --mond und --gas gelten nur zusammen mit --sheet.");
    QTest::newRow("three positions") << QStringList{"--sheet", "/tmp/x.pdf", "--positions", "143,44,-380"}
                                     << false << 2 << QString()
                                     << QStringLiteral("--positions braucht vier Reglerstellungen");
    // 201 is one past the end of slider 1; the other three values are in range, so the message can
    // only be about the first.
    QTest::newRow("position out of range")
        << QStringList{"--sheet", "/tmp/x.pdf", "--positions", "201,44,-380,180"} << false << 2 << QString()
        << QStringLiteral("Regler 1 reicht von 1 bis 200, nicht bis 201.");
    QTest::newRow("position not a number")
        << QStringList{"--sheet", "/tmp/x.pdf", "--positions", "143,44,x,180"} << false << 2 << QString()
        << QStringLiteral("„x“ ist keine ganze Zahl.");
    QTest::newRow("unknown law") << QStringList{"--sheet", "/tmp/x.pdf", "--law", "kepler"} << false << 2
                                 << QString() << QStringLiteral("„kepler“ ist keine Dichtefunktion");
    QTest::newRow("--sheet without a file") << QStringList{"--sheet"} << false << 2 << QString()
                                            << QStringLiteral("nach „--sheet“ fehlt ein Wert");
    // A saved work's sheet: the work brings its model, and is read only for a sheet.
    QTest::newRow("--work without --sheet")
        << QStringList{"--work", "/tmp/a.wirbelbahn"} << true << 2 << QString()
        << QStringLiteral("--work gilt nur zusammen mit --sheet");
    QTest::newRow("--work with positions")
        << QStringList{"--sheet", "/tmp/x.pdf", "--work", "/tmp/a.wirbelbahn", "--law", "nfw"} << false << 2
        << QString() << QStringLiteral("gelten nicht zusammen mit --work");
    QTest::newRow("--work of a missing file")
        << QStringList{"--sheet", "/tmp/wirbelbahn-never-written.pdf", "--work", "/nonexistent-wirbelbahn/a.wirbelbahn"}
        << false << 1 << QString()
        << QStringLiteral("Die Arbeit „/nonexistent-wirbelbahn/a.wirbelbahn“ ließ sich nicht lesen. Die Datei "
                          "gibt es nicht.");
    // The folder exists, so reading it has to fail for another reason than the missing file above,
    // and the message has to say which.
    QTest::newRow("--work of a folder")
        << QStringList{"--sheet", "/tmp/wirbelbahn-never-written.pdf", "--work", "/tmp"} << false << 1 << QString()
        << QStringLiteral("Das ist ein Ordner, keine Datei.");
    // A sheet that cannot be made or written ends with status 1; no display is needed.
    QTest::newRow("sheet into a missing folder")
        << QStringList{"--sheet", "/nonexistent-wirbelbahn/Ergebnis.pdf"} << false << 1 << QString()
        << QStringLiteral(
               "Das Ergebnis wurde nicht als „/nonexistent-wirbelbahn/Ergebnis.pdf“ gespeichert.\nDen "
               "Ordner „/nonexistent-wirbelbahn“ gibt es nicht.");
    // Position -200 on the second slider is a disk scale length of 0, which makes the model divide
    // by zero. The command line itself is valid, hence status 1 and not 2.
    QTest::newRow("sheet of a model that faults")
        << QStringList{"--sheet", "/tmp/wirbelbahn-never-written.pdf", "--positions", "143,-200,-380,180"}
        << false << 1 << QString()
        << QStringLiteral("lässt sich das Modell nicht berechnen (Gleitkommadivision durch Null.)");
}

void IdentityTest::commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, withDisplay);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, errors);

    // The child inherits the system environment without the three variables that could lead it to
    // a display, so the rows behave alike on a desktop and on a build machine.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    if (withDisplay) environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(WIRBELBAHN_PROGRAM), arguments);
    // A program that opened its window would stay alive; the limit of 30 s turns that into a
    // failure. The wait also has to come before the reads below, which expect complete output.
    QVERIFY(program.waitForFinished(30000));
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    const QString err = QString::fromUtf8(program.readAllStandardError());
    // After a crash the exit code has no meaning, so the normal end is established first.
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == exitCode,
             qPrintable(QStringLiteral("exit %1: %2").arg(program.exitCode()).arg(err)));
    // match() searches anywhere in the text, so a row that means the whole output has to carry ^
    // and $ itself.
    if (!output.isEmpty()) QVERIFY2(QRegularExpression(output).match(out).hasMatch(), qPrintable(out));
    // Expected errors beginning with ^ are patterns, the others texts the output contains.
    if (!errors.isEmpty())
        QVERIFY2(errors.startsWith(QLatin1Char('^')) ? QRegularExpression(errors).match(err).hasMatch()
                                                     : err.contains(errors),
                 qPrintable(err));
    // A failed run must leave standard output empty, also in the rows that give no pattern for it.
    if (exitCode != 0) QVERIFY2(out.isEmpty(), qPrintable(out));
    // Looked at after every row, though only some name this path: those must fail before they
    // write. A file left there by something else would fail the test too.
    QVERIFY(!QFileInfo::exists(QStringLiteral("/tmp/wirbelbahn-never-written.pdf")));
}

// Supplies main() with an application object, which pixmaps need. The generated source included
// below it is required because a class with Q_OBJECT is declared in this source and not in a
// header.
QTEST_MAIN(IdentityTest)
#include "test_identity.moc"
