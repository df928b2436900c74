// SPDX-License-Identifier: GPL-2.0-or-later
// What the desktop sees of the program: its name, version and desktop file,
// its icon, and its answers to --help and --version.
#include "ui/Unit1.h"
#include "ui/appidentity.h"

#include <QApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QTest>

#include <set>

using namespace wb;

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
    describeApplication();
    QCOMPARE(QCoreApplication::applicationName(), QStringLiteral("Wirbelbahn"));
    QCOMPARE(QGuiApplication::applicationDisplayName(), QStringLiteral("Wirbelbahn"));
    QCOMPARE(QCoreApplication::applicationVersion(), QStringLiteral(WIRBELBAHN_EXPECTED_VERSION));
    QCOMPARE(QGuiApplication::desktopFileName(), QStringLiteral("io.github.wirbelbahn.Wirbelbahn"));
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
    for (int pixels : {16, 20, 48, 256}) {
        const QImage image = icon.pixmap(QSize(pixels, pixels)).toImage();
        QCOMPARE(image.size(), QSize(pixels, pixels));
        QCOMPARE(image.convertToFormat(QImage::Format_ARGB32),
                 applicationIconImage(pixels).convertToFormat(QImage::Format_ARGB32));
    }
}

void IdentityTest::iconImages_data() {
    QTest::addColumn<int>("pixels");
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
    QCOMPARE(qAlpha(icon.pixel(pixels / 2, pixels / 2)), 255);
    // The photograph (many colours, mostly dark sky) and the yellow curve.
    std::set<QRgb> colours;
    int dark = 0, yellow = 0;
    for (int y = 0; y < pixels; ++y)
        for (int x = 0; x < pixels; ++x) {
            const QRgb pixel = icon.pixel(x, y);
            if (qAlpha(pixel) < 255) continue;
            colours.insert(pixel);
            dark += qGray(pixel) < 40;
            yellow += qRed(pixel) > 200 && qGreen(pixel) > 160 && qBlue(pixel) < 140;
        }
    QVERIFY2(colours.size() > static_cast<size_t>(pixels), qPrintable(QString::number(colours.size())));
    QVERIFY2(dark > pixels * pixels / 5, qPrintable(QString::number(dark)));
    QVERIFY2(yellow >= pixels, qPrintable(QString::number(yellow)));
}

void IdentityTest::commandLine_data() {
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<bool>("withDisplay"); // offscreen; without it no display at all
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("output"); // patterns
    QTest::addColumn<QString>("errors");
    QTest::newRow("--version without a display")
        << QStringList{"--version"} << false << 0
        << QStringLiteral("^Wirbelbahn " WIRBELBAHN_EXPECTED_VERSION "\n$") << QString();
    QTest::newRow("-v") << QStringList{"-v"} << false << 0
                        << QStringLiteral("^Wirbelbahn " WIRBELBAHN_EXPECTED_VERSION "\n$") << QString();
    QTest::newRow("--help without a display")
        << QStringList{"--help"} << false << 0
        << QStringLiteral(
               "Usage: .*wirbelbahn \\[options\\] \\[work\\]\n(.|\n)*NGC 3198(.|\n)*--help(.|\n)*--version"
               "(.|\n)*work +A saved work \\(\\.wirbelbahn\\) to open\\.")
        << QString();
    QTest::newRow("unknown option") << QStringList{"--frobnicate"} << true << 1 << QString()
                                    << QStringLiteral("Unknown option 'frobnicate'");
    // One work file opens; a second argument is refused.
    QTest::newRow("two arguments") << QStringList{"a.wirbelbahn", "galaxy.txt"} << true << 1 << QString()
                                   << QStringLiteral("unexpected argument 'galaxy.txt'");
}

void IdentityTest::commandLine() {
    QFETCH(QStringList, arguments);
    QFETCH(bool, withDisplay);
    QFETCH(int, exitCode);
    QFETCH(QString, output);
    QFETCH(QString, errors);

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        environment.remove(QString::fromLatin1(name));
    if (withDisplay) environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess program;
    program.setProcessEnvironment(environment);
    program.start(QStringLiteral(WIRBELBAHN_PROGRAM), arguments);
    QVERIFY(program.waitForFinished(30000));
    const QString out = QString::fromUtf8(program.readAllStandardOutput());
    const QString err = QString::fromUtf8(program.readAllStandardError());
    QCOMPARE(program.exitStatus(), QProcess::NormalExit);
    QVERIFY2(program.exitCode() == exitCode,
             qPrintable(QStringLiteral("exit %1: %2").arg(program.exitCode()).arg(err)));
    if (!output.isEmpty()) QVERIFY2(QRegularExpression(output).match(out).hasMatch(), qPrintable(out));
    if (!errors.isEmpty()) QVERIFY2(err.contains(errors), qPrintable(err));
}

QTEST_MAIN(IdentityTest)
#include "test_identity.moc"
