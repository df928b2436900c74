// SPDX-License-Identifier: GPL-2.0-or-later
// The window's content zoomed by one factor: fitted to the window or chosen
// with Ctrl++, Ctrl+- and Ctrl+0; controls, fonts and input at every factor;
// the window's zoom and geometry between runs. main gives the offscreen
// platform three screens: a 1920 x 1200 one at 100 %, a 1366 x 768 laptop at
// 125 % and a 3840 x 2160 screen at 200 %.
#include "export/diagramexport.h"
#include "offscreenscreens.h"
#include "screen/focusoutline.h"
#include "screen/formscroller.h"
#include "screen/formzoom.h"
#include "screen/windowstate.h"
#include "tasks/worksession.h"
#include "window/controltable.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QMenu>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QTemporaryDir>
#include <QTest>
#include <QTextBrowser>
#include <QTimer>

#include <cmath>

using namespace wb;
using namespace wb::testing;

namespace {

// A design edge at a factor: whole pixels, halves up.
int edge(int design, qreal factor) {
    // Adding a half before rounding down sends halves to the larger number on both sides of zero:
    // 89 at 1.5 is 133.5 and gives 134, while -2.5 gives -2.
    return int(std::floor(design * factor + 0.5));
}

QRect zoomed(const QRect& design, qreal factor) {
    // The edges are rounded, not the width and height, so controls that share an edge in the
    // design still share it at each factor. The size can therefore differ by a pixel from the
    // rounded product: x 1033 with width 241 at 1.5 runs from 1550 to 1911, which is 361 wide,
    // although 241 * 1.5 = 361.5 would round to 362.
    const int left = edge(design.x(), factor), top = edge(design.y(), factor);
    return {left, top, edge(design.x() + design.width(), factor) - left,
            edge(design.y() + design.height(), factor) - top};
}

QRect inWindow(const QWidget* form, const QWidget* control) {
    // mapTo goes up through the panels in between, so a nested control's position can be compared
    // with the window's own area. The control must be a descendant of the form.
    return {control->mapTo(form, QPoint(0, 0)), control->size()};
}

// The area the window's controls show in, between its scroll bars.
QRect view(TForm1* form) {
    // A hidden bar takes no room, so its position is left out and the form's full width or height
    // counts instead.
    FormScroller& scroller = form->scroller();
    return {0, 0, scroller.verticalBar()->isVisible() ? scroller.verticalBar()->x() : form->width(),
            scroller.horizontalBar()->isVisible() ? scroller.horizontalBar()->y() : form->height()};
}

// The entries of the context menu that opens at a point of the window.
QStringList contextMenuAt(TForm1* form, QPoint point) {
    QStringList texts;
    // Set before the event is sent: a menu opened with a blocking exec would keep sendEvent from
    // returning, and only a timer already running could read and close it. When no popup is open
    // after 50 ms the list stays empty, which the caller reads as no menu.
    QTimer::singleShot(50, [&] {
        if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
            for (QAction* action : menu->actions())
                if (!action->isSeparator()) texts << action->text();
            menu->close();
        }
    });
    // The point must lie over a child control, since that child receives the event and the
    // position is mapped into its coordinates.
    QWidget* target = form->childAt(point);
    QContextMenuEvent request(QContextMenuEvent::Mouse, target->mapFrom(form, point),
                              form->mapToGlobal(point));
    QApplication::sendEvent(target, &request);
    // Longer than the timer's 50 ms, so the timer's function has run before texts, which it holds
    // by reference, goes out of scope. It also gives a menu that opens without blocking the time
    // to be read.
    QTest::qWait(100);
    return texts;
}

// Settings of their own, in a temporary file.
struct OwnSettings {
    // Declared before the settings, because their path comes from it. Members are destroyed in
    // reverse order, so the settings write their last changes while the directory still exists.
    QTemporaryDir directory;
    QSettings settings{directory.filePath(QStringLiteral("wirbelbahn.ini")), QSettings::IniFormat};
};

// A window that has the keyboard.
struct ActiveWindow : Window {
    ActiveWindow() {
        // Shortcuts and focus changes by key depend on the window being the active one, and
        // activation arrives asynchronously, hence the wait. A failed wait is recorded as a
        // failure of the test that makes the window.
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form.get()));
    }
};

void addFactors() {
    QTest::addColumn<qreal>("factor");
    // One factor below 100 % and two above it. 0.75 and 1.5 bring fractions to round, 2 gives
    // whole pixels throughout. The rows are named "0.75", "1.5" and "2", which is how to select
    // one on the command line.
    for (const qreal factor : {0.75, 1.5, 2.0})
        QTest::addRow("%g", factor) << factor;
}

} // namespace

// Qt Test runs the private slots in the order declared here, after initTestCase. A slot ending in
// _data fills the table for the test of the same name, which then runs once for each row. The
// tests make their windows as local objects, so no zoom or slider position carries over from one
// to the next.
class ZoomTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { prepareApplication(); }
    void steps_data();
    void steps();
    void fitting_data();
    void fitting();
    void controlsZoom_data();
    void controlsZoom();
    void taskSheetZoomsToo();
    void checksStayInViewOnALaptop();
    void gasBudgetAndLegendZoom();
    void fontsZoom_data();
    void fontsZoom();
    void backAtOneHundredPercentPixelForPixel();
    void shortcutsAndMenu();
    void fitFollowsTheWindow_data();
    void fitFollowsTheWindow();
    void belowTheSmallestFitItScrolls();
    void zoomKeepsWhatIsAtTheTopLeft();
    void mouseWorksAtEveryFactor_data();
    void mouseWorksAtEveryFactor();
    void mapPicksTheSamePositions_data();
    void mapPicksTheSamePositions();
    void focusRingZooms();
    void contextMenuAtEveryFactor();
    void savedDiagramKeepsTheDesignsSize();
    void dialogsKeepTheSystemsSize();
    void informationPageZoomsWhole();
    void settingsRoundTrip();
    void savedOnClose();
    void firstStart_data();
    void firstStart();
    void projectorIsFilled();
};

void ZoomTest::steps_data() {
    // The starting factor need not be a step itself, because fitting yields any hundredth. From
    // 1.24 the neighbours are 1.25 above and 1.1 below. At the ends, 0.5 and 3.0, the step
    // outwards returns the same factor.
    QTest::addColumn<qreal>("from");
    QTest::addColumn<qreal>("next");
    QTest::addColumn<qreal>("previous");
    QTest::newRow("100 %") << 1.0 << 1.1 << 0.9;
    QTest::newRow("fitted 124 %") << 1.24 << 1.25 << 1.1;
    QTest::newRow("fitted 60 %") << 0.6 << 0.67 << 0.5;
    QTest::newRow("50 %") << 0.5 << 0.67 << 0.5;
    QTest::newRow("300 %") << 3.0 << 3.0 << 2.5;
}

