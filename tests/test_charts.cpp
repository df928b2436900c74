// SPDX-License-Identifier: GPL-2.0-or-later
// The fixed pictures: frame, axes, grid, data points, legends and sizes,
// checked pixel by pixel against coordinates worked out by hand from the
// plotter's mapping (x = 41 + round(r * 1000 / 62) for r in kpc,
// y = 487 - round(q * scale), halves to even).
#include "pictures/chartpictures.h"
#include "pictures/resources.h"

#include <QGuiApplication>
#include <QSet>
#include <QTest>

using wb::charts::ChartMapping;

namespace {

// Most checks compare these colours for equality, so a line or marker blended into its background
// would fail them.
const QRgb White = qRgb(255, 255, 255);
const QRgb PlotGrey = qRgb(214, 214, 214);
const QRgb Black = qRgb(0, 0, 0);
const QRgb MarkerBlue = qRgb(0, 0, 132);
// The mass chart's lines at multiples of five units have the first grey, the lines between them
// the second.
const QRgb LabelledGrid = qRgb(131, 131, 131);
const QRgb PlainGrid = qRgb(181, 181, 181);

// The measured velocities and where their marker and error bar belong.
struct Point {
    // `top` and `bottom` are the velocities at the ends of the error bar, not distances from
    // `velocity`.
    long double radius, velocity, top, bottom; // kpc, km/s
    // Rows count downwards, so yTop is smaller than y and yBottom larger.
    int x, y, yTop, yBottom;                   // computed by hand
};
// The first row as an example, with 2.375 pixels per km/s: 0.69 * 1000 / 62 = 11.1 gives x = 41 +
// 11 = 52; 54.9 * 2.375 = 130.4 gives y = 487 - 130 = 357; the bar's ends, 149.4 and 111.2, give
// 338 and 376.
const Point Points[] = {
    {0.69L, 54.9L, 62.9L, 46.8L, 52, 357, 338, 376},
    {1.31L, 92.0L, 100.0L, 84.0L, 62, 269, 249, 287},
    {2.00L, 110.1L, 116.0L, 103.8L, 73, 226, 211, 240},
    {2.69L, 123.2L, 127.8L, 118.1L, 84, 194, 183, 207},
    {3.38L, 134.2L, 138.0L, 130.0L, 96, 168, 159, 178},
    {4.01L, 142.2L, 146.0L, 138.0L, 106, 149, 140, 159},
    {4.69L, 145.1L, 148.1L, 142.2L, 117, 142, 135, 149},
    {5.38L, 146.8L, 149.8L, 143.9L, 128, 138, 131, 145},
    {6.01L, 148.1L, 151.1L, 145.1L, 138, 135, 128, 142},
    {6.70L, 151.9L, 154.0L, 149.8L, 149, 126, 121, 131},
    {7.39L, 154.9L, 157.0L, 153.2L, 160, 119, 114, 123},
    {8.01L, 156.1L, 157.8L, 154.0L, 170, 116, 112, 121},
    {9.39L, 157.0L, 159.1L, 154.9L, 192, 114, 109, 119},
    {10.70L, 153.2L, 154.9L, 151.1L, 214, 123, 119, 128},
    {12.08L, 153.2L, 154.9L, 151.1L, 236, 123, 119, 128},
    {13.39L, 154.0L, 156.1L, 151.9L, 257, 121, 116, 126},
    {14.77L, 153.2L, 154.9L, 151.1L, 279, 123, 119, 128},
    {16.08L, 149.8L, 151.9L, 148.1L, 300, 131, 126, 135},
    {17.40L, 148.9L, 151.1L, 146.8L, 322, 133, 128, 138},
    {18.78L, 148.1L, 149.8L, 146.0L, 344, 135, 131, 140},
    {20.09L, 146.0L, 148.1L, 143.9L, 365, 140, 135, 145},
    {21.47L, 146.8L, 148.9L, 145.1L, 387, 138, 133, 142},
    {22.78L, 148.1L, 149.8L, 146.0L, 408, 135, 131, 140},
    {24.10L, 148.1L, 149.8L, 146.0L, 430, 135, 131, 140},
    {25.47L, 148.9L, 151.1L, 146.8L, 452, 133, 128, 138},
    {26.79L, 149.8L, 151.9L, 148.1L, 473, 131, 126, 135},
    {28.16L, 149.8L, 153.2L, 146.8L, 495, 131, 123, 138},
    {29.48L, 148.9L, 151.9L, 146.0L, 516, 133, 126, 140},
};

} // namespace

