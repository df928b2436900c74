// SPDX-License-Identifier: GPL-2.0-or-later
// Every text of the window inside its control at every zoom: each step from
// 50 to 300 % and the factors fitted to a maximised window on a 1366 x 768
// laptop at 125 %, a 1920 x 1080 screen and a 3840 x 2160 screen at 200 %.
// The texts are those the controls really draw, caught on their way to the
// paint engine. Also: group boxes' frames whole, scroll bars at least as
// thick as the system's, the menus zoomed with the window, and the Burkert
// radio button apart from the label beneath it.
#include "export/diagramexport.h"
#include "offscreenscreens.h"
#include "screen/formscroller.h"
#include "screen/formzoom.h"
#include "tasks/worksession.h"
#include "widgets/widgets.h"
#include "window/presentation.h"
#include "windowfixture.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPaintDevice>
#include <QPaintEngine>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QTest>
#include <QTextItem>
#include <QTimer>

#include <cmath>
#include <functional>
#include <memory>

using namespace wb;
using namespace wb::testing;

namespace {

// A paint engine that keeps the text it is given, where it is drawn.
class TextCatcher : public QPaintEngine {
public:
    struct Text {
        QString text;
        QFont font;
        QRectF ink; // in device pixels
    };
    QList<Text> texts;

    TextCatcher() : QPaintEngine(QPaintEngine::AllFeatures) {}
    bool begin(QPaintDevice*) override { return true; }
    bool end() override { return true; }
    void updateState(const QPaintEngineState& state) override {
        if (state.state() & QPaintEngine::DirtyTransform) transform_ = state.transform();
    }
    void drawPixmap(const QRectF&, const QPixmap&, const QRectF&) override {}
    void drawPolygon(const QPointF*, int, PolygonDrawMode) override {}
    void drawPath(const QPainterPath&) override {}
    void drawTextItem(const QPointF& at, const QTextItem& item) override {
        const QRectF ink = QFontMetricsF(item.font()).tightBoundingRect(item.text()).translated(at);
        texts.append({item.text(), item.font(), transform_.mapRect(ink)});
    }
    // The painter's transform includes the device pixel ratio: its texts lie
    // in device pixels.
    Type type() const override { return QPaintEngine::User; }

private:
    QTransform transform_;
};

// A device of a control's size, resolution and device pixel ratio whose
// painting only catches the text.
class TextDevice : public QPaintDevice {
public:
    explicit TextDevice(const QWidget* control)
        : size_(control->size()), ratio_(control->devicePixelRatioF()) {
        dpi_ = control->logicalDpiY();
    }
    QPaintEngine* paintEngine() const override { return &engine_; }
    QList<TextCatcher::Text> texts() const { return engine_.texts; }

protected:
    int metric(PaintDeviceMetric metric) const override {
        switch (metric) {
        case PdmWidth:
            return size_.width();
        case PdmHeight:
            return size_.height();
        case PdmWidthMM:
            return size_.width() * 254 / (dpi_ * 10);
        case PdmHeightMM:
            return size_.height() * 254 / (dpi_ * 10);
        case PdmNumColors:
            return INT_MAX;
        case PdmDepth:
            return 32;
        case PdmDpiX:
        case PdmDpiY:
        case PdmPhysicalDpiX:
        case PdmPhysicalDpiY:
            return dpi_;
        case PdmDevicePixelRatio:
            return int(ratio_);
        case PdmDevicePixelRatioScaled:
            return int(ratio_ * devicePixelRatioFScale());
        }
        return 0;
    }

private:
    QSize size_;
    qreal ratio_;
    int dpi_ = 96;
    mutable TextCatcher engine_;
};

// The text a control draws itself (without its children).
QList<TextCatcher::Text> textsOf(QWidget* control) {
    TextDevice device(control);
    control->render(&device, QPoint(), QRegion(), QWidget::RenderFlags());
    return device.texts();
}

bool isTextControl(const QWidget* widget) {
    if (const auto* label = qobject_cast<const QLabel*>(widget)) return !label->text().isEmpty();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget)) return !button->text().isEmpty();
    if (const auto* box = qobject_cast<const QGroupBox*>(widget)) return !box->title().isEmpty();
    return false;
}

