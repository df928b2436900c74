// SPDX-License-Identifier: GPL-2.0-or-later
// The window on a screen that scales: pictures, chart and curves at the
// device's resolution, in the logical positions of scale 1, and again at the
// resolution of another screen the window moves to. main sets the scale
// factor before QApplication (2 unless QT_SCALE_FACTOR says otherwise) and
// gives the offscreen platform a second screen of 1.5 times that scale.
#include "offscreenscreens.h"
#include "windowfixture.h"

#include "export/diagramexport.h"
#include "screen/formscroller.h"

#include <QApplication>
#include <QCheckBox>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QWindow>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <vector>

using namespace wb;
using namespace wb::testing;

namespace {

constexpr QRgb PanelGrey = qRgb(93, 93, 93);
constexpr QRgb WindowTeal = qRgb(41, 82, 84);
constexpr QRgb White = qRgb(255, 255, 255);
constexpr QRgb DarkGreen = qRgb(0, 128, 0);

// The second screen's own device pixel ratio, before the scale factor.
constexpr qreal SecondScreenScale = 1.5;

qreal expectedRatio() {
    return QByteArray(std::getenv("QT_SCALE_FACTOR")).toDouble();
}

// Device pixels of a line `logical` pixels wide, or the device pixel where a
// logical edge lies: rounded, halves up.
int devicePixels(int logical) {
    return int(std::floor(logical * expectedRatio() + 0.5));
}

// The device pixel at the centre of a logical pixel of the window.
QPoint device(int x, int y, qreal r = expectedRatio()) {
    return QPoint(int(std::floor((x + 0.5) * r)), int(std::floor((y + 0.5) * r)));
}

QRgb at(const QImage& shot, QPoint p) {
    return shot.pixel(p) | 0xff000000u;
}

// How many of the aligned 2 x 2 blocks of device pixels in a logical
// rectangle are not of one colour. A picture drawn at scale 1 and doubled
// has none.
int mixedBlocks(const QImage& shot, const QRect& logical) {
    const qreal r = expectedRatio();
    const QRect area(QPoint(int(std::ceil(logical.left() * r)), int(std::ceil(logical.top() * r))),
                     QPoint(int((logical.right() + 1) * r) - 1, int((logical.bottom() + 1) * r) - 1));
    int mixed = 0;
    for (int y = area.top() & ~1; y + 1 <= area.bottom(); y += 2)
        for (int x = area.left() & ~1; x + 1 <= area.right(); x += 2) {
            const QRgb c = shot.pixel(x, y);
            mixed += shot.pixel(x + 1, y) != c || shot.pixel(x, y + 1) != c || shot.pixel(x + 1, y + 1) != c;
        }
    return mixed;
}

// Length of the run of `colour` in a device column through row y.
int verticalRun(const QImage& shot, int x, int y, QRgb colour) {
    if (at(shot, {x, y}) != colour) return 0;
    int top = y, bottom = y;
    while (top > 0 && at(shot, {x, top - 1}) == colour)
        --top;
    while (bottom + 1 < shot.height() && at(shot, {x, bottom + 1}) == colour)
        ++bottom;
    return bottom - top + 1;
}

} // namespace

class HiDpiTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { prepareApplication(); }
    void screenScales();
    void picturesHaveTheDevicesResolution_data();
    void picturesHaveTheDevicesResolution();
    void controlsKeepTheirLogicalPlaces_data();
    void controlsKeepTheirLogicalPlaces();
    void curvesLieOnTheirLogicalPixels();
    void linesAreEvenlyWide();
    void picturesAreNotDoubled_data();
    void picturesAreNotDoubled();
    void surfaceAndExportShowTheCanvas();
    void picturesFollowTheScreen();
    void zoomedPicturesHaveTheirResolution_data();
    void zoomedPicturesHaveTheirResolution();
    void zoomedCurvesAndLines_data();
    void zoomedCurvesAndLines();
    void zoomedPicturesAreDrawnNotScaled_data();
    void zoomedPicturesAreDrawnNotScaled();
    void mapCrossLeavesNothingBehind_data();
    void mapCrossLeavesNothingBehind();
};

void HiDpiTest::screenScales() {
    Window window;
    QCOMPARE(window->devicePixelRatioF(), expectedRatio());
    QCOMPARE(window.screen().devicePixelRatio(), expectedRatio());
}

