// SPDX-License-Identifier: GPL-2.0-or-later
// What a step of the window repaints: only what changed, and the screen
// after many such steps is the screen of a full repaint.
#include "offscreenscreens.h"
#include "screen/formscroller.h"
#include "windowfixture.h"

#include <QApplication>
#include <QGroupBox>
#include <QPaintEvent>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

using namespace wb;
using namespace wb::testing;

namespace {

// The paint events of every widget, by object name.
class PaintLog : public QObject {
public:
    PaintLog() { qApp->installEventFilter(this); }
    ~PaintLog() override { qApp->removeEventFilter(this); }
    QMap<QString, QRegion> painted;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted[watched->objectName()] += static_cast<QPaintEvent*>(event)->region();
        return false;
    }
};

void settle() {
    for (int i = 0; i < 5; ++i)
        QCoreApplication::processEvents();
}

// What the window's backing store holds: the screen, as painted so far. (The
// offscreen platform keeps it in logical pixels: ratio 1 only.)
QImage backingStore(TForm1* form) {
    return form->screen()->grabWindow(form->winId()).toImage();
}

qint64 area(const QRegion& region) {
    qint64 pixels = 0;
    for (const QRect& rect : region)
        pixels += qint64(rect.width()) * rect.height();
    return pixels;
}

} // namespace

class RepaintTest : public QObject {
    Q_OBJECT
private slots:
    void aDragStepPaintsOnlyWhatChanged_data();
    void aDragStepPaintsOnlyWhatChanged();
    void screenAfterStepsIsTheFullRepaint_data();
    void screenAfterStepsIsTheFullRepaint();
    void theChartIsTheShownDiagram();
    void curvesKeptByAFaultMoveOntoTheNewChart();
};

void RepaintTest::aDragStepPaintsOnlyWhatChanged_data() {
    QTest::addColumn<Qt::Key>("key");
    QTest::addColumn<bool>("barShrinks");
    QTest::newRow("denser halo, taller bar") << Qt::Key_Right << false;
    QTest::newRow("thinner halo, shorter bar") << Qt::Key_Left << true;
}

void RepaintTest::aDragStepPaintsOnlyWhatChanged() {
    QFETCH(Qt::Key, key);
    QFETCH(bool, barShrinks);
    Window window;
    QTest::mouseClick(window->Button3, Qt::LeftButton);
    window->ScrollBar3->setFocus();
    settle();
    // Steps until one of them changes the bar, which that step repaints.
    QRect oldBar;
    PaintLog log;
    for (int i = 0; i < 50; ++i) {
        oldBar = window->Shape1->geometry();
        log.painted.clear();
        QTest::keyClick(window->ScrollBar3, key);
        settle();
        if (window->Shape1->geometry() != oldBar) break;
    }
    QVERIFY(window.faults.isEmpty());
    QVERIFY(window->Shape1->height() != oldBar.height());
    QCOMPARE(window->Shape1->height() < oldBar.height(), barShrinks);

    // The curves' old and new extent: a small part of the diagram.
    const QRegion surface = log.painted.value(QStringLiteral("PaintBox1"));
    QVERIFY(!surface.isEmpty());
    QVERIFY2(area(surface) < 770 * 520 / 5, qPrintable(QString::number(area(surface))));
    for (const char* changed : {"ScrollBar3", "Edit3", "Shape1"})
        QVERIFY2(log.painted.contains(QLatin1String(changed)), changed);
    // Nothing of their own changed; the charts lie under the opaque surface.
    for (const char* unchanged :
         {"Form1", "Panel1", "Panel4", "GroupBox1", "GroupBox2", "GroupBox3", "Panel3", "Image1", "Edit1",
          "Edit2", "Edit4", "Edit5", "ScrollBar1", "Label6"})
        QVERIFY2(!log.painted.contains(QLatin1String(unchanged)), unchanged);
    // The group box of the bars paints only where a shorter bar uncovers it.
    const QRegion groupBox = log.painted.value(QStringLiteral("GroupBox4"));
    QCOMPARE(groupBox.isEmpty(), !barShrinks);
    QVERIFY((groupBox - oldBar).isEmpty());
}

void RepaintTest::screenAfterStepsIsTheFullRepaint_data() {
    QTest::addColumn<bool>("fitted");
    QTest::newRow("100 %") << false;
    QTest::newRow("fitted to the maximised window") << true;
}