// The factors: every step on the 100 % screen, and the fitted ones on the
// other screens (an empty screen name: the step on the first screen).
void addFactors() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<qreal>("factor");
    QTest::addColumn<bool>("sheet"); // the task sheet shown, which widens the design
    for (const qreal step : ZoomSteps)
        QTest::addRow("%g", step) << QString() << step << true;
    for (const bool sheet : {false, true}) {
        const char* const with = sheet ? ", with the task sheet" : "";
        QTest::addRow("fitted, 1366 x 768 at 125 %%%s", with) << QStringLiteral("laptop") << 0.0 << sheet;
        QTest::addRow("fitted, 1920 x 1080%s", with) << QStringLiteral("fullhd") << 0.0 << sheet;
        QTest::addRow("fitted, 3840 x 2160 at 200 %%%s", with) << QStringLiteral("uhd") << 0.0 << sheet;
    }
}

// A window with everything that has text shown: the example, MOND, the gas,
// a fit's ranges, a kept curve and the task sheet's first activity.
struct FullWindow : Window {
    QTemporaryDir copies;

    const bool sheet;

    explicit FullWindow(bool withSheet = true) : sheet(withSheet) {
        form->workSession().setAutosaveFolder(copies.path());
        form->Button3->click();
        form->CheckBox2->click();
        form->CheckBox3->click();
        form->Button8->click();
        form->Button12->click();
        if (!sheet) return;
        form->Button11->click();
        form->RadioButton7->click();
        form->Button16->click();
    }

    // The window at the row's factor: a step, or fitted to the window
    // maximised on a screen.
    void zoomTo(const QString& screen, qreal factor) {
        if (screen.isEmpty()) {
            form->scroller().setZoom(factor);
        } else {
            QScreen* target = screenNamed(screen);
            QVERIFY(target);
            form->showNormal();
            form->setScreen(target);
            form->move(target->availableGeometry().topLeft());
            form->showMaximized();
            QTRY_COMPARE(form->screen(), target);
            const QRect room = target->availableGeometry();
            QTRY_VERIFY(form->isMaximized() && room.contains(form->geometry()) &&
                        form->width() > room.width() - 10);
            form->scroller().fitToWindow();
            QVERIFY(form->scroller().zoom() != 1);
        }
        QApplication::processEvents();
    }
};

// The window of the test's row: with the task sheet or without, zoomed to the
// row's factor; `prepare` runs before the zoom.
std::unique_ptr<FullWindow> rowWindow(const std::function<void(FullWindow&)>& prepare = {}) {
    QFETCH(QString, screen);
    QFETCH(qreal, factor);
    QFETCH(bool, sheet);
    auto window = std::make_unique<FullWindow>(sheet);
    if (prepare) prepare(*window);
    window->zoomTo(screen, factor);
    return window;
}

QString where(const QWidget* control, const QRectF& ink) {
    const qreal ratio = control->devicePixelRatioF();
    return QStringLiteral("%1 at %2: ink %3, %4 to %5, %6 in %7 x %8 device pixels")
        .arg(control->objectName())
        .arg(zoomOf(control))
        .arg(ink.left())
        .arg(ink.top())
        .arg(ink.right())
        .arg(ink.bottom())
        .arg(control->width() * ratio)
        .arg(control->height() * ratio);
}

} // namespace

class TextFitTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { prepareApplication(); }
    void textInsideItsControl_data() { addFactors(); }
    void textInsideItsControl();
    void burkertButtonApartFromTheLabelBeneath_data() { addFactors(); }
    void burkertButtonApartFromTheLabelBeneath();
    void groupBoxFramesWhole_data() { addFactors(); }
    void groupBoxFramesWhole();
    void scrollBarsAtLeastTheSystems_data() { addFactors(); }
    void scrollBarsAtLeastTheSystems();
    void menusZoomWithTheWindow();
    void presentationTextInsideItsControl_data();
    void presentationTextInsideItsControl();
};

// The ink of every text a label, button, check box, radio button or group
// box draws lies inside the control.
void TextFitTest::textInsideItsControl() {
    const auto shown = rowWindow();
    FullWindow& window = *shown;
    if (QTest::currentTestFailed()) return;
    int checked = 0;
    QStringList cut;
    for (QWidget* control : controlsOf(window.form.get())) {
        if (!isTextControl(control)) continue;
        const QList<TextCatcher::Text> texts = textsOf(control);
        QVERIFY2(!texts.isEmpty(), qPrintable(control->objectName()));
        // In device pixels; ink within half of one of the edge is no cut a
        // reader would see.
        const qreal ratio = control->devicePixelRatioF();
        const QRectF inside =
            QRectF(QPointF(0, 0), QSizeF(control->size()) * ratio).adjusted(-0.5, -0.5, 0.5, 0.5);
        for (const TextCatcher::Text& text : texts)
            if (!inside.contains(text.ink)) cut << where(control, text.ink);
        ++checked;
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("\n"))));
    QVERIFY2(checked > 70, qPrintable(QString::number(checked)));
    QVERIFY(window.faults.isEmpty());
}