void HiDpiTest::picturesHaveTheDevicesResolution_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QSize>("logical");
    for (const char* chart : {"Image1", "Image2", "Image3"})
        QTest::newRow(chart) << QString::fromLatin1(chart) << QSize(770, 520);
    QTest::newRow("photograph") << QStringLiteral("Image4") << QSize(241, 125);
    QTest::newRow("source note") << QStringLiteral("Image6") << QSize(418, 134);
    QTest::newRow("information page") << QStringLiteral("Image7") << QSize(1017, 680);
    QTest::newRow("fitting page") << QStringLiteral("Image8") << QSize(1017, 680);
}

void HiDpiTest::picturesHaveTheDevicesResolution() {
    QFETCH(QString, name);
    QFETCH(QSize, logical);
    Window window;
    const auto* box = window->findChild<PictureBox*>(name);
    QVERIFY(box);
    const QImage& picture = box->picture();
    QCOMPARE(picture.devicePixelRatio(), expectedRatio());
    QCOMPARE(picture.size(), QSize(devicePixels(logical.width()), devicePixels(logical.height())));

    // The composed picture of chart and curves, and the fit panel's.
    const QImage& canvas = window->PaintBox1->canvas().image();
    QCOMPARE(canvas.devicePixelRatio(), expectedRatio());
    QCOMPARE(canvas.size(), QSize(devicePixels(770), devicePixels(520)));
    QVERIFY(window->PaintBox1->canvas().hasChart());
    QCOMPARE(window->PaintBox2->picture().devicePixelRatio(), expectedRatio());
    QCOMPARE(window->PaintBox3->picture().devicePixelRatio(), expectedRatio());
}

void HiDpiTest::controlsKeepTheirLogicalPlaces_data() {
    QTest::addColumn<QString>("name");
    QTest::addColumn<QRect>("geometry");
    QTest::addColumn<QRgb>("inside"); // three pixels in from the top left corner
    QTest::newRow("Panel1") << QStringLiteral("Panel1") << QRect(8, 536, 769, 217) << PanelGrey;
    QTest::newRow("Panel6") << QStringLiteral("Panel6") << QRect(1033, 8, 241, 805) << PanelGrey;
    QTest::newRow("PaintBox1") << QStringLiteral("PaintBox1") << QRect(8, 8, 770, 520) << White;
}

void HiDpiTest::controlsKeepTheirLogicalPlaces() {
    QFETCH(QString, name);
    QFETCH(QRect, geometry);
    QFETCH(QRgb, inside);
    Window window;
    QTest::mouseClick(window->Button3, Qt::LeftButton);
    const auto* control = window->findChild<QWidget*>(name);
    QVERIFY(control);
    QCOMPARE(control->geometry(), geometry);
    const QImage shot = window.screen();
    QCOMPARE(at(shot, device(geometry.left() + 3, geometry.top() + 3)), inside);
    QCOMPARE(at(shot, device(geometry.left() - 2, geometry.top() + 3)), WindowTeal);
    QCOMPARE(at(shot, device(geometry.right() - 3, geometry.bottom() + 2)), WindowTeal);
}

void HiDpiTest::curvesLieOnTheirLogicalPixels() {
    Window window;
    QTest::mouseClick(window->Button3, Qt::LeftButton);
    QImage shot = window.screen();
    // The ISO example at 30 kpc, in surface pixels.
    QCOMPARE(at(shot, device(8 + 525, 8 + 132)), Black);
    QCOMPARE(at(shot, device(8 + 525, 8 + 325)), Red);
    QCOMPARE(at(shot, device(8 + 525, 8 + 171)), Blue);

    // Each curve as wide as its pen in device pixels across its flat
    // stretch; where it steps by one logical row, wider by that row at most.
    const struct {
        QRgb colour;
        int pen, firstRow, lastRow; // logical rows to look in
    } curves[] = {{Black, 2, 100, 160}, {Blue, 1, 150, 240}, {Red, 1, 280, 360}};
    for (const auto& curve : curves) {
        int thinnest = INT_MAX, thickest = 0;
        for (int column = devicePixels(8 + 560); column < devicePixels(8 + 740); ++column) {
            int row = devicePixels(8 + curve.firstRow);
            while (row < devicePixels(8 + curve.lastRow) && at(shot, {column, row}) != curve.colour)
                ++row;
            const int run = verticalRun(shot, column, row, curve.colour);
            thinnest = std::min(thinnest, run);
            thickest = std::max(thickest, run);
        }
        QCOMPARE(thinnest, devicePixels(curve.pen));
        const int step = int(std::ceil(expectedRatio())); // device rows of one logical row at most
        QVERIFY2(thickest <= devicePixels(curve.pen) + step, qPrintable(QString::number(thickest)));
    }

    // The dashed MOND curve goes through the same picture.
    window->CheckBox2->click();
    shot = window.screen();
    QCOMPARE(at(shot, device(8 + 525, 8 + 110)), DarkGreen);
}