// Lets a test table carry a Point in a column. The macro specialises a Qt template and must stand
// at global scope, so the unnamed namespace is closed before it and opened again after it.
Q_DECLARE_METATYPE(Point)

namespace {

// pixel() returns 32-bit ARGB whatever the image's format, so the result can be compared with the
// constants above.
QRgb rgb(const QImage& image, int x, int y) {
    return image.pixel(x, y);
}

// All three channels must be below 100. Black text counts; the greys of background and grid don't,
// nor does MarkerBlue, whose blue is 132.
bool isDark(QRgb c) {
    return qRed(c) < 100 && qGreen(c) < 100 && qBlue(c) < 100;
}

} // namespace

// Qt Test runs each private slot as a test, once for every row that the slot of the same name
// ending in _data puts into its table. The pictures are made once in initTestCase() and only read
// afterwards, so the tests don't depend on their order.
class TestCharts : public QObject {
    Q_OBJECT

    QHash<QString, QImage> pictures;
    // An unknown name gives a null image, whose size is 0 x 0.
    QImage chart(const QString& name) const { return pictures.value(name); }

private slots:
    void initTestCase() {
        // Comes before the calls that make the pictures, so that the resources are there when they
        // are needed.
        wb::loadPictureResources();
        using namespace wb::charts;
        pictures = {{"velocity", velocityChart()}, {"density", densityChart()}, {"mass", massChart()},
                    {"note", sourceNote()},        {"photo", galaxyPhoto()},    {"info", informationPage()}};
    }

