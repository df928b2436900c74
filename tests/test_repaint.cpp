// SPDX-License-Identifier: GPL-2.0-or-later
// What a step of the window repaints: only what changed, and the screen
// after many such steps is the screen of a full repaint.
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

// What the window's backing store holds: the screen, as painted so far.
QImage screen(TForm1* form) {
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

void RepaintTest::screenAfterStepsIsTheFullRepaint() {
    Window window;
    QTest::mouseClick(window->Button3, Qt::LeftButton);
    settle();
    const auto drag = [&](QScrollBar* bar, int steps, int by) {
        for (int i = 0; i < steps; ++i) {
            bar->setValue(bar->value() + by);
            QCoreApplication::processEvents();
        }
    };
    const auto compareWithFullRepaint = [&](const char* where) {
        settle();
        const QImage painted = screen(window.form.get());
        window->repaint();
        QVERIFY2(screen(window.form.get()) == painted, where);
    };
    drag(window->ScrollBar3, 40, 3);
    drag(window->ScrollBar3, 60, -4);
    compareWithFullRepaint("velocity");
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

QTEST_MAIN(RepaintTest)
#include "test_repaint.moc"