void HiDpiTest::linesAreEvenlyWide() {
    Window window;
    QTest::mouseClick(window->Button3, Qt::LeftButton);
    const QImage shot = window.screen();
    const int thin = devicePixels(1);
    // The chart's frame: its top row 12, its left column 40 (surface pixels).
    for (const int x : {100, 300, 500, 700}) {
        const QPoint p = device(8 + x, 8 + 12);
        QCOMPARE(verticalRun(shot, p.x(), p.y(), Black), thin);
    }
    const auto horizontalRun = [&](QPoint p, QRgb colour, int direction) {
        int length = 0;
        while (at(shot, {p.x() + direction * length, p.y()}) == colour)
            ++length;
        return length;
    };
    for (const int y : {30, 60, 90}) {
        const QPoint p(devicePixels(8 + 40), device(0, 8 + y).y());
        QCOMPARE(at(shot, {p.x() - 1, p.y()}), White);
        QCOMPARE(horizontalRun(p, Black, 1), thin);
    }

    // The disk's bar: its outline on three sides.
    const QRect bar(window->Shape2->mapTo(window.form.get(), QPoint(0, 0)), window->Shape2->size());
    const int middle = device(0, bar.top() + 10).y();
    QCOMPARE(horizontalRun({devicePixels(bar.left()), middle}, Black, 1), thin);
    QCOMPARE(horizontalRun({devicePixels(bar.right() + 1) - 1, middle}, Black, -1), thin);
    const int column = device(bar.left() + 40, 0).x();
    QCOMPARE(verticalRun(shot, column, devicePixels(bar.top()), Black), thin);

    // The lowered bevel of the slider panel, shadow at the top and left.
    const QRgb shadow = qRgb(160, 160, 160);
    QCOMPARE(verticalRun(shot, device(8 + 300, 0).x(), devicePixels(536), shadow), thin);
    QCOMPARE(horizontalRun({devicePixels(8), device(0, 536 + 100).y()}, shadow, 1), thin);
}

void HiDpiTest::picturesAreNotDoubled_data() {
    QTest::addColumn<QString>("page"); // what is shown: the diagram or an information page
    QTest::addColumn<QRect>("area");   // logical pixels of the window
    QTest::addColumn<int>("atLeast");  // mixed 2 x 2 blocks
    QTest::newRow("source note") << QString() << QRect(344 + 10, 229 + 9, 398, 110) << 2000;
    QTest::newRow("photograph") << QString() << QRect(785 + 40, 9 + 20, 160, 85) << 2000;
    QTest::newRow("legend") << QStringLiteral("ISO") << QRect(8 + 638, 8 + 24, 110, 50) << 300;
    QTest::newRow("value labels") << QStringLiteral("ISO") << QRect(8 + 5, 8 + 100, 30, 300) << 300;
    QTest::newRow("curves") << QStringLiteral("ISO") << QRect(8 + 530, 8 + 100, 220, 80) << 20;
    QTest::newRow("information page") << QStringLiteral("INFO") << QRect(8 + 24, 32 + 40, 380, 300) << 5000;
    QTest::newRow("fitting page") << QStringLiteral("INFO 2") << QRect(8 + 24, 32 + 40, 380, 300) << 5000;
}

