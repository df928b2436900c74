// SPDX-License-Identifier: GPL-2.0-or-later
// Small screens: the window's controls scroll below the design size and stay
// put at it or above; the window's place lies on its screen.
#include "screen/formscroller.h"
#include "windowfixture.h"

#include <QApplication>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QTest>
#include <QWheelEvent>

using namespace wb;
using namespace wb::testing;

namespace {

// The part of the window the controls show in, between the bars.
QRect view(TForm1* form) {
    FormScroller& scroller = form->scroller();
    const int width = scroller.verticalBar()->isVisible() ? scroller.verticalBar()->x() : form->width();
    const int height = scroller.horizontalBar()->isVisible() ? scroller.horizontalBar()->y() : form->height();
    return {0, 0, width, height};
}

QRect inWindow(TForm1* form, QWidget* control) {
    return {control->mapTo(form, QPoint(0, 0)), control->size()};
}

void wheel(QWidget* target, int delta) {
    QWheelEvent event(QPointF(10, 4), target->mapToGlobal(QPointF(10, 4)), {}, QPoint(0, delta), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

} // namespace

class SmallScreenTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { prepareApplication(); }
    void designSizeIsTheControlsAndTheirMargin();
    void atTheDesignSizeNothingMoves();
    void smallWindowScrolls_data();
    void smallWindowScrolls();
    void keyboardFocusScrollsIntoView();
    void wheelScrollsWhereNoControlTakesIt();
    void informationPageCanBeReadWhole_data();
    void informationPageCanBeReadWhole();
    void fitIntoScreen_data();
    void fitIntoScreen();
    void placedOnItsScreen();
};

void SmallScreenTest::designSizeIsTheControlsAndTheirMargin() {
    Window window;
    // The fit panel, the tallest, ends at 813.
    QCOMPARE(window->scroller().designSize(), QSize(1282, 821));
    // A further panel right of the others widens it.
    auto* panel = new QWidget(window.form.get());
    panel->setGeometry(1282, 8, 100, 745);
    QCOMPARE(window->scroller().designSize(), QSize(1390, 821));
}

void SmallScreenTest::atTheDesignSizeNothingMoves() {
    Window large;
    QTest::mouseClick(large->Button3, Qt::LeftButton);
    const QImage reference = large.screen().copy(0, 0, 1282, 821);

    Window exact;
    exact->resize(1282, 821);
    QTest::mouseClick(exact->Button3, Qt::LeftButton);
    QApplication::processEvents();
    for (Window* window : {&large, &exact}) {
        QVERIFY(!(*window)->scroller().horizontalBar()->isVisible());
        QVERIFY(!(*window)->scroller().verticalBar()->isVisible());
        QCOMPARE((*window)->scroller().offset(), QPoint());
        QCOMPARE((*window)->children().last(), (*window)->Panel2);
    }
    QCOMPARE(exact.screen(), reference);

    // Back from a small size, everything is where it was.
    exact->resize(500, 400);
    exact->scroller().verticalBar()->setValue(200);
    exact->resize(1282, 821);
    QCOMPARE(exact->Panel1->geometry(), QRect(8, 536, 769, 217));
    QCOMPARE(exact->children().last(), exact->Panel2);
    QCOMPARE(exact.screen(), reference);
}

void SmallScreenTest::smallWindowScrolls_data() {
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("horizontal");
    QTest::addColumn<bool>("vertical");
    // A 1366 x 768 laptop at 125 %, maximized; one at 100 % with its task bar; a small window.
    QTest::newRow("1090 x 589") << QSize(1090, 589) << true << true;
    QTest::newRow("1366 x 728") << QSize(1366, 728) << false << true;
    QTest::newRow("1040 x 755") << QSize(1040, 755) << true << true; // the vertical bar takes the width
    QTest::newRow("600 x 400") << QSize(600, 400) << true << true;
    QTest::newRow("1033 x 700") << QSize(1033, 700) << true << true;
    QTest::newRow("1100 x 821") << QSize(1100, 821) << true << true; // the horizontal bar takes the height
    QTest::newRow("1300 x 821") << QSize(1300, 821) << false << false;
    QTest::newRow("1300 x 761") << QSize(1300, 761) << false << true; // the fit panel reaches lower
}

void SmallScreenTest::smallWindowScrolls() {
    QFETCH(QSize, size);
    QFETCH(bool, horizontal);
    QFETCH(bool, vertical);
    Window window;
    window->resize(size);
    QApplication::processEvents();
    FormScroller& scroller = window->scroller();
    QCOMPARE(scroller.horizontalBar()->isVisible(), horizontal);
    QCOMPARE(scroller.verticalBar()->isVisible(), vertical);

    // Scrolled to the end, the controls at the bottom right are in view, whole.
    scroller.horizontalBar()->setValue(scroller.horizontalBar()->maximum());
    scroller.verticalBar()->setValue(scroller.verticalBar()->maximum());
    for (QWidget* control : std::initializer_list<QWidget*>{window->Edit6, window->Button12})
        QVERIFY2(view(window.form.get()).contains(inWindow(window.form.get(), control)),
                 qPrintable(control->objectName()));
    // The controls moved together and keep their places among themselves.
    const QPoint offset = scroller.offset();
    QCOMPARE(window->Image1->pos(), QPoint(8, 8) - offset);
    QCOMPARE(window->Panel4->pos(), QPoint(784, 8) - offset);
    QCOMPARE(window->Button2->geometry(), QRect(664, 176, 89, 25));
    QCOMPARE(window->Panel6->pos(), QPoint(1033, 8) - offset);

    // Scrolled back, the chart is where it always is.
    scroller.horizontalBar()->setValue(0);
    scroller.verticalBar()->setValue(0);
    QCOMPARE(window->Image1->pos(), QPoint(8, 8));
}

void SmallScreenTest::keyboardFocusScrollsIntoView() {
    Window window;
    window->resize(600, 400);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.form.get()));
    window->Button1->setFocus(Qt::TabFocusReason);
    // Every tab stop, reached with the keyboard, is shown whole.
    QList<QWidget*> visited;
    while (visited.size() < 30) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* focus = QApplication::focusWidget();
        QVERIFY(focus);
        if (focus == window->Button1) break;
        visited << focus;
        QVERIFY2(view(window.form.get()).contains(inWindow(window.form.get(), focus)),
                 qPrintable(focus->objectName()));
    }
    for (QWidget* far : std::initializer_list<QWidget*>{window->Button2, window->ScrollBar4, window->Edit8,
                                                        window->RadioButton1})
        QVERIFY2(visited.contains(far), qPrintable(far->objectName()));
}