void ZoomTest::steps() {
    QFETCH(qreal, from);
    QFETCH(qreal, next);
    QFETCH(qreal, previous);
    QCOMPARE(nextZoomStep(from), next);
    QCOMPARE(previousZoomStep(from), previous);
}

void ZoomTest::fitting_data() {
    QTest::addColumn<QSize>("area");
    QTest::addColumn<qreal>("factor");
    // The design is 1282 x 761.
    QTest::newRow("laptop at 125 % with its task bar") << QSize(1093, 590) << 0.77; // 590 / 761 = 0.7753
    QTest::newRow("the design") << QSize(1282, 761) << 1.0;
    // The smaller of the two ratios counts and is cut to hundredths, never rounded up, so that the
    // content can't exceed the area. Here the height would allow 1.31, but the width's 1.0062
    // becomes 1.0.
    QTest::newRow("a little more than the design") << QSize(1290, 997) << 1.0; // 1290 / 1282 = 1.0062
    QTest::newRow("full HD maximised") << QSize(1920, 1050) << 1.37;           // 1050 / 761 = 1.3798
    QTest::newRow("4K at 100 %") << QSize(3840, 2100) << 2.75;                 // 2100 / 761 = 2.7595
    // The result is kept between 0.6 and 3.0. This area would need 500 / 1282 = 0.39 and still
    // gets 0.6, so the content is larger than the window and has to scroll; the next row would
    // allow 6.24 and gets 3.0.
    QTest::newRow("small") << QSize(500, 400) << 0.6;
    QTest::newRow("huge") << QSize(8000, 5000) << 3.0;
}

void ZoomTest::fitting() {
    QFETCH(QSize, area);
    QFETCH(qreal, factor);
    QCOMPARE(fittingZoom(QSize(1282, 761), area), factor);
}

void ZoomTest::controlsZoom_data() {
    addFactors();
}

void ZoomTest::controlsZoom() {
    QFETCH(qreal, factor);
    Window window;
    // Read before zooming, so the comparison further down shows that the factor leaves the design
    // size alone.
    const QSize design = window->scroller().designSize();
    window->scroller().setZoom(factor);
    QCOMPARE(window->scroller().zoom(), factor);
    // In its parent, each at its design geometry times the factor (the
    // content at the window's top left: a chosen factor, not fitted).
    const struct {
        QWidget* control;
        QRect design;
    } controls[] = {{window->PaintBox1, {8, 8, 770, 520}},   {window->Panel1, {8, 536, 769, 217}},
                    {window->Button3, {664, 56, 89, 20}},    {window->ScrollBar3, {17, 120, 200, 9}},
                    {window->Edit3, {232, 112, 65, 22}},     {window->Shape2, {16, 144, 89, 41}},
                    {window->Label2, {16, 81, 252, 16}},     {window->Panel6, {1033, 8, 241, 805}},
                    {window->PaintBox3, {5, 394, 230, 258}}, {window->Image7, {0, 24, 1017, 680}}};
    for (const auto& c : controls)
        QCOMPARE(c.control->geometry(), zoomed(c.design, factor));
    QCOMPARE(window->scroller().designSize(), design); // in design pixels, whatever the factor
    // The bars keep their height in design pixels.
    QTest::mouseClick(window->Button3, Qt::LeftButton);
    const QRect bar(120, 144, 89, int(window->Shape1->barHeight()));
    QCOMPARE(window->Shape1->geometry(), zoomed(bar, factor));

    // Controls added by code, in design pixels, at any factor: in a panel, in
    // the window, and one that code moves later.
    auto* added = new QPushButton(QStringLiteral("Neu"), window->Panel6);
    // The numbers are in design pixels although the window is already zoomed. The events are
    // processed before the check because the button may stand at its design values until then.
    added->setGeometry(16, 710, 100, 25);
    added->setFont(pixelFont(13, true));
    added->show();
    QApplication::processEvents();
    QCOMPARE(added->geometry(), zoomed(QRect(16, 710, 100, 25), factor));
    // Points times dots per inch over 72 gives the size in pixels with its fraction. The detour is
    // needed because a QFont's pixel size is a whole number, and 13 at 1.5 is 19.5.
    QCOMPARE(added->font().pointSizeF() * added->logicalDpiY() / 72.0, 13 * factor);
    auto* beside = new QWidget(window.form.get());
    beside->setGeometry(1282, 8, 100, 745);
    beside->show();
    QApplication::processEvents();
    QCOMPARE(beside->geometry(), zoomed(QRect(1282, 8, 100, 745), factor));
    // The new control ends at 1282 + 100 = 1382, and the design keeps a margin of 8 to its right:
    // 1390. The height stays as it was, since the control ends at 753, inside the 761.
    QCOMPARE(window->scroller().designSize(), QSize(1390, design.height()));
    // A later move goes through setDesignGeometry, which takes design pixels whatever the factor:
    // y 740 at 1.5 puts the button at 1110.
    setDesignGeometry(added, QRect(16, 740, 100, 25));
    QCOMPARE(added->geometry(), zoomed(QRect(16, 740, 100, 25), factor));
    // They keep their design through other factors.
    window->scroller().setZoom(1);
    QCOMPARE(added->geometry(), QRect(16, 740, 100, 25));
    // pixelSize is -1 for a font whose size was set in points, so this also shows that at 100 %
    // the font is given in pixels again.
    QCOMPARE(added->font().pixelSize(), 13);
    QCOMPARE(beside->geometry(), QRect(1282, 8, 100, 745));
}