    // The other tests read pixels at fixed coordinates, which mean something only while these
    // sizes hold.
    void sizes_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QSize>("size");
        QTest::newRow("velocity") << "velocity" << QSize(770, 520);
        QTest::newRow("density") << "density" << QSize(770, 520);
        QTest::newRow("mass") << "mass" << QSize(770, 520);
        QTest::newRow("note") << "note" << QSize(418, 134);
        QTest::newRow("photo") << "photo" << QSize(241, 125);
        QTest::newRow("info") << "info" << QSize(1017, 680);
    }
    void sizes() {
        QFETCH(QString, name);
        QFETCH(QSize, size);
        QCOMPARE(chart(name).size(), size);
    }

    // Each row holds for all three charts.
    void frame_data() {
        QTest::addColumn<QPoint>("at");
        QTest::addColumn<QRgb>("colour");
        // The plot area covers columns 41 to 758 and rows 13 to 485, with a frame one pixel wide
        // around it. Points on the frame and next to it on both sides pin down its place and its
        // width.
        QTest::newRow("plot area top left") << QPoint(41, 13) << PlotGrey;
        QTest::newRow("plot area top right") << QPoint(758, 13) << PlotGrey;
        QTest::newRow("plot area bottom left") << QPoint(41, 485) << PlotGrey;
        QTest::newRow("plot area bottom right") << QPoint(758, 485) << PlotGrey;
        QTest::newRow("frame top left") << QPoint(40, 12) << Black;
        QTest::newRow("value axis") << QPoint(40, 300) << Black;
        QTest::newRow("frame bottom left") << QPoint(40, 486) << Black;
        QTest::newRow("frame top") << QPoint(400, 12) << Black;
        QTest::newRow("radius axis") << QPoint(400, 486) << Black;
        QTest::newRow("frame right") << QPoint(759, 300) << Black;
        QTest::newRow("frame bottom right") << QPoint(759, 486) << Black;
        QTest::newRow("left of the axis") << QPoint(39, 300) << White;
        QTest::newRow("above the frame") << QPoint(400, 11) << White;
        // The origin of the mapping is (41, 487), one pixel right of and one below the corner of
        // the axes at (40, 486). The ticks at zero start there, so this pixel between them stays
        // white.
        QTest::newRow("below the corner") << QPoint(40, 487) << White;
        QTest::newRow("below the radius axis") << QPoint(400, 487) << White;
        QTest::newRow("right of the frame") << QPoint(760, 300) << White;
    }
    void frame() {
        QFETCH(QPoint, at);
        QFETCH(QRgb, colour);
        // QColor makes a failure print a colour instead of a bare number. It also ignores alpha,
        // which the direct comparisons of QRgb values include.
        for (const char* name : {"velocity", "density", "mass"})
            QCOMPARE(QColor(rgb(chart(name), at.x(), at.y())), QColor(colour));
    }

    // Every 5 kpc up to 40; the axis ends at 44.5 kpc, so 45 has no tick.
    void radiusTicks_data() {
        QTest::addColumn<int>("kpc");
        QTest::addColumn<int>("x");
        QTest::addColumn<bool>("present");
        // For example 5 kpc: 5000 / 62 = 80.6, rounded to 81, gives 122. The axis end at 44.5 kpc
        // gives 41 + 718 = 759, the right side of the frame.
        const int xs[] = {41, 122, 202, 283, 364, 444, 525, 606, 686};
        for (int i = 0; i < 9; ++i)
            QTest::addRow("%d kpc", 5 * i) << 5 * i << xs[i] << true;
        // 45 kpc would fall on column 767, beyond the frame but still inside the picture 770
        // pixels wide, so the pixels can be read.
        QTest::newRow("45 kpc") << 45 << 767 << false;
    }
    void radiusTicks() {
        QFETCH(int, kpc);
        QFETCH(int, x);
        QFETCH(bool, present);
        // The row without a tick is judged by the picture alone.
        if (present) QCOMPARE(ChartMapping::x(kpc), x);
        for (const char* name : {"velocity", "density", "mass"}) {
            const QImage image = chart(name);
            // A tick is four pixels long, rows 487 to 490. The white pixels below it and on both
            // sides show that it is no longer and only one pixel wide.
            for (int y = 487; y <= 490; ++y)
                QCOMPARE(rgb(image, x, y) == Black, present);
            QCOMPARE(rgb(image, x, 491), White);
            QCOMPARE(rgb(image, x - 1, 489), White);
            QCOMPARE(rgb(image, x + 1, 489), White);
        }
    }

    void valueTicks_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("y");
        QTest::addColumn<bool>("present");
        // v km/s at 487 - round(v * 2.375): 100 km/s is the half 237.5, rounded to 238.
        for (int y : {487, 368, 249, 131, 12})
            QTest::addRow("velocity %d", y) << "velocity" << y << true;
        // density d at 487 - round(d * 440)
        for (int y : {487, 267, 47})
            QTest::addRow("density %d", y) << "density" << y << true;
        // The mass chart labels its values without ticks.
        for (int y : {397, 308})
            QTest::addRow("mass %d", y) << "mass" << y << false;
    }
    void valueTicks() {
        QFETCH(QString, name);
        QFETCH(int, y);
        QFETCH(bool, present);
        const QImage image = chart(name);
        // Ticks fill the four columns left of the value axis at column 40. The rows above and
        // below must be white with or without a tick, so a tick one row off fails too.
        for (int x = 36; x <= 39; ++x) {
            QCOMPARE(rgb(image, x, y) == Black, present);
            QCOMPARE(rgb(image, x, y - 1), White);
            QCOMPARE(rgb(image, x, y + 1), White);
        }
        QCOMPARE(rgb(image, 35, y), White);
    }

    // Whole units of 10^10 solar masses at 487 - round(u * 17.9); 5, 15 and
    // 25 are the halves 89.5, 268.5 and 447.5.
    void massGrid_data() {
        QTest::addColumn<int>("y");
        QTest::addColumn<QRgb>("colour");
        QTest::addColumn<int>("left");
        // Halves go to the even number: 89.5 to 90, 268.5 to 268 and 447.5 to 448, which gives
        // rows 397, 219 and 39. Rounding halves up would move the line of 15 units to row 218.
        const int ys[] = {469, 451, 433, 415, 397, 380, 362, 344, 326, 308, 290, 272, 254,
                          236, 219, 201, 183, 165, 147, 129, 111, 93,  75,  57,  39,  22};
        // Unit 26 is the last to fit: 27 * 17.9 = 483.3 would give row 4, above the frame. From
        // unit 23, on row 75, the lines start at column 197 to leave room for the legend; unit 22,
        // on row 93, passes just below it and keeps the full width.
        for (int unit = 1; unit <= 26; ++unit)
            QTest::addRow("%d", unit)
                << ys[unit - 1] << (unit % 5 == 0 ? LabelledGrid : PlainGrid) << (unit >= 23 ? 197 : 41);
    }
    void massGrid() {
        QFETCH(int, y);
        QFETCH(QRgb, colour);
        QFETCH(int, left);
        const QImage image = chart("mass");
        QCOMPARE(QColor(rgb(image, left, y)), QColor(colour));
        QCOMPARE(QColor(rgb(image, 500, y)), QColor(colour));
        QCOMPARE(QColor(rgb(image, 758, y)), QColor(colour));
        // Left of a full line lies the value axis, left of a shortened one the bare plot area.
        QCOMPARE(QColor(rgb(image, left - 1, y)), QColor(left == 41 ? Black : PlotGrey));
        QCOMPARE(QColor(rgb(image, 500, y - 1)), QColor(PlotGrey));
        QCOMPARE(QColor(rgb(image, 500, y + 1)), QColor(PlotGrey));
    }
    // massGrid() finds a line on each of 26 rows; exactly 26 rows that differ from the background
    // in this column leave no room for another.
    void massGridHasNoOtherLines() {
        const QImage image = chart("mass");
        int lines = 0;
        for (int y = 13; y <= 485; ++y)
            lines += rgb(image, 500, y) != PlotGrey;
        QCOMPARE(lines, 26);
    }

    void measurements_data() {
        QTest::addColumn<Point>("point");
        int n = 0;
        // Rows are named by their number from 1, in the order of the table.
        for (const Point& point : Points)
            QTest::addRow("%d", ++n) << point;
    }
    void measurements() {
        QFETCH(Point, point);
        // The mapping is checked before the picture, so a failure here points to the calculation
        // and one further down to the drawing.
        QCOMPARE(ChartMapping::x(point.radius), point.x);
        QCOMPARE(ChartMapping::velocityY(point.velocity), point.y);
        QCOMPARE(ChartMapping::velocityY(point.top), point.yTop);
        QCOMPARE(ChartMapping::velocityY(point.bottom), point.yBottom);

        const QImage image = chart("velocity");
        const int x = point.x, y = point.y;
        // Diamond: rows of 1, 3, 5, 7, 5, 3, 1 pixels.
        for (int dy = -3; dy <= 3; ++dy) {
            // Half the width without the middle pixel: 0 in the rows 3 above and below the centre,
            // 3 in the centre row, which is 7 pixels wide.
            const int half = 3 - std::abs(dy);
            QCOMPARE(QColor(rgb(image, x - half, y + dy)), QColor(MarkerBlue));
            QCOMPARE(QColor(rgb(image, x + half, y + dy)), QColor(MarkerBlue));
            QVERIFY(rgb(image, x + half + 1, y + dy) != MarkerBlue);
        }
        // Error bar with 7-pixel caps, under the diamond.
        for (int row : {point.yTop, point.yBottom}) {
            // The cap reaches 3 pixels to either side of the bar; the fourth must already be
            // background.
            QCOMPARE(QColor(rgb(image, x - 3, row)), QColor(Black));
            QCOMPARE(QColor(rgb(image, x + 3, row)), QColor(Black));
            QCOMPARE(QColor(rgb(image, x - 4, row)), QColor(PlotGrey));
            QCOMPARE(QColor(rgb(image, x + 4, row)), QColor(PlotGrey));
        }
        // The bar ends at its caps and doesn't stick out beyond them.
        QCOMPARE(QColor(rgb(image, x, point.yTop - 1)), QColor(PlotGrey));
        QCOMPARE(QColor(rgb(image, x, point.yBottom + 1)), QColor(PlotGrey));
        // The bar must run unbroken from cap to cap, blue where the diamond covers it. For the
        // first point that is rows 338 to 376, with the diamond on 354 to 360.
        for (int row = point.yTop; row <= point.yBottom; ++row)
            QVERIFY(rgb(image, x, row) == Black || rgb(image, x, row) == MarkerBlue);
    }

    // Ink near a legend lies within its box: for the velocity chart the
    // cover panel that hides it at start.
    void legends_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("around");
        QTest::addColumn<QRect>("box");
        // These rectangles are given by two corners, both included. `around` stays inside the
        // frame, whose black would otherwise count as ink outside the box.
        QTest::newRow("velocity") << "velocity" << QRect(QPoint(450, 13), QPoint(758, 120))
                                  << QRect(QPoint(584, 16), QPoint(752, 104));
        QTest::newRow("density") << "density" << QRect(QPoint(450, 13), QPoint(758, 120))
                                 << QRect(QPoint(584, 16), QPoint(752, 104));
        // The area ends at column 196 and row 92, just short of the shortened grid lines from
        // column 197 and of the full line on row 93, so no grid line is taken for ink.
        QTest::newRow("mass") << "mass" << QRect(QPoint(41, 13), QPoint(196, 92))
                              << QRect(QPoint(55, 20), QPoint(180, 80));
    }
    void legends() {
        QFETCH(QString, name);
        QFETCH(QRect, around);
        QFETCH(QRect, box);
        const QImage image = chart(name);
        int dark = 0;
        for (int y = around.top(); y <= around.bottom(); ++y)
            for (int x = around.left(); x <= around.right(); ++x) {
                // Any colour but the background counts as ink, even the pale edge of a letter; the
                // first pixel outside the box ends the test and is named in its message.
                if (rgb(image, x, y) == PlotGrey) continue;
                QVERIFY2(box.contains(x, y), qPrintable(QStringLiteral("ink at %1, %2").arg(x).arg(y)));
                dark += isDark(rgb(image, x, y));
            }
        // Without a legend no pixel would break the rule above, so enough dark ones are required
        // as well.
        QVERIFY(dark > 100);
    }

    void photoShowsTheGalaxy() {
        const QImage photo = chart("photo");
        // Many different colours tell a photograph from an empty or evenly filled picture.
        QSet<QRgb> colours;
        int brightest = 0;
        for (int y = 0; y < photo.height(); ++y)
            for (int x = 0; x < photo.width(); ++x) {
                colours.insert(rgb(photo, x, y));
                // A square of 21 x 21 pixels around (120, 62), the middle of the 241 x 125
                // picture.
                if (std::abs(x - 120) <= 10 && std::abs(y - 62) <= 10)
                    brightest = std::max(brightest, qGray(photo.pixel(x, y)));
            }
        QVERIFY(colours.size() > 1000);
        QVERIFY(brightest > 150); // the core lies at the centre
    }

    void textPictures_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QRect>("area");
        // These rectangles are given as x, y, width and height. The last column and row are one
        // less than the sum, here 417 and 133, so the loops with <= stay inside the picture.
        QTest::newRow("note") << "note" << QRect(0, 0, 418, 134);
        QTest::newRow("info heading") << "info" << QRect(300, 0, 417, 60);
        QTest::newRow("info left column") << "info" << QRect(20, 60, 470, 600);
        QTest::newRow("info right column") << "info" << QRect(528, 60, 470, 600);
    }
    void textPictures() {
        QFETCH(QString, name);
        QFETCH(QRect, area);
        const QImage image = chart(name);
        // Two opposite corners must be blank paper.
        QCOMPARE(rgb(image, 0, 0), White);
        QCOMPARE(rgb(image, image.width() - 1, image.height() - 1), White);
        int dark = 0;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                dark += isDark(rgb(image, x, y));
        // Each area needs its own text, so a missing heading or column fails even when the rest of
        // the page is there.
        QVERIFY2(dark > 300, qPrintable(QString::number(dark)));
    }

    // Both information pages end above the picture's bottom edge: text that
    // ran over it would be cut off.
    void informationPagesFitWhole_data() {
        // The table holds the pages themselves, because the fitting page and the one at ratio 2
        // are not among the shared pictures.
        QTest::addColumn<QImage>("page");
        QTest::newRow("physics") << wb::charts::informationPage();
        QTest::newRow("fit") << wb::charts::fittingPage();
        QTest::newRow("physics at ratio 2") << wb::charts::informationPage(2);
    }
    void informationPagesFitWhole() {
        QFETCH(QImage, page);
        // Four logical pixels, scaled because height() counts device pixels. At ratio 1 the page
        // is 680 high, so the last ink may lie on row 675 at most.
        const int margin = qRound(4 * page.devicePixelRatio());
        // Rows are read from the top, so the last assignment leaves the lowest row with ink. A
        // blank page keeps -1 and fails the first check below.
        int lastInk = -1;
        for (int y = 0; y < page.height(); ++y)
            for (int x = 0; x < page.width(); ++x)
                if (isDark(rgb(page, x, y))) lastInk = y;
        // Ink in the lower half shows that the page was filled, without which the check of the
        // margin would mean little.
        QVERIFY(lastInk > page.height() / 2);
        QVERIFY2(lastInk < page.height() - margin, qPrintable(QString::number(lastInk)));
    }
};

// The macro's main() creates the application object before the tests run; drawing text with Qt
// needs it. The moc file is included below because a class with Q_OBJECT is defined in a .cpp.
QTEST_MAIN(TestCharts)
#include "test_charts.moc"