void HiDpiTest::picturesAreNotDoubled() {
    QFETCH(QString, page);
    QFETCH(QRect, area);
    QFETCH(int, atLeast);
    if (expectedRatio() != 2) QSKIP("2 x 2 blocks are the logical pixels at ratio 2 only");
    Window window;
    if (page == QLatin1String("ISO")) QTest::mouseClick(window->Button3, Qt::LeftButton);
    if (page.startsWith(QLatin1String("INFO"))) QTest::mouseClick(window->Button5, Qt::LeftButton);
    if (page == QLatin1String("INFO 2")) QTest::mouseClick(window->Button10, Qt::LeftButton);
    const int mixed = mixedBlocks(window.screen(), area);
    QVERIFY2(mixed >= atLeast, qPrintable(QString::number(mixed)));
}

void HiDpiTest::surfaceAndExportShowTheCanvas() {
    Window window;
    QTest::mouseClick(window->Button3, Qt::LeftButton);
    const QImage canvas = window->PaintBox1->canvas().image().convertToFormat(QImage::Format_RGB32);
    const QImage shown = window.screen().copy(QRect(QPoint(devicePixels(8), devicePixels(8)), canvas.size()));
    QCOMPARE(shown.convertToFormat(QImage::Format_RGB32), canvas);
    const QImage exported = window->diagramExport().picture().toImage();
    QCOMPARE(exported.devicePixelRatio(), expectedRatio());
    QCOMPARE(exported.convertToFormat(QImage::Format_RGB32), canvas);
}

void HiDpiTest::picturesFollowTheScreen() {
    Window window;
    QTest::mouseClick(window->Button3, Qt::LeftButton);
    const QImage curves = window->PaintBox1->canvas().image().copy();
    QScreen* const first = window->screen();
    QScreen* const second = QGuiApplication::screens().value(1);
    QVERIFY(second);
    const qreal moved = second->devicePixelRatio();
    QCOMPARE(moved, expectedRatio() * SecondScreenScale);

    const auto moveTo = [&](QScreen* screen) {
        window->windowHandle()->setScreen(screen);
        window->move(screen->geometry().topLeft() + QPoint(10, 10));
    };
    moveTo(second);
    QTRY_COMPARE(window->devicePixelRatioF(), moved);
    for (const PictureBox* box : window->findChildren<PictureBox*>())
        QCOMPARE(box->picture().devicePixelRatio(), moved);
    const PlotCanvas& canvas = window->PaintBox1->canvas();
    QCOMPARE(canvas.devicePixelRatio(), moved);
    QVERIFY(canvas.hasChart());
    const QImage shot = window.screen();
    QCOMPARE(at(shot, device(8 + 525, 8 + 132, moved)), Black);
    QCOMPARE(at(shot, device(8 + 525, 8 + 325, moved)), Red);
    QCOMPARE(at(shot, device(8 + 700, 8 + 5, moved)), White); // the chart beneath

    // Back on the first screen: the same picture as before the move.
    moveTo(first);
    QTRY_COMPARE(window->devicePixelRatioF(), expectedRatio());
    window.screen(); // paints what is stale
    QCOMPARE(canvas.image(), curves);
}

namespace {

// The window's content zoomed by a factor, all of it in view.
struct ZoomedWindow : Window {
    qreal factor;
    explicit ZoomedWindow(qreal zoom) : factor(zoom) {
        form->scroller().setZoom(zoom);
        form->resize(int(std::floor(1282 * zoom + 0.5)), int(std::floor(761 * zoom + 0.5)));
        QApplication::processEvents();
    }
    // Device pixels per design pixel.
    qreal scale() const { return expectedRatio() * factor; }
    // The device pixel of the window where a design pixel of the plot
    // surface begins.
    QPoint surface(qreal x, qreal y) const {
        const QPoint origin = form->PaintBox1->mapTo(form.get(), QPoint(0, 0));
        return {int(std::floor(origin.x() * expectedRatio() + 0.5)) + int(std::floor(x * scale() + 0.5)),
                int(std::floor(origin.y() * expectedRatio() + 0.5)) + int(std::floor(y * scale() + 0.5))};
    }
};

int zoomedDevicePixels(int logical, qreal scale) {
    return int(std::floor(logical * scale + 0.5));
}

// Whether the colour is at the device pixel or a neighbour of it.
bool near(const QImage& shot, QPoint p, QRgb colour) {
    for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx)
            if (at(shot, p + QPoint(dx, dy)) == colour) return true;
    return false;
}

void addZoomFactors() {
    QTest::addColumn<qreal>("factor");
    for (const qreal factor : {0.75, 1.5, 2.0})
        QTest::addRow("zoom %g", factor) << factor;
}

} // namespace