// The gas's budget rows and legend line are placed in design pixels by code:
// at 150 % and back at 100 % they stand where the design puts them.
void ZoomTest::gasBudgetAndLegendZoom() {
    Window window;
    // Zoomed before the rows are laid out, so the code that places them in design pixels runs
    // while another factor is in force.
    window->scroller().setZoom(1.5);
    QTest::mouseClick(window->Button3, Qt::LeftButton);
    window->CheckBox3->click();
    window->CheckBox2->click(); // MOND: the gas's line one lower
    QApplication::processEvents();
    QCOMPARE(window->Panel3->geometry(), zoomed(QRect(8, 24, 209, 113), 1.5));
    QCOMPARE(window->Edit12->geometry(), zoomed(QRect(112, 84, 49, 22), 1.5));
    QCOMPARE(window->Edit6->geometry(), zoomed(QRect(112, 406, 33, 22), 1.5));
    QCOMPARE(window->Edit13->geometry(), zoomed(QRect(112, 430, 33, 22), 1.5));
    // Only the corner is compared here, as the bar's height follows from its value. 68 and 168 at
    // 1.5 give 102 and 252.
    QCOMPARE(window->Shape3->geometry().topLeft(), zoomed(QRect(68, 168, 36, 9), 1.5).topLeft());
    QCOMPARE(window->GroupBox4->geometry(), zoomed(QRect(8, 256, 225, 457), 1.5));
    // The label lies in the window itself, so the scroller's offset is taken off. Controls inside
    // a panel are placed relative to that panel and need no such correction.
    QCOMPARE(window->Label60->geometry().topLeft(),
             zoomed(QRect(646, 100, 100, 16), 1.5).topLeft() - window->scroller().offset());
    window->scroller().setZoom(1);
    QApplication::processEvents();
    QCOMPARE(window->Edit13->geometry(), QRect(112, 430, 33, 22));
    QCOMPARE(window->Shape1->geometry().topLeft(), QPoint(120, 168));
    QCOMPARE(window->Shape2->geometry(), QRect(16, 168, 46, window->Shape2->barHeight()));
    QCOMPARE(window->Label60->pos(), QPoint(646, 100) - window->scroller().offset());
    // The second click takes the gas's row away again. Rows are 24 design pixels apart, as 406 and
    // 430 were for the two fields, and the panel loses just one of them: 113 - 24 = 89.
    window->CheckBox3->click();
    QCOMPARE(window->Edit6->geometry(), QRect(112, 422, 33, 22));
    QCOMPARE(window->Panel3->geometry(), QRect(8, 24, 209, 89));
    QVERIFY(window.faults.isEmpty());
}

void ZoomTest::taskSheetZoomsToo() {
    // The task sheet's panel, shown on demand, with a list, a text and its
    // fields: zoomed with the rest, the window's content wider.
    Window window;
    // The factor is set while the panel is still hidden, so the panel has to take it on when it is
    // shown.
    window->scroller().setZoom(1.5);
    QTest::mouseClick(window->Button11, Qt::LeftButton); // "Aufgaben"
    QApplication::processEvents();
    QVERIFY(window->Panel9->isVisible());
    // The panel begins where the design ended, at 1282, is 433 wide and is followed by the margin
    // of 8, which makes 1723.
    QCOMPARE(window->scroller().designSize().width(), 1282 + 433 + 8);
    QCOMPARE(window->Panel9->geometry(),
             zoomed(QRect(1282, 8, 433, 745), 1.5).translated(-window->scroller().offset()));
    // Relative to the panel, so the window's offset plays no part here, unlike for the panel's own
    // position above.
    QCOMPARE(window->ListBox1->geometry(), zoomed(QRect(8, 94, 417, 110), 1.5));
    QCOMPARE(window->Memo2->geometry(), zoomed(QRect(8, 210, 417, 210), 1.5));
    QCOMPARE(window->ListBox1->font().pointSizeF() * window->ListBox1->logicalDpiY() / 72.0, 13 * 1.5);
    // Fitted, the wider content fits the window too.
    window->scroller().fitToWindow();
    // The width decides now: 1400 / 1723 = 0.8125 gives 0.81, while the height would allow 1.05.
    // With the old width of 1282 the factor would come out as 1.05 and the panel would stick out
    // on the right.
    window->resize(1400, 800);
    QApplication::processEvents();
    QVERIFY(QRect(QPoint(), window->size()).contains(inWindow(window.form.get(), window->Panel9)));
    QVERIFY(!window->scroller().horizontalBar()->isVisible());
}

// A 1366 x 768 laptop at 125 %: with the sheet open the window is fitted
// whole, and the current step's checks sit in a strip of their own beneath
// the task's text, in view however the text is scrolled and the sliders move.
void ZoomTest::checksStayInViewOnALaptop() {
    QTemporaryDir copies;
    Window window;
    // Keeps automatic copies out of the user's own folder. The temporary directory is declared
    // before the window and so outlives it, should the window still write while closing.
    window->workSession().setAutosaveFolder(copies.path());
    QTest::mouseClick(window->Button11, Qt::LeftButton); // "Aufgaben": the built-in sheet
    // With the sheet open the design is 1723 wide, so 1090 allows 0.63. That is just above the
    // smallest fitting factor of 0.6, which is why the window can still show everything without
    // scroll bars.
    window->resize(1090, 589);
    window->scroller().fitToWindow();
    QApplication::processEvents();
    window->RadioButton8->click(); // task 1's prediction
    window->Button16->click();
    QVERIFY(window->ListBox2->isVisible());
    QCOMPARE(window->ListBox2->count(), 2); // the step's two conditions
    // Two conditions: the whole strip lies in the visible area, and it is no descendant of the
    // text. As a descendant it could scroll away with the text even if it happened to be in view
    // now.
    const auto checksInView = [&] {
        const QRect strip = inWindow(window.form.get(), window->ListBox2);
        return view(window.form.get()).contains(strip) && !window->Memo2->isAncestorOf(window->ListBox2);
    };
    QVERIFY(checksInView());
    const QRect before = inWindow(window.form.get(), window->ListBox2);
    QScrollBar* text = window->Memo2->verticalScrollBar();
    // The text is scrolled to its end, and the strip has to stay at the same place in the window,
    // not merely somewhere in view.
    text->setValue(text->maximum());
    QCOMPARE(inWindow(window.form.get(), window->ListBox2), before);
    // Sliders moved by the keyboard, whose focus the window scrolls to.
    window->ScrollBar1->setFocus();
    for (int step = 0; step < 5; ++step)
        QTest::keyClick(window->ScrollBar1, Qt::Key_Right);
    window->ScrollBar4->setFocus();
    QTest::keyClick(window->ScrollBar4, Qt::Key_PageDown);
    QVERIFY(checksInView());
    QVERIFY(window.faults.isEmpty());
}

void ZoomTest::fontsZoom_data() {
    addFactors();
}

void ZoomTest::fontsZoom() {
    QFETCH(qreal, factor);
    Window window;
    window->scroller().setZoom(factor);
    // The exact size: in points at the screen's resolution.
    const auto pixels = [](const QWidget* control) {
        return control->font().pointSizeF() * control->logicalDpiY() / 72.0;
    };
    const struct {
        QWidget* control;
        int design;
        bool bold;
    } fonts[] = {{window->Button1, 13, true},       {window->Button3, 11, true},
                 {window->Label2, 13, false},       {window->GroupBox1, 13, true},
                 {window->RadioButton4, 13, false}, {window->Edit5, 13, true},
                 {window->CheckBox2, 13, false},    {window->Button7, 11, true}};
    for (const auto& f : fonts) {
        // The size has passed through points and back, so it is compared with a small tolerance.
        // The name is given on failure because one loop covers controls of several kinds.
        QVERIFY2(std::abs(pixels(f.control) - f.design * factor) < 1e-6, qPrintable(f.control->objectName()));
        QCOMPARE(f.control->font().bold(), f.bold);
        // QFontInfo tells which font is really used, not which was asked for, so a substitute font
        // fails here instead of shifting the measurements elsewhere.
        QCOMPARE(QFontInfo(f.control->font()).family(), QStringLiteral("Liberation Sans"));
    }
    // The field's frame and the radio button's dot grow with the text.
    QVERIFY(window->Edit1->styleSheet().contains(QStringLiteral("border: %1px").arg(qRound(factor))));
    // The application's style gives the size that is not zoomed. The window's own style is then
    // asked with the radio button as its widget and has to return that size times the factor.
    const int dot = QApplication::style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth);
    QCOMPARE(window->style()->pixelMetric(QStyle::PM_ExclusiveIndicatorWidth, nullptr, window->RadioButton4),
             qRound(dot * factor));

    // Back at 100 %: the design's fonts in pixels.
    window->scroller().setZoom(1);
    for (const auto& f : fonts)
        QCOMPARE(f.control->font().pixelSize(), f.design);
    QVERIFY(window->Edit1->styleSheet().contains(QStringLiteral("border: 1px solid black")));
}