// Its rectangle ends above the label's, with at least a pixel between.
void TextFitTest::burkertButtonApartFromTheLabelBeneath() {
    const auto shown = rowWindow();
    FullWindow& window = *shown;
    if (QTest::currentTestFailed()) return;
    QVERIFY2(window->RadioButton6->geometry().bottom() + 1 < window->Label6->geometry().top(),
             qPrintable(QStringLiteral("%1 and %2 at %3")
                            .arg(window->RadioButton6->geometry().bottom())
                            .arg(window->Label6->geometry().top())
                            .arg(window->scroller().zoom())));
}

// No control inside a group box paints over the box's frame: along its left,
// right and bottom edges the box with its controls shows what the box alone
// shows.
void TextFitTest::groupBoxFramesWhole() {
    const auto shown = rowWindow();
    FullWindow& window = *shown;
    if (QTest::currentTestFailed()) return;
    int boxes = 0;
    for (QGroupBox* box : window->findChildren<QGroupBox*>()) {
        if (!box->isVisibleTo(window.form.get())) continue;
        const qreal ratio = box->devicePixelRatioF();
        QImage alone(box->size() * ratio, QImage::Format_RGB32),
            whole(box->size() * ratio, QImage::Format_RGB32);
        alone.setDevicePixelRatio(ratio);
        whole.setDevicePixelRatio(ratio);
        box->render(&alone, QPoint(), QRegion(), QWidget::DrawWindowBackground);
        box->render(&whole, QPoint(), QRegion(), QWidget::DrawWindowBackground | QWidget::DrawChildren);
        const int right = alone.width() - 1, bottom = alone.height() - 1;
        const int top = int(std::ceil(box->fontMetrics().height() * ratio));
        for (int y = top; y <= bottom; ++y)
            for (const int x : {0, 1, right - 1, right})
                QVERIFY2(alone.pixel(x, y) == whole.pixel(x, y),
                         qPrintable(QStringLiteral("%1 at %2, %3").arg(box->objectName()).arg(x).arg(y)));
        for (int x = 0; x <= right; ++x)
            for (const int y : {bottom - 1, bottom})
                QVERIFY2(alone.pixel(x, y) == whole.pixel(x, y),
                         qPrintable(QStringLiteral("%1 at %2, %3").arg(box->objectName()).arg(x).arg(y)));
        ++boxes;
    }
    QVERIFY(boxes >= (window.sheet ? 6 : 5));
}

// The scroll bars of the lists and texts (and the window's own) keep at least
// the system's thickness when the content is zoomed out; the sliders are
// controls of the design and zoom with it.
void TextFitTest::scrollBarsAtLeastTheSystems() {
    const auto shown = rowWindow([](FullWindow& window) {
        for (int i = 0; i < 40; ++i)
            window->ListBox1->addItem(
                QStringLiteral("Eine weitere Aufgabe, deren Name länger ist als die Liste breit"));
    });
    FullWindow& window = *shown;
    if (QTest::currentTestFailed()) return;
    // The window's own bars too: the factor kept in a window half the size.
    const qreal zoom = window->scroller().zoom();
    const QSize half = window->size() / 2;
    window->showNormal();
    window->scroller().setZoom(zoom);
    window->resize(half);
    QApplication::processEvents();
    const int system = QApplication::style()->pixelMetric(QStyle::PM_ScrollBarExtent);
    int bars = 0;
    for (QScrollBar* bar : window->findChildren<QScrollBar*>()) {
        if (qobject_cast<FormScrollBar*>(bar) || !bar->isVisibleTo(window.form.get())) continue;
        const int thickness = bar->orientation() == Qt::Horizontal ? bar->height() : bar->width();
        QVERIFY2(thickness >= system, qPrintable(QStringLiteral("%1 of %2: %3")
                                                     .arg(bar->objectName(), bar->parent()->objectName())
                                                     .arg(thickness)));
        ++bars;
    }
    QVERIFY2(bars >= (window.sheet ? 3 : 2), qPrintable(QString::number(bars)));
}