void HiDpiTest::zoomedPicturesHaveTheirResolution_data() {
    addZoomFactors();
}

void HiDpiTest::zoomedPicturesHaveTheirResolution() {
    QFETCH(qreal, factor);
    ZoomedWindow window(factor);
    const qreal scale = window.scale();
    const struct {
        const char* name;
        QSize design;
    } pictures[] = {{"Image1", {770, 520}}, {"Image3", {770, 520}},  {"Image4", {241, 125}},
                    {"Image6", {418, 134}}, {"Image7", {1017, 680}}, {"Image8", {1017, 680}}};
    for (const auto& p : pictures) {
        const auto* box = window->findChild<PictureBox*>(QString::fromLatin1(p.name));
        QVERIFY(box);
        QCOMPARE(box->picture().devicePixelRatio(), scale);
        QCOMPARE(box->picture().size(), QSize(zoomedDevicePixels(p.design.width(), scale),
                                              zoomedDevicePixels(p.design.height(), scale)));
    }
    const PlotCanvas& canvas = window->PaintBox1->canvas();
    QCOMPARE(canvas.devicePixelRatio(), scale);
    QCOMPARE(canvas.image().size(), QSize(zoomedDevicePixels(770, scale), zoomedDevicePixels(520, scale)));
    QVERIFY(canvas.hasChart());
    QCOMPARE(window->PaintBox2->picture().devicePixelRatio(), scale);
    QCOMPARE(window->PaintBox3->picture().devicePixelRatio(), scale);
    // Back at 100 %, the screen's own resolution again.
    window->scroller().setZoom(1);
    QCOMPARE(window->Image1->picture().devicePixelRatio(), expectedRatio());
    QCOMPARE(canvas.devicePixelRatio(), expectedRatio());
}

void HiDpiTest::zoomedCurvesAndLines_data() {
    addZoomFactors();
}

void HiDpiTest::zoomedCurvesAndLines() {
    QFETCH(qreal, factor);
    ZoomedWindow window(factor);
    // A measured velocity on the start screen, the chart's at its design place.
    QVERIFY(near(window.screen(), window.surface(192, 114), qRgb(0, 0, 132)));
    QTest::mouseClick(window->Button3, Qt::LeftButton); // "Beispiel: ISO"
    const QImage shot = window.screen();
    // The ISO example at 30 kpc, through the device pixels of the design's points.
    QVERIFY(near(shot, window.surface(525, 132), Black));
    QVERIFY(near(shot, window.surface(525, 325), Red));
    QVERIFY(near(shot, window.surface(525, 171), Blue));

    // One design pixel is round(factor x ratio) device pixels, wherever it lies:
    // the chart's frame at its top row, the total curve's pen of two.
    const int thin = std::max(1, int(std::floor(window.scale() + 0.5)));
    // Where a widget's edge falls between device pixels, the window system
    // rounds it: the run is looked for a pixel either side.
    const auto runNear = [&](QPoint p, QRgb colour) {
        for (const int dy : {0, -1, 1})
            if (const int run = verticalRun(shot, p.x(), p.y() + dy, colour)) return run;
        return 0;
    };
    for (const int x : {100, 300, 500, 700})
        QCOMPARE(runNear(window.surface(x + 0.5, 12), Black), thin);
    int thinnest = INT_MAX;
    for (int x = 600; x < 740; x += 3) {
        const QPoint p = window.surface(x + 0.5, 100);
        int row = p.y();
        while (row < window.surface(0, 160).y() && at(shot, {p.x(), row}) != Black)
            ++row;
        thinnest = std::min(thinnest, verticalRun(shot, p.x(), row, Black));
    }
    QCOMPARE(thinnest, std::max(1, int(std::floor(2 * window.scale() + 0.5))));

    // The slider panel's lowered bevel, shadow at the top.
    const QPoint panel = window->Panel1->mapTo(window.form.get(), QPoint(0, 0));
    const int column = int(std::floor((panel.x() + 100.5) * expectedRatio()));
    QCOMPARE(runNear({column, int(std::floor(panel.y() * expectedRatio() + 0.5))}, qRgb(160, 160, 160)),
             thin);
}