void ZoomTest::backAtOneHundredPercentPixelForPixel() {
    Window plain;
    // The same two clicks are made in both windows, so that they show the same example and the
    // same choice; otherwise the pictures would differ for reasons other than the zoom.
    QTest::mouseClick(plain->Button3, Qt::LeftButton);
    QTest::mouseClick(plain->RadioButton3, Qt::LeftButton);
    const QImage reference = plain.screen();

    // From here on this name hides the helper function zoomed in this test.
    Window zoomed;
    for (const qreal factor : {2.0, 0.75, 1.37}) {
        zoomed->scroller().setZoom(factor);
        QApplication::processEvents();
        QTest::mouseClick(zoomed->Button3, Qt::LeftButton);
        QTest::mouseClick(zoomed->RadioButton3, Qt::LeftButton);
        // The picture itself is not used. Drawing at each factor makes the window prepare whatever
        // it draws with at that size, so leftovers from it would show in the comparison at 100 %.
        zoomed.screen();
    }
    // The index relies on the order of the actions that shortcutsAndMenu checks: in, out, reset,
    // fit.
    zoomed->scroller().zoomActions()[2]->trigger(); // "Originalgröße (100 %)", Ctrl+0
    QCOMPARE(zoomed->scroller().zoom(), 1.0);
    QCOMPARE(zoomed.screen(), reference);
    for (QWidget* control : plain->findChildren<QWidget*>()) {
        // Controls are paired by name, so those without one are skipped. isVisibleTo asks whether
        // a control would show with the form and leaves out pages that are hidden in this state.
        if (control->objectName().isEmpty() || !control->isVisibleTo(plain.form.get())) continue;
        auto* twin = zoomed->findChild<QWidget*>(control->objectName());
        QVERIFY(twin);
        // The pictures above say only that something differs; this names the control that stands
        // in the wrong place.
        QVERIFY2(twin->geometry() == control->geometry(), qPrintable(control->objectName()));
    }
}

void ZoomTest::shortcutsAndMenu() {
    ActiveWindow window;
    FormScroller& scroller = window->scroller();
    QVERIFY(!scroller.fitsWindow());
    // The key goes to the control with the focus, as from a real keyboard, so a control that
    // swallowed the shortcut would be noticed. Without any focus the window itself gets it.
    const auto key = [&](Qt::Key key) {
        QTest::keyClick(QApplication::focusWidget() ? QApplication::focusWidget() : window.form.get(), key,
                        Qt::ControlModifier);
    };
    // The presses walk the steps 1.0, 1.1, 1.25 and back through 1.1 and 1.0 to 0.9, so each press
    // has to move by just one step.
    key(Qt::Key_Plus);
    QCOMPARE(scroller.zoom(), 1.1);
    key(Qt::Key_Plus);
    QCOMPARE(scroller.zoom(), 1.25);
    key(Qt::Key_Minus);
    key(Qt::Key_Minus);
    key(Qt::Key_Minus);
    QCOMPARE(scroller.zoom(), 0.9);
    key(Qt::Key_0);
    QCOMPARE(scroller.zoom(), 1.0);
    // More presses than there are steps: the surplus ones have to leave the factor at the end,
    // here 3.0 and below 0.5.
    for (int i = 0; i < 20; ++i)
        key(Qt::Key_Plus);
    QCOMPARE(scroller.zoom(), 3.0);
    for (int i = 0; i < 20; ++i)
        key(Qt::Key_Minus);
    QCOMPARE(scroller.zoom(), 0.5);

    // The actions, named, also for the diagram's menu.
    const QList<QAction*> actions = scroller.zoomActions();
    QStringList names, texts;
    for (QAction* action : actions) {
        names << action->objectName();
        texts << action->text();
    }
    QCOMPARE(names, (QStringList{"ZoomInAction", "ZoomOutAction", "ZoomResetAction", "ZoomFitAction"}));
    QCOMPARE(texts,
             (QStringList{"Vergrößern", "Verkleinern", "Originalgröße (100 %)", "An Fenster anpassen"}));
    QVERIFY(!actions[1]->isEnabled()); // at 50 % there is no smaller step
    actions[3]->trigger();
    QVERIFY(scroller.fitsWindow());
    QVERIFY(actions[3]->isChecked());
    QCOMPARE(scroller.zoom(), fittingZoom(scroller.designSize(), window->size()));
    // Choosing a step ends the fitting. Landing on 1.1 means the fitted factor was at least 1.0
    // and below 1.1.
    key(Qt::Key_Plus); // from the fitted factor to the next step
    QVERIFY(!scroller.fitsWindow());
    QVERIFY(!actions[3]->isChecked());
    QCOMPARE(scroller.zoom(), 1.1);

    // Ctrl and the wheel: a step a notch; a touchpad's small turns add up to one.
    key(Qt::Key_0);
    // Qt counts a wheel's turn in eighths of a degree, 120 for a usual notch. The pixel distance
    // is left empty, so only the turn can cause the zoom.
    const auto wheel = [&](int turn) {
        QWheelEvent event(QPointF(100, 100), window->mapToGlobal(QPointF(100, 100)), QPoint(),
                          QPoint(0, turn), Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
        QApplication::sendEvent(window.form.get(), &event);
    };
    wheel(120);
    QCOMPARE(scroller.zoom(), 1.1);
    // Nine turns of 12 make 108, which is short of 120 and changes nothing. The tenth completes
    // the notch and gives one step, from 1.1 to 1.25.
    for (int i = 0; i < 9; ++i)
        wheel(12);
    QCOMPARE(scroller.zoom(), 1.1);
    wheel(12);
    QCOMPARE(scroller.zoom(), 1.25);
    // Half a notch up, then a full one down. The half must be dropped when the direction changes:
    // added together they would be -60 and cause no step, but the factor does go from 1.25 down to
    // 1.1.
    wheel(60);
    wheel(-120);
    QCOMPARE(scroller.zoom(), 1.1);

    // Over the information page too.
    QTest::mouseClick(window->Button5, Qt::LeftButton);
    // The reset works while the page is open, taking 1.1 back to 1.0, and must not close the page.
    key(Qt::Key_0);
    QCOMPARE(scroller.zoom(), 1.0);
    QVERIFY(window->Panel2->isVisible());
}

void ZoomTest::fitFollowsTheWindow_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("1093 x 590") << QSize(1093, 590);   // a laptop at 125 %, maximised
    QTest::newRow("1920 x 1050") << QSize(1920, 1050); // full HD, maximised
    QTest::newRow("1000 x 1000") << QSize(1000, 1000); // the width decides
}