// The diagram's menu and the task sheet's menu of sheets take the window's
// zoom: their text, and the style's sizes, as the controls have them.
void TextFitTest::menusZoomWithTheWindow() {
    for (const qreal factor : {0.75, 1.0, 2.0}) {
        FullWindow window;
        window->scroller().setZoom(factor);
        QApplication::processEvents();
        qreal pixels = 0;
        QString name;
        QTimer::singleShot(50, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                pixels = menu->font().pointSizeF() * menu->logicalDpiY() / 72.0;
                if (menu->font().pixelSize() > 0) pixels = menu->font().pixelSize();
                name = menu->objectName();
                menu->close();
            }
        });
        QContextMenuEvent request(QContextMenuEvent::Keyboard, QPoint(10, 10),
                                  window->mapToGlobal(QPoint(10, 10)));
        window->Button1->setFocus();
        QApplication::sendEvent(window->Button1, &request);
        QTest::qWait(100);
        QCOMPARE(name, QStringLiteral("DiagramMenu"));
        QVERIFY2(std::abs(pixels - 11 * factor) < 0.01, qPrintable(QString::number(pixels)));

        pixels = 0;
        name.clear();
        QTimer::singleShot(50, [&] {
            if (auto* menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())) {
                pixels = menu->font().pointSizeF() * menu->logicalDpiY() / 72.0;
                if (menu->font().pixelSize() > 0) pixels = menu->font().pixelSize();
                name = QStringLiteral("sheets");
                menu->close();
            }
        });
        window->Button13->click();
        QTest::qWait(100);
        QCOMPARE(name, QStringLiteral("sheets"));
        QVERIFY2(std::abs(pixels - 11 * factor) < 0.01, qPrintable(QString::number(pixels)));
    }
}

void TextFitTest::presentationTextInsideItsControl_data() {
    QTest::addColumn<QString>("screen");
    QTest::newRow("1920 x 1080") << QStringLiteral("fullhd");
    QTest::newRow("3840 x 2160 at 200 %") << QStringLiteral("uhd");
    QTest::newRow("1366 x 768 at 125 %") << QStringLiteral("laptop");
}

// The presentation view's texts, its fields' values among them, lie inside
// their controls on a projector and on a laptop.
void TextFitTest::presentationTextInsideItsControl() {
    QFETCH(QString, screen);
    FullWindow window(false);
    QScreen* target = screenNamed(screen);
    QVERIFY(target);
    window->presentOn(target);
    PresentationView* view = window->presentationView();
    QVERIFY(view);
    QTRY_VERIFY(view->isVisible() && view->geometry() == target->geometry());
    QApplication::processEvents();
    int checked = 0;
    QStringList cut;
    for (QWidget* control : view->findChildren<QWidget*>()) {
        const auto* field = qobject_cast<const QLineEdit*>(control);
        if (!isTextControl(control) && !(field && !field->text().isEmpty())) continue;
        if (!control->isVisibleTo(view)) continue;
        const qreal ratio = control->devicePixelRatioF();
        const QRectF inside =
            QRectF(QPointF(0, 0), QSizeF(control->size()) * ratio).adjusted(-0.5, -0.5, 0.5, 0.5);
        // The readout's large values are copied from pictures of their
        // letters, not drawn as text: their ink is the label's to tell.
        QList<QRectF> inks;
        if (const auto* large = qobject_cast<const LargeTextLabel*>(control)) {
            const QRectF ink = large->inkRect();
            inks << QRectF(ink.topLeft() * ratio, ink.size() * ratio);
        } else {
            for (const TextCatcher::Text& text : textsOf(control))
                inks << text.ink;
        }
        QVERIFY2(!inks.isEmpty(), qPrintable(control->objectName()));
        for (const QRectF& ink : inks)
            if (!inside.contains(ink)) cut << where(control, ink);
        ++checked;
    }
    QVERIFY2(cut.isEmpty(), qPrintable(cut.join(QStringLiteral("\n"))));
    QVERIFY2(checked >= 20, qPrintable(QString::number(checked)));
}

int main(int argc, char* argv[]) {
    // Sizes in logical pixels: 1366 x 768 device pixels at 125 % are 1093 x 614.
    qunsetenv("QT_SCALE_FACTOR");
    return execOnScreens<TextFitTest>(R"({"screens": [
        {"name": "desk", "x": 0, "y": 0, "width": 1920, "height": 1200, "logicalDpi": 96, "dpr": 1},
        {"name": "laptop", "x": 1920, "y": 0, "width": 1093, "height": 614, "logicalDpi": 96, "dpr": 1.25},
        {"name": "fullhd", "x": 3013, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "dpr": 1},
        {"name": "uhd", "x": 4933, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "dpr": 2}]})",
                                      argc, argv);
}

#include "test_textfit.moc"