void RepaintTest::screenAfterStepsIsTheFullRepaint() {
    QFETCH(bool, fitted);
    Window window;
    QScreen* target = screenNamed(QStringLiteral("desk"));
    QVERIFY(target);
    window->setScreen(target);
    window->move(target->availableGeometry().topLeft());
    window->showMaximized();
    QTRY_COMPARE(window->screen(), target);
    QTRY_VERIFY(window->isMaximized() && window->width() > target->availableGeometry().width() - 10);
    if (fitted) {
        window->scroller().fitToWindow();
        QVERIFY(window->scroller().zoom() > 1);
    }
    QCOMPARE(window->devicePixelRatio(), target->devicePixelRatio());
    QTest::mouseClick(window->Button3, Qt::LeftButton);
    settle();
    const auto drag = [&](QScrollBar* bar, int steps, int by) {
        for (int i = 0; i < steps; ++i) {
            bar->setValue(bar->value() + by);
            QCoreApplication::processEvents();
        }
    };
    // What the steps left in the backing store, and the window drawn whole.
    const auto compareWithFullRepaint = [&](const char* where) {
        window.settleMap(); // the map's worker repaints when it has caught up
        settle();
        const QImage shown = backingStore(window.form.get());
        const QImage whole = window->grab().toImage().convertToFormat(shown.format());
        QVERIFY2(whole == shown, where);
    };
    drag(window->ScrollBar3, 40, 3);
    drag(window->ScrollBar3, 60, -4);
    compareWithFullRepaint("velocity");
    drag(window->ScrollBar1, 30, 4);
    drag(window->ScrollBar2, 30, -5);
    compareWithFullRepaint("velocity, disk");
    QTest::mouseClick(window->RadioButton3, Qt::LeftButton);
    drag(window->ScrollBar4, 30, 5);
    compareWithFullRepaint("mass");
    QTest::mouseClick(window->RadioButton2, Qt::LeftButton);
    drag(window->ScrollBar1, 30, -3);
    compareWithFullRepaint("density");
    QTest::mouseClick(window->Button4, Qt::LeftButton);
    compareWithFullRepaint("erased");
    QTest::mouseClick(window->Button6, Qt::LeftButton);
    drag(window->ScrollBar3, 20, 50);
    compareWithFullRepaint("NFW, far steps");
}

void RepaintTest::theChartIsTheShownDiagram() {
    Window window;
    QCOMPARE(window->PaintBox1->canvas().chart(), window->Image1->picture());
    QVERIFY(window->PaintBox1->testAttribute(Qt::WA_OpaquePaintEvent));
    const struct {
        QRadioButton* button;
        PictureBox* chart;
    } choices[] = {{window->RadioButton2, window->Image2},
                   {window->RadioButton3, window->Image3},
                   {window->RadioButton1, window->Image1}};
    for (const auto& choice : choices) {
        QTest::mouseClick(choice.button, Qt::LeftButton);
        QCOMPARE(window->PaintBox1->canvas().chart(), choice.chart->picture());
    }
    // With no chart shown, what lies beneath shows through the curves.
    window->Image1->hide();
    QVERIFY(!window->PaintBox1->canvas().hasChart());
    QVERIFY(!window->PaintBox1->testAttribute(Qt::WA_OpaquePaintEvent));
    window->Image1->show();
    QCOMPARE(window->PaintBox1->canvas().chart(), window->Image1->picture());
}

void RepaintTest::curvesKeptByAFaultMoveOntoTheNewChart() {
    Window window;
    QTest::mouseClick(window->Button3, Qt::LeftButton);
    Plotter velocity(IsoPreset, true, Diagram::Velocity);
    QVERIFY(!velocity.update());

    // A zero disk scale fails before any curve is erased, in every diagram.
    window->ScrollBar2->setValue(-200);
    QCOMPARE(window.faults.size(), 1);
    QTest::mouseClick(window->RadioButton3, Qt::LeftButton);
    QCOMPARE(window.faults.size(), 2);

    velocity.view.canvas.setChart(window->Image3->picture());
    QCOMPARE(window->PaintBox1->canvas().image(), velocity.view.canvas.image());
    settle();
    const QImage shot = window.screen();
    QCOMPARE(window.screenPixel(shot, 525, 132), Black); // the velocity curve on the mass chart
    QCOMPARE(window.screenPixel(shot, 20, 20), window->Image3->picture().pixel(20, 20));
}

int main(int argc, char* argv[]) {
    qunsetenv("QT_SCALE_FACTOR");
    return execOnScreens<RepaintTest>(R"({"screens": [
        {"name": "desk", "x": 0, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "dpr": 1}]})",
                                      argc, argv);
}

#include "test_repaint.moc"