void ZoomTest::fitFollowsTheWindow() {
    QFETCH(QSize, size);
    Window window;
    const QSize design = window->scroller().designSize();
    // The largest factor in hundredths at which the design fits.
    const qreal factor =
        std::floor(std::min(qreal(size.width()) / design.width(), qreal(size.height()) / design.height()) *
                   100) /
        100;
    // Fitting is switched on before the window gets its size, so the factor checked below comes
    // from the resize and not from the call itself.
    window->scroller().fitToWindow();
    window->resize(size);
    QApplication::processEvents();
    QCOMPARE(window->scroller().zoom(), factor);
    QVERIFY(!window->scroller().horizontalBar()->isVisible());
    QVERIFY(!window->scroller().verticalBar()->isVisible());
    // Centred: as much of the window's colour left as right, above as below.
    const QRect content(-window->scroller().offset(),
                        QSize(edge(design.width(), factor), edge(design.height(), factor)));
    // QRect's right() is the last pixel inside, hence the extra 1. The two sides may differ by one
    // pixel when the spare width is odd. At 1093 x 590 the factor is 0.77 and the content 987
    // wide, which leaves 106, or 53 on each side.
    QVERIFY(std::abs(content.left() - (size.width() - content.right() - 1)) <= 1);
    QVERIFY(std::abs(content.top() - (size.height() - content.bottom() - 1)) <= 1);
    QCOMPARE(window->PaintBox1->pos(), content.topLeft() + QPoint(edge(8, factor), edge(8, factor)));
    // Maximised and back, it follows.
    window->resize(design);
    // At the design's own size nothing is left over, so the factor is 1 and the chart stands at
    // its design position without any shift.
    QApplication::processEvents();
    QCOMPARE(window->scroller().zoom(), 1.0);
    QCOMPARE(window->PaintBox1->pos(), QPoint(8, 8));
}

void ZoomTest::belowTheSmallestFitItScrolls() {
    Window window;
    window->scroller().fitToWindow();
    window->resize(600, 400);
    QApplication::processEvents();
    FormScroller& scroller = window->scroller();
    // 600 / 1282 and 400 / 761 both lie below 0.6, so the factor stops there. The content is then
    // 769 x 457, larger than the window in both directions, and both bars are needed.
    QCOMPARE(scroller.zoom(), SmallestFittingZoom);
    QVERIFY(scroller.horizontalBar()->isVisible());
    QVERIFY(scroller.verticalBar()->isVisible());
    // Scrolled to the far end, the view has to reach the button there in full, which fails if the
    // bars' ranges forget the room the bars themselves take.
    scroller.horizontalBar()->setValue(scroller.horizontalBar()->maximum());
    scroller.verticalBar()->setValue(scroller.verticalBar()->maximum());
    QVERIFY(view(window.form.get()).contains(inWindow(window.form.get(), window->Button9)));
    QCOMPARE(window->Image1->pos(), QPoint(edge(8, 0.6), edge(8, 0.6)) - scroller.offset());

    // Wide and low: only the vertical bar; scrolling keeps the content centred across.
    window->resize(1400, 400);
    QApplication::processEvents();
    // The content is still zoomed by 0.6 because of the height, so its 769 pixels leave room
    // across. Centring shows as a negative offset: the content begins to the right of the window's
    // left edge.
    QVERIFY(!scroller.horizontalBar()->isVisible());
    QVERIFY(scroller.verticalBar()->isVisible());
    const int across = scroller.offset().x();
    QVERIFY(across < 0);
    scroller.verticalBar()->setValue(scroller.verticalBar()->maximum());
    QCOMPARE(scroller.offset(), QPoint(across, scroller.verticalBar()->maximum()));
}

void ZoomTest::zoomKeepsWhatIsAtTheTopLeft() {
    Window window;
    // Smaller than the design at 100 %, so that there is something to scroll to in both
    // directions.
    window->resize(700, 500);
    QApplication::processEvents();
    FormScroller& scroller = window->scroller();
    scroller.horizontalBar()->setValue(400);
    scroller.verticalBar()->setValue(300);
    for (const qreal factor : {1.5, 2.0, 1.25}) { // where the view does not reach the end
        // The offset divided by the factor is the design point at the view's top left corner. It
        // is read back from the scroller instead of taken as 400 and 300, because a bar limits its
        // value to its maximum.
        const QPointF before = QPointF(scroller.offset()) / scroller.zoom();
        scroller.setZoom(factor);
        const QPointF after = QPointF(scroller.offset()) / scroller.zoom();
        // Offsets are whole pixels, so each change of factor may shift the point a little. The two
        // axes together may be off by 2 design pixels. The starting point is read anew for each
        // factor, so the shifts don't add up.
        QVERIFY2((after - before).manhattanLength() <= 2, qPrintable(QStringLiteral("%1, %2 from %3, %4")
                                                                         .arg(after.x())
                                                                         .arg(after.y())
                                                                         .arg(before.x())
                                                                         .arg(before.y())));
    }
}

void ZoomTest::mouseWorksAtEveryFactor_data() {
    addFactors();
}

void ZoomTest::mouseWorksAtEveryFactor() {
    QFETCH(qreal, factor);
    Window window;
    window->scroller().setZoom(factor);
    const QSize design = window->scroller().designSize();
    window->resize(edge(design.width(), factor), edge(design.height(), factor)); // all of it in view
    QApplication::processEvents();
    QTest::mouseClick(window->Button3, Qt::LeftButton); // "Beispiel: ISO", where it is now
    QCOMPARE(window.fields()[3], QStringLiteral("7,21"));
    QTest::mouseClick(window->RadioButton5, Qt::LeftButton);
    QVERIFY(window->RadioButton5->isChecked());
    QTest::mouseClick(window->CheckBox2, Qt::LeftButton);
    QVERIFY(window->CheckBox2->isChecked());
    // A click on a slider's right arrow steps it by one.
    const int before = window->ScrollBar1->value();
    // Two pixels in from the right end and halfway down, which lies on the arrow even at 0.75,
    // where the slider is only about 7 pixels high.
    QTest::mouseClick(window->ScrollBar1, Qt::LeftButton, {},
                      QPoint(window->ScrollBar1->width() - 2, window->ScrollBar1->height() / 2));
    QCOMPARE(window->ScrollBar1->value(), before + 1);
    QVERIFY(window.faults.isEmpty());
}