void HiDpiTest::zoomedPicturesAreDrawnNotScaled_data() {
    QTest::addColumn<qreal>("factor");
    QTest::addColumn<QString>("page");
    QTest::addColumn<QRect>("area");  // design pixels of the plot surface
    QTest::addColumn<int>("atLeast"); // blocks of one design pixel that are not of one colour
    for (const qreal factor : {1.5, 2.0}) {
        QTest::addRow("legend at %g", factor) << factor << "ISO" << QRect(638, 24, 110, 50) << 300;
        QTest::addRow("value labels at %g", factor) << factor << "ISO" << QRect(5, 100, 30, 300) << 300;
        QTest::addRow("source note at %g", factor) << factor << "" << QRect(346, 230, 390, 110) << 2000;
    }
}

void HiDpiTest::zoomedPicturesAreDrawnNotScaled() {
    QFETCH(qreal, factor);
    QFETCH(QString, page);
    QFETCH(QRect, area);
    QFETCH(int, atLeast);
    ZoomedWindow window(factor);
    const qreal scale = window.scale();
    const int block = int(scale);
    if (block != scale)
        QSKIP("whole blocks of device pixels only where a design pixel is a whole number of them");
    if (page == QLatin1String("ISO")) QTest::mouseClick(window->Button3, Qt::LeftButton);
    const QImage shot = window.screen();
    // A picture drawn at 100 % and scaled up would fill every design pixel
    // with one colour.
    int mixed = 0;
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x) {
            const QPoint corner = window.surface(x, y);
            const QRgb first = shot.pixel(corner);
            bool one = true;
            for (int dy = 0; dy < block && one; ++dy)
                for (int dx = 0; dx < block && one; ++dx)
                    one = shot.pixel(corner + QPoint(dx, dy)) == first;
            mixed += !one;
        }
    QVERIFY2(mixed >= atLeast, qPrintable(QString::number(mixed)));
}

void HiDpiTest::mapCrossLeavesNothingBehind_data() {
    QTest::addColumn<qreal>("factor");
    for (const qreal factor : {0.75, 1.1})
        QTest::addRow("zoom %g", factor) << factor;
}

// The map repaints only around the cross when it moves; where design pixels
// fall between device pixels, that must still take in all of the old cross.
void HiDpiTest::mapCrossLeavesNothingBehind() {
    QFETCH(qreal, factor);
    ZoomedWindow window(factor);
    QTest::mouseClick(window->Button3, Qt::LeftButton);
    window.settleMap();
    // What the screen shows of the window, as painted so far, in device pixels
    // (a grab of the window alone would be cut to its logical size).
    const auto backingStore = [&] {
        for (int i = 0; i < 5; ++i)
            QCoreApplication::processEvents();
        const QImage shown = window->screen()->grabWindow(0).toImage();
        const qreal r = shown.devicePixelRatio();
        const QRect g = window->geometry();
        return shown.copy(QRect(QPoint(qRound(g.x() * r), qRound(g.y() * r)), g.size() * r));
    };
    backingStore();
    // The cross moves by one to a few cells at a time, across and up.
    for (const auto& [disk, halo] :
         {std::pair{144, -370}, std::pair{146, -330}, std::pair{149, -300}, std::pair{150, -240},
          std::pair{147, -260}, std::pair{145, -380}, std::pair{142, -420}, std::pair{139, -470},
          std::pair{137, -520}, std::pair{140, -500}, std::pair{143, -380}}) {
        window->ScrollBar1->setValue(disk);
        window->ScrollBar3->setValue(halo);
        backingStore();
    }
    QVERIFY(window.faults.isEmpty());
    const QImage afterMoves = backingStore();
    window->PaintBox3->update();
    QCOMPARE(afterMoves, backingStore());
}

int main(int argc, char* argv[]) {
    if (qEnvironmentVariableIsEmpty("QT_SCALE_FACTOR")) qputenv("QT_SCALE_FACTOR", "2");
    // Two screens side by side, the second of a higher scale.
    return execOnScreens<HiDpiTest>(QStringLiteral(R"({"screens": [
        {"name": "first", "x": 0, "y": 0, "width": 3000, "height": 2400, "dpr": 1},
        {"name": "second", "x": 3000, "y": 0, "width": 3000, "height": 2400, "dpr": %1}]})")
                                        .arg(SecondScreenScale)
                                        .toUtf8(),
                                    argc, argv);
}

#include "test_hidpi.moc"