void SmallScreenTest::wheelScrollsWhereNoControlTakesIt() {
    Window window;
    window->resize(1090, 589);
    QApplication::processEvents();
    // A turn that no control takes reaches the window.
    wheel(window.form.get(), -120);
    QVERIFY(window->scroller().offset().y() > 0);
    // Over a slider the wheel moves the slider, not the window.
    const QPoint offset = window->scroller().offset();
    const int position = window->ScrollBar1->value();
    wheel(window->ScrollBar1, -120);
    QCOMPARE(window->ScrollBar1->value(), position + 1);
    QCOMPARE(window->scroller().offset(), offset);
    // At the design size the window does not scroll.
    window->resize(1300, 997);
    wheel(window.form.get(), -120);
    QCOMPARE(window->scroller().offset(), QPoint());
}

void SmallScreenTest::informationPageCanBeReadWhole_data() {
    QTest::addColumn<QSize>("size");
    QTest::newRow("1090 x 589") << QSize(1090, 589); // a 1366 x 768 laptop at 125 %
    QTest::newRow("600 x 400") << QSize(600, 400);
}

void SmallScreenTest::informationPageCanBeReadWhole() {
    QFETCH(QSize, size);
    Window window;
    window->resize(size);
    window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(window.form.get()));
    FormScroller& scroller = window->scroller();
    QTest::mouseClick(window->Button5, Qt::LeftButton); // "INFO"
    QVERIFY(window->Panel2->isVisible());
    // It opens at its top left, though the focus is on its back button.
    const QRect page = inWindow(window.form.get(), window->Panel2);
    QVERIFY(view(window.form.get()).contains(page.topLeft()));
    QCOMPARE(QApplication::focusWidget(), window->Button7);

    // The window's bars and the wheel bring every part of both pages into view.
    QScrollBar* down = scroller.verticalBar();
    QTest::mouseClick(down, Qt::LeftButton, {}, QPoint(down->width() / 2, down->height() - 4)); // its arrow
    QCOMPARE(scroller.offset().y(), 20 + 4); // the page's top was 4 pixels from the window's
    for (int turn = 0; turn < 20; ++turn)
        wheel(window.form.get(), -120 * 5); // where a turn over the page arrives
    QCOMPARE(down->value(), down->maximum());
    QScrollBar* across = scroller.horizontalBar();
    QTest::mouseClick(across, Qt::LeftButton, {}, QPoint(across->width() - 4, across->height() / 2));
    QVERIFY(across->value() > 0);
    // Both pages, each corner in turn.
    for (PictureBox* page : {window->Image7, window->Image8}) {
        if (page == window->Image8) QTest::mouseClick(window->Button10, Qt::LeftButton);
        QVERIFY(page->isVisible());
        const auto shown = [&](QPoint point) {
            return view(window.form.get()).contains(page->mapTo(window.form.get(), point));
        };
        across->setValue(across->maximum());
        down->setValue(down->maximum());
        QVERIFY(shown(QPoint(page->width() - 1, page->height() - 1)));
        QVERIFY(view(window.form.get()).contains(inWindow(window.form.get(), window->Button10)));
        across->setValue(0);
        QVERIFY(shown(QPoint(0, page->height() - 1)));
        down->setValue(0);
        QVERIFY(shown(QPoint(0, 0)));
        across->setValue(across->maximum());
        QVERIFY(shown(QPoint(page->width() - 1, 0)));
        down->setValue(down->maximum());
    }
    for (int turn = 0; turn < 20; ++turn)
        wheel(window.form.get(), 120 * 5);
    QCOMPARE(down->value(), 0);
    QVERIFY(window->Panel2->isVisible());
    QVERIFY(window.faults.isEmpty());
}