void ZoomTest::mapPicksTheSamePositions_data() {
    addFactors();
}

void ZoomTest::mapPicksTheSamePositions() {
    QFETCH(qreal, factor);
    Window window;
    window->scroller().setZoom(factor);
    // The positions under the middle of the pixel clicked, in the map's own
    // pixels; a drag follows.
    const auto expect = [&](QPoint at) {
        using fitpictures::MapMapping;
        const QPointF inMap =
            QPointF(at.x() + 0.5, at.y() + 0.5) / factor - QPointF(MapMapping::mapArea().topLeft());
        // The map sets only the first and third slider: across is the disk's density, down is the
        // halo's. The second and fourth are filled in with their present values, so they always
        // agree and don't affect the comparison.
        const Positions positions{MapMapping::diskDensityAt(inMap.x()), window->ScrollBar2->value(),
                                  MapMapping::haloDensityAt(inMap.y()), window->ScrollBar4->value()};
        const Positions picked{window->ScrollBar1->value(), window->ScrollBar2->value(),
                               window->ScrollBar3->value(), window->ScrollBar4->value()};
        QCOMPARE(picked, positions);
        // The cross stands on the pixel clicked.
        const QPointF cell =
            (MapMapping::pointOf(picked[0], picked[2]) + QPointF(MapMapping::mapArea().topLeft())) * factor;
        // The sliders take whole steps, so the cross can miss the pixel's middle. It may be off by
        // one design pixel, which is the factor in pixels on the screen.
        QVERIFY2(std::abs(cell.x() - (at.x() + 0.5)) <= factor &&
                     std::abs(cell.y() - (at.y() + 0.5)) <= factor,
                 qPrintable(QStringLiteral("%1, %2").arg(cell.x()).arg(cell.y())));
    };
    // Points of the map, which lies inside its margin.
    const QPoint corner = fitpictures::MapMapping::mapArea().topLeft();
    // 20 and 30 design pixels inside the map's corner. The corner is added before rounding, so the
    // point is where those design pixels fall on the zoomed picture.
    const QPoint first(edge(corner.x() + 20, factor), edge(corner.y() + 30, factor));
    const QPoint second(edge(corner.x() + 150, factor), edge(corner.y() + 180, factor));
    QTest::mousePress(window->PaintBox3, Qt::LeftButton, {}, first);
    expect(first);
    // A move has no button that caused it, but the left one is given as held down, which is how Qt
    // marks a drag.
    QMouseEvent drag(QEvent::MouseMove, second, window->PaintBox3->mapToGlobal(second), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(window->PaintBox3, &drag);
    expect(second);
    QTest::mouseRelease(window->PaintBox3, Qt::LeftButton, {}, second);
    QVERIFY(window.faults.isEmpty());
}

void ZoomTest::focusRingZooms() {
    ActiveWindow window;
    window->scroller().setZoom(2);
    window->Button1->setFocus(Qt::OtherFocusReason);
    // The focus is first put on a known button and then moved on with Tab, so that it arrives by
    // keyboard. Which control comes next is left to the tab order and read back.
    QTest::keyClick(window->Button1, Qt::Key_Tab);
    QWidget* focus = QApplication::focusWidget();
    QCOMPARE(window->focusOutline().target(), focus);
    // Four pixels wide at 200 %, just outside the control.
    const QImage shot = focus->parentWidget()->grab().toImage();
    const QRect at = focus->geometry();
    // The four columns directly left of the control, at half its height: 2 design pixels at a
    // factor of 2.
    for (int x = at.left() - 4; x < at.left(); ++x)
        QCOMPARE(shot.pixel(x, at.center().y()) | 0u, FocusOutline::Color | 0xff000000u);
    // The fifth column must have another colour, or the ring would be too wide. Both sides are
    // made fully opaque first, so that only the colours are compared.
    QVERIFY((shot.pixel(at.left() - 5, at.center().y()) | 0xff000000u) !=
            (FocusOutline::Color | 0xff000000u));
}

void ZoomTest::contextMenuAtEveryFactor() {
    Window window;
    window->scroller().setZoom(1.5);
    window->resize(edge(window->scroller().designSize().width(), 1.5),
                   edge(window->scroller().designSize().height(), 1.5));
    QApplication::processEvents();
    // The diagram's menu, the zoom at its end.
    QStringList menu;
    // Null entries are passed over here just as contextMenuAt passes over separators, so the two
    // lists can be compared text by text.
    for (const QAction* action : window->diagramExport().menuActions())
        if (action) menu << action->text();
    QCOMPARE(menu.first(), QStringLiteral("Diagramm kopieren"));
    QVERIFY(menu.endsWith(QStringLiteral("An Fenster anpassen")));
    QVERIFY(menu.contains(QStringLiteral("Vergrößern")));
    QCOMPARE(contextMenuAt(window.form.get(), QPoint(450, 450)), menu); // the chart at (300, 300)
    QCOMPARE(contextMenuAt(window.form.get(), QPoint(1350, 90)),
             QStringList()); // the photograph at (900, 60)
    // The picture copied is the diagram as shown: the design's size, sharper.
    const QPixmap picture = window->diagramExport().picture();
    // The size is the difference of the chart's rounded edges: 1167 - 12 = 1155 by 792 - 12 = 780.
    // Divided by the picture's ratio of 1.5 this gives 770 x 520 again, which the next check asks
    // for.
    QCOMPARE(picture.size(), QSize(edge(778, 1.5) - edge(8, 1.5), edge(528, 1.5) - edge(8, 1.5)));
    QCOMPARE(picture.deviceIndependentSize().toSize(), QSize(770, 520));
}

void ZoomTest::savedDiagramKeepsTheDesignsSize() {
    // The same page at every factor: the diagram's size in points.
    QTemporaryDir directory;
    QByteArray boxes[2];
    for (int way = 0; way < 2; ++way) {
        Window window;
        // The first pass saves at 100 % as the reference, the second at 75 %. Each has a window of
        // its own, so nothing is left of the other factor.
        window->scroller().setZoom(way == 0 ? 1 : 0.75);
        QTest::mouseClick(window->Button3, Qt::LeftButton);
        const QString path = directory.filePath(QStringLiteral("Diagramm%1.pdf").arg(way));
        QVERIFY(window->diagramExport().saveTo(path));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray content = file.readAll();
        const qsizetype at = content.indexOf("/MediaBox");
        QVERIFY(at >= 0);
        // Cuts out the text from "/MediaBox" up to its closing bracket, which is left out. The
        // file is searched as raw bytes, so this entry has to stand in it uncompressed.
        boxes[way] = content.mid(at, content.indexOf(']', at) - at);
    }
    QCOMPARE(boxes[1], boxes[0]);
    // The picture (PNG, clipboard) has at least the design's pixels, zoomed out too.
    for (const qreal factor : {0.75, 1.5}) {
        Window window;
        window->scroller().setZoom(factor);
        QTest::mouseClick(window->Button3, Qt::LeftButton);
        const QPixmap picture = window->diagramExport().picture();
        const qreal ratio = window->devicePixelRatioF();
        // Zooming out does not shrink the picture: 0.75 counts as 1 and gives 770 x 520 on a 100 %
        // screen, while 1.5 gives 1155 x 780.
        QCOMPARE(picture.size(), zoomed(QRect(0, 0, 770, 520), std::max(factor, 1.0) * ratio).size());
        QCOMPARE(picture.deviceIndependentSize(), QSizeF(770, 520));
        // Not blank: the total curve and the chart's frame are dark.
        const QImage image = picture.toImage();
        // The sizes above would also be right for an empty picture, so dark pixels are counted as
        // well.
        int dark = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                dark += qGray(image.pixel(x, y)) < 60;
        QVERIFY(dark > 2000);
    }
    // 770 x 520 pixels at 96 to the inch: 577.5 x 390 points.
    const QList<QByteArray> numbers = boxes[0].mid(boxes[0].indexOf('[') + 1).simplified().split(' ');
    QCOMPARE(numbers.size(), 4);
    // Pixels times 72 / 96 are points: 770 gives 577.5. Half a point either way is allowed for a
    // page size rounded to whole points.
    QVERIFY2(std::abs(numbers[2].toDouble() - 577.5) <= 0.5 && std::abs(numbers[3].toDouble() - 390) <= 0.5,
             boxes[0].constData());
}

void ZoomTest::dialogsKeepTheSystemsSize() {
    Window window;
    window->scroller().setZoom(2);
    QFont font;
    // Starts at 0, so the comparison below also fails if the box never opened.
    int indicator = 0, systemIndicator = 0;
    window->setErrorPresenter([&](const QString& title, const QString& text) {
        // The zoomed window is the box's parent, so a font or style handed down from it would show
        // in the box.
        QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok, window.form.get());
        // Set before exec, which doesn't return until the box is closed. The function measures the
        // box while it is open and then closes it. With the box as its context the timer can't
        // fire after the box is gone.
        QTimer::singleShot(20, &box, [&] {
            font = box.font();
            indicator = box.style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, &box);
            box.done(QMessageBox::Ok);
        });
        box.exec();
    });
    systemIndicator = QApplication::style()->pixelMetric(QStyle::PM_IndicatorWidth);
    // Puts the sliders where one more step of the second one to the left leads to a fault.
    placeSliders(window.form.get(), {143, -199, -380, 180});
    window->ScrollBar2->setFocus();
    QTest::keyClick(window->ScrollBar2, Qt::Key_Left); // a fault, and its box
    QCOMPARE(font.pixelSize(), QApplication::font().pixelSize());
    QCOMPARE(indicator, systemIndicator);
    // The counterpart to the box: within the window the same measure is doubled, so the equal
    // sizes above don't come from a zoom that has no effect.
    QCOMPARE(window->style()->pixelMetric(QStyle::PM_IndicatorWidth, nullptr, window->CheckBox1),
             2 * systemIndicator);
}

void ZoomTest::informationPageZoomsWhole() {
    Window window;
    window->scroller().fitToWindow();
    window->resize(1093, 590); // the laptop at 125 %, maximised
    QApplication::processEvents();
    const qreal factor = window->scroller().zoom();
    QCOMPARE(factor, fittingZoom(window->scroller().designSize(), QSize(1093, 590)));
    // At the lower limit the content could be larger than the window, and the checks for a page
    // shown whole would not hold.
    QVERIFY(factor > SmallestFittingZoom);
    QTest::mouseClick(window->Button5, Qt::LeftButton);
    for (PictureBox* page : {window->Image7, window->Image8}) {
        // The second page shows only after this click, so the loop's order matters.
        if (page == window->Image8) QTest::mouseClick(window->Button10, Qt::LeftButton);
        QVERIFY(page->isVisible());
        // Whole in the window, without scrolling, drawn for its size.
        QVERIFY(QRect(QPoint(), window->size()).contains(inWindow(window.form.get(), page)));
        // The factor is part of the picture's pixel ratio. At 0.77 on a 100 % screen the page is
        // 783 x 524 pixels, and divided by 0.77 it counts as the design's 1017 x 680, so it is
        // drawn for its size and not scaled afterwards.
        QCOMPARE(page->picture().devicePixelRatio(), factor * window->devicePixelRatioF());
        QCOMPARE(page->picture().size(), QSize(edge(1017, factor), edge(680, factor)));
    }
    QVERIFY(QRect(QPoint(), window->size()).contains(inWindow(window.form.get(), window->Panel2)));
    QVERIFY(!window->scroller().verticalBar()->isVisible());
}

void ZoomTest::settingsRoundTrip() {
    OwnSettings own;
    {
        // Each of the first two windows lives in a block of its own and is gone before the next
        // one opens, so what the next one knows can only come from the settings.
        Window window;
        window->scroller().setZoom(1.5);
        window->resize(1000, 700);
        saveWindowState(window.form.get(), window->scroller(), own.settings);
    }
    {
        // The form is made directly, without the fixture, because showMainWindow has to be what
        // restores and shows it.
        TForm1 form;
        showMainWindow(&form, form.scroller(), own.settings);
        QVERIFY(QTest::qWaitForWindowExposed(&form));
        QVERIFY(!form.scroller().fitsWindow());
        QCOMPARE(form.scroller().zoom(), 1.5);
        QCOMPARE(form.size(), QSize(1000, 700));
        // Now the fitting itself is saved in place of the chosen 1.5.
        form.scroller().fitToWindow();
        saveWindowState(&form, form.scroller(), own.settings);
    }
    TForm1 form;
    showMainWindow(&form, form.scroller(), own.settings);
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QVERIFY(form.scroller().fitsWindow());
    // The factor is compared with what fits the form's present size, so a fitted window has to be
    // fitted again after the start.
    QCOMPARE(form.scroller().zoom(), fittingZoom(form.scroller().designSize(), form.size()));
}