void SmallScreenTest::fitIntoScreen_data() {
    QTest::addColumn<QRect>("available");
    QTest::addColumn<QMargins>("frame");
    QTest::addColumn<QRect>("fitted");
    QTest::newRow("1920 x 1080") << QRect(0, 0, 1920, 1080) << QMargins() << QRect(114, 83, 1200, 997);
    QTest::newRow("task bar") << QRect(0, 0, 1920, 1040) << QMargins() << QRect(114, 43, 1200, 997);
    QTest::newRow("title bar") << QRect(0, 0, 1920, 1040) << QMargins(2, 30, 2, 2)
                               << QRect(114, 41, 1200, 997);
    QTest::newRow("laptop") << QRect(0, 0, 1366, 728) << QMargins(0, 30, 0, 0) << QRect(114, 30, 1200, 698);
    QTest::newRow("narrow") << QRect(0, 0, 1024, 768) << QMargins() << QRect(0, 0, 1024, 768);
    QTest::newRow("second screen") << QRect(1920, 0, 1920, 1080) << QMargins() << QRect(1920, 83, 1200, 997);
    QTest::newRow("fits") << QRect(0, 0, 1400, 1300) << QMargins() << QRect(114, 212, 1200, 997);
}

void SmallScreenTest::fitIntoScreen() {
    QFETCH(QRect, available);
    QFETCH(QMargins, frame);
    QFETCH(QRect, fitted);
    QCOMPARE(wb::fitIntoScreen(QRect(114, 212, 1200, 997), available, frame), fitted);
    QVERIFY(available.contains(fitted.marginsAdded(frame)));
}

void SmallScreenTest::placedOnItsScreen() {
    TForm1 form;
    // Its normal geometry fitted onto the screen, within the window's frame.
    const auto placeOnScreen = [](QWidget* window) {
        window->setGeometry(
            wb::fitIntoScreen(window->geometry(), window->screen()->availableGeometry(), windowFrame(window)));
    };
    placeOnScreen(&form);
    const QRect available = form.screen()->availableGeometry();
    QVERIFY2(
        available.contains(form.geometry()),
        qPrintable(
            QStringLiteral("%1,%2 %3x%4").arg(form.x()).arg(form.y()).arg(form.width()).arg(form.height())));
    form.show();
    QVERIFY(QTest::qWaitForWindowExposed(&form));
    // Placed again with the window system's frame known, it lies on the screen whole.
    form.move(available.right() - 50, available.bottom() - 50);
    placeOnScreen(&form);
    QTRY_VERIFY(available.contains(form.frameGeometry()));
    // The controls that do not fit scroll.
    QTRY_COMPARE(form.scroller().horizontalBar()->isVisible(), form.width() < 1282);
}

QTEST_MAIN(SmallScreenTest)
#include "test_small_screen.moc"