void ZoomTest::savedOnClose() {
    OwnSettings own;
    // Made with new because closing deletes it. The settings are declared first and outlive it.
    auto* form = new TForm1;
    form->setAttribute(Qt::WA_DeleteOnClose);
    showMainWindow(form, form->scroller(), own.settings);
    saveWindowStateOnClose(form, form->scroller(), own.settings);
    QVERIFY(QTest::qWaitForWindowExposed(form));
    form->scroller().setZoom(2.5);
    // Changing the zoom writes nothing yet; the entry appears with the close.
    QVERIFY(!own.settings.contains(QStringLiteral("Fenster/Zoom")));
    form->close();
    // Read directly after close, without handling further events, so the saving must happen during
    // the close itself. The form must not be used from here on.
    QCOMPARE(own.settings.value(QStringLiteral("Fenster/Zoom")).toDouble(), 2.5);
    QVERIFY(!own.settings.value(QStringLiteral("Fenster/Geometrie")).toByteArray().isEmpty());
}

void ZoomTest::firstStart_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("maximised");
    // The laptop has 1093 x 614 logical pixels, less than the design's 1282 x 761, so the window
    // starts maximised. The desk has room for the design and shows it at its own size.
    QTest::newRow("1366 x 768 at 125 %") << "laptop" << true;
    QTest::newRow("1920 x 1200 at 100 %") << "desk" << false;
}

void ZoomTest::firstStart() {
    QFETCH(QString, screen);
    QFETCH(bool, maximised);
    QScreen* const target = screenNamed(screen);
    QVERIFY(target);
    OwnSettings own; // nothing kept yet
    TForm1 form;
    form.numberDisplay().setSeparator(",");
    // Screen and position are both set before the window is shown, so that the first start takes
    // its decision for this screen and not for the primary one.
    form.setScreen(target);
    form.move(target->availableGeometry().topLeft());
    showMainWindow(&form, form.scroller(), own.settings);
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // The window system may report the maximised state only after a few events, so the check is
    // repeated until it holds or time runs out.
    QTRY_COMPARE(form.isMaximized(), maximised);
    QCOMPARE(form.screen(), target);
    QVERIFY(form.scroller().fitsWindow());
    QVERIFY(target->availableGeometry().contains(form.geometry()));
    if (!maximised) {
        QCOMPARE(form.size(), form.scroller().designSize()); // the design's size: 100 %
        QCOMPARE(form.scroller().zoom(), 1.0);
        // In the middle, the title bar above it.
        const QPoint middle = target->availableGeometry().center();
        QVERIFY(std::abs(form.geometry().center().x() - middle.x()) <= 1);
        // geometry() leaves out the title bar. When the window with its frame is centred, the
        // inner part lies lower by half the bar's height, so up to 40 pixels below the middle are
        // accepted, but none above.
        QVERIFY(form.geometry().center().y() >= middle.y() &&
                form.geometry().center().y() <= middle.y() + 40);
    }
    QTRY_VERIFY(!form.scroller().verticalBar()->isVisible());
    QVERIFY(!form.scroller().horizontalBar()->isVisible());
    // Every button, slider, radio button and check box on the screen, whole.
    const QRect screenArea = target->availableGeometry();
    QStringList seen;
    for (QWidget* control : form.findChildren<QWidget*>()) {
        // Leaves out controls that are hidden, those in other windows and the scroller's own
        // parts, none of which belong to the content that has to fit.
        if (!control->isVisible() || control->window() != &form || FormScroller::isDecoration(control))
            continue;
        if (!qobject_cast<QAbstractButton*>(control) && !qobject_cast<FormScrollBar*>(control)) continue;
        const QRect global(control->mapToGlobal(QPoint(0, 0)), control->size());
        QVERIFY2(screenArea.contains(global), qPrintable(control->objectName()));
        // Being on the screen isn't enough: a control beyond the window's edge could still have a
        // position on the screen and yet be cut off.
        QVERIFY2(QRect(QPoint(), form.size()).contains(inWindow(&form, control)),
                 qPrintable(control->objectName()));
        seen << control->objectName();
    }
    // Guards the loop above, which would also pass if it had found no controls at all. These names
    // must be among those it checked.
    for (const char* far : {"Button1", "Button2", "Button9", "ScrollBar1", "ScrollBar4", "RadioButton5",
                            "RadioButton3", "CheckBox2"})
        QVERIFY2(seen.contains(QLatin1String(far)), far);
}

void ZoomTest::projectorIsFilled() {
    QScreen* const target = screenNamed(QStringLiteral("projector"));
    QVERIFY(target);
    QCOMPARE(target->devicePixelRatio(), 2.0);
    OwnSettings own;
    TForm1 form;
    form.setScreen(target);
    form.move(target->availableGeometry().topLeft());
    showMainWindow(&form, form.scroller(), own.settings);
    // Maximised explicitly, since this screen has room for the design and a first start there
    // would leave the window at its normal size.
    form.showMaximized();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    QTRY_VERIFY(form.isMaximized());
    // The state can change before the new size arrives. The factor is read below, so the test
    // waits until the width is nearly that of the screen.
    QTRY_VERIFY(form.width() > 1800);
    const qreal factor = form.scroller().zoom();
    const QSize content(edge(form.scroller().designSize().width(), factor),
                        edge(form.scroller().designSize().height(), factor));
    const QSize available = target->availableGeometry().size();
    // One direction is enough, as the other is left with a margin when the proportions differ. It
    // need not be exact, because the factor is cut to hundredths and a title bar takes height: for
    // the full 1080 it would be 1.41 and the content 1073 high.
    QVERIFY2(
        content.width() >= 0.85 * available.width() || content.height() >= 0.85 * available.height(),
        qPrintable(QStringLiteral("%1 x %2 at %3").arg(content.width()).arg(content.height()).arg(factor)));
    // Drawn at the device's resolution times the factor.
    QCOMPARE(form.PaintBox1->canvas().devicePixelRatio(), 2 * factor);
    QCOMPARE(form.Image1->picture().devicePixelRatio(), 2 * factor);
}

int main(int argc, char* argv[]) {
    // The first is the primary screen, where the other tests' windows open.
    // Sizes in logical pixels: 1366 x 768 device pixels at 125 % are 1093 x 614.
    qunsetenv("QT_SCALE_FACTOR");
    // The screens stand side by side without gap or overlap: the laptop starts at 1920 and the
    // projector at 1920 + 1093 = 3013. A changed width therefore means moving the screens to its
    // right. The tests find the screens by these names, so a renamed one has to be renamed there
    // too.
    return execOnScreens<ZoomTest>(R"({"screens": [
        {"name": "desk", "x": 0, "y": 0, "width": 1920, "height": 1200, "dpr": 1},
        {"name": "laptop", "x": 1920, "y": 0, "width": 1093, "height": 614, "dpr": 1.25},
        {"name": "projector", "x": 3013, "y": 0, "width": 1920, "height": 1080, "dpr": 2}]})",
                                   argc, argv);
}

#include "test_zoom.moc"
