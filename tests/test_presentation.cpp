// SPDX-License-Identifier: GPL-2.0-or-later
// The presentation view: over a whole screen, readable from the back of a
// classroom, moved by the window and moving it, and left by Escape or F5.
#include "offscreenscreens.h"
#include "physics/fit.h"
#include "pictures/fitpictures.h"
#include "pictures/palette.h"
#include "widgets/presentationdiagram.h"
#include "widgets/widgets.h"
#include "windowfixture.h"

#include <QAccessible>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QTest>

#include <algorithm>
#include <vector>

using namespace wb;
using namespace wb::testing;

namespace {

// The view shown over `screen` from the window, once it covers it.
PresentationView* presentOn(TForm1* form, QScreen* screen) {
    form->presentOn(screen);
    PresentationView* view = form->presentationView();
    if (!view) return nullptr;
    const bool covers = QTest::qWaitFor([&] {
        return view->isVisible() && view->screen() == screen && view->geometry() == screen->geometry() &&
               view->windowHandle()->isExposed();
    });
    return covers ? view : nullptr;
}

// The median over the plot's columns of how many pixels of `colour` each
// holds, where it holds any: the thickness of a flat curve.
int medianThickness(const QImage& picture, const QRect& plot, QRgb colour) {
    std::vector<int> counts;
    for (int x = plot.left(); x <= plot.right(); ++x) {
        int count = 0;
        for (int y = plot.top(); y <= plot.bottom(); ++y)
            count += (picture.pixel(x, y) | 0xff000000u) == (colour | 0xff000000u);
        if (count > 0) counts.push_back(count);
    }
    if (counts.empty()) return 0;
    std::nth_element(counts.begin(), counts.begin() + counts.size() / 2, counts.end());
    return counts[counts.size() / 2];
}

} // namespace

class PresentationTest : public QObject {
    Q_OBJECT
private slots:
    void initTestCase() { prepareApplication(); }
    void init();
    void cleanup();
    void fillsTheScreenReadably_data();
    void fillsTheScreenReadably();
    void f5AndEscapeGoAndReturn();
    void inTheWindowsPlaceTheWindowComesBack();
    void windowMovesTheView();
    void viewMovesTheWindowByMouseAndKeyboard();
    void screenAfterADragIsTheFullRepaint();
    void brightLookHasAWhiteBackground();
    void diagramIsNamedAndDescribed();
    void largeValuesAreDrawnAsALabelDrawsThem();
    void largeValuesFollowTextColourAndFont_data();
    void largeValuesFollowTextColourAndFont();

private:
    std::unique_ptr<Window> window_;
};

void PresentationTest::init() {
    window_ = std::make_unique<Window>();
    TForm1* form = window_->form.get();
    // The isothermal example with the MOND comparison, as a teacher shows it.
    form->RadioButton1->setChecked(true);
    form->Button3->click();
    form->CheckBox2->setChecked(true);
    QVERIFY(form->screen() == screenNamed(QStringLiteral("desk")));
}

void PresentationTest::cleanup() {
    QVERIFY(window_->faults.isEmpty());
    window_.reset();
}

void PresentationTest::fillsTheScreenReadably_data() {
    QTest::addColumn<QString>("screen");
    QTest::addColumn<bool>("projector"); // 1920 x 1080: the diagram fills 85 % of a side
    QTest::newRow("1920 x 1080") << "fullhd" << true;
    QTest::newRow("3840 x 2160 at 200 %") << "uhd" << true;
    QTest::newRow("1366 x 768 at 125 %") << "laptop" << false;
    QTest::newRow("1080 x 1920 upright") << "upright" << false;
}

void PresentationTest::fillsTheScreenReadably() {
    QFETCH(QString, screen);
    QFETCH(bool, projector);
    TForm1* form = window_->form.get();
    QScreen* target = screenNamed(screen);
    QVERIFY(target);
    PresentationView* view = presentOn(form, target);
    QVERIFY(view);
    const QSize size = target->geometry().size();
    const qreal ratio = target->devicePixelRatio();
    QCOMPARE(view->devicePixelRatioF(), ratio);

    PresentationDiagram* diagram = view->PaintBox4;
    if (projector)
        QVERIFY2(diagram->width() >= 0.85 * size.width() || diagram->height() >= 0.85 * size.height(),
                 qPrintable(QStringLiteral("%1 x %2").arg(diagram->width()).arg(diagram->height())));
    // The axes' numbers at least 2 % of the screen's height, in ink.
    const auto labels =
        presentation::axisLabels(diagram->diagram(), diagram->chartLayout(), QStringLiteral(","));
    QVERIFY(!labels.isEmpty());
    for (const presentation::AxisLabel& label : labels)
        QVERIFY2(label.ink.height() >= 0.02 * size.height(), qPrintable(label.text));
    // The readout in type at least as large.
    for (QLabel* value : {view->Label71, view->Label72, view->Label74, view->Label75}) {
        QVERIFY2(value->isVisible(), qPrintable(value->objectName()));
        QVERIFY2(QFontMetricsF(value->font()).capHeight() >= 0.02 * size.height(),
                 qPrintable(value->objectName()));
    }
    QCOMPARE(view->Label71->text(), form->Edit9->text());
    QCOMPARE(view->Label74->text(), form->Edit11->text());

    // The disk's and the halo's curves at least 3 screen pixels thick.
    const QImage& picture = diagram->picture();
    const QRectF plot = diagram->chartLayout().plot;
    const QRect devicePlot =
        QRectF(plot.topLeft() * ratio, plot.bottomRight() * ratio).toRect().adjusted(4, 4, -4, -4);
    const presentation::Colours colours = presentation::coloursOf(view->look());
    for (const QRgb pen : {palette::Red, palette::Blue})
        QVERIFY2(medianThickness(picture, devicePlot, colours.curve(pen)) >= 3,
                 qPrintable(QString::number(pen, 16)));

    // Everything on the screen, nothing over anything else.
    QList<QWidget*> parts{diagram,       view->PaintBox5, view->Panel11, view->Label70, view->Label71,
                          view->Label72, view->Label73,   view->Label74, view->Label75};
    for (QWidget* part : parts) {
        QVERIFY2(view->rect().contains(part->geometry()), qPrintable(part->objectName()));
        for (QWidget* other : parts)
            if (other != part)
                QVERIFY2(!part->geometry().intersects(other->geometry()),
                         qPrintable(part->objectName() + " " + other->objectName()));
    }
    QList<QWidget*> controls{view->CheckBox4, view->Button25};
    for (QWidget* strip : view->Panel11->findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        controls << strip;
    for (QWidget* control : controls) {
        const QRect place(control->mapTo(view, QPoint()), control->size());
        QVERIFY2(view->rect().contains(place), qPrintable(control->objectName()));
        QVERIFY2(!place.intersects(diagram->geometry()), qPrintable(control->objectName()));
    }
}

void PresentationTest::f5AndEscapeGoAndReturn() {
    TForm1* form = window_->form.get();
    form->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(form));
    QTest::keyClick(form, Qt::Key_F5);
    PresentationView* view = form->presentationView();
    QVERIFY(view);
    QVERIFY(QTest::qWaitFor([&] { return view->isVisible(); }));
    // Another screen, the largest: the window stays where the teacher works.
    QCOMPARE(view->screen(), screenNamed(QStringLiteral("fullhd")));
    QVERIFY(form->isVisible());
    QVERIFY(QTest::qWaitForWindowActive(view));
    QTest::keyClick(view->ScrollBar5, Qt::Key_Escape);
    QVERIFY(view->isHidden());

    for (const auto back : {+[](PresentationView* v) { QTest::keyClick(v->ScrollBar6, Qt::Key_F5); },
                            +[](PresentationView* v) { QTest::mouseClick(v->Button25, Qt::LeftButton); }}) {
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(form));
        form->Button24->click();
        QVERIFY(QTest::qWaitForWindowActive(view));
        back(view);
        QVERIFY(view->isHidden());
        QVERIFY(form->isVisible());
    }
}

void PresentationTest::inTheWindowsPlaceTheWindowComesBack() {
    TForm1* form = window_->form.get();
    window_->settleMap();
    const int computed = form->PaintBox3->computations();
    PresentationView* view = presentOn(form, form->screen());
    QVERIFY(view);
    QVERIFY(form->isHidden());
    QVERIFY(QTest::qWaitForWindowActive(view));
    // Moved in the view while the window is hidden.
    for (int i = 0; i < 12; ++i) {
        view->ScrollBar7->setValue(view->ScrollBar7->value() + 9);
        view->ScrollBar5->setValue(view->ScrollBar5->value() - 2);
        view->ScrollBar6->setValue(view->ScrollBar6->value() + 1);
        QCoreApplication::processEvents();
    }
    // What only the hidden window shows waits: no χ² map is computed for it.
    QTest::qWait(200);
    QCOMPARE(form->PaintBox3->computations(), computed);
    QTest::keyClick(view->ScrollBar5, Qt::Key_Escape);
    QVERIFY(view->isHidden());
    QVERIFY(form->isVisible());
    QVERIFY(QTest::qWaitForWindowExposed(form));

    // The window shows the curves of the sliders as the view left them.
    Plotter fresh({form->ScrollBar1->value(), form->ScrollBar2->value(), form->ScrollBar3->value(),
                   form->ScrollBar4->value()},
                  HaloLaw::Isothermal, Diagram::Velocity);
    fresh.view.mond = true;
    fresh.view.canvas.setChart(form->Image1->picture());
    QVERIFY(!fresh.update());
    QCOMPARE(form->PaintBox1->grab().toImage().convertToFormat(QImage::Format_RGB32),
             fresh.view.canvas.image());
    // And the fit panel's strip and map.
    const qreal ratio = form->devicePixelRatioF();
    QCOMPARE(form->PaintBox2->grab().toImage().convertToFormat(QImage::Format_RGB32),
             fitpictures::residualStrip(fit::readout(form->Model, true), ratio)
                 .convertToFormat(QImage::Format_RGB32));
    window_->settleMap();
    const fitpictures::MapKey key{form->ScrollBar2->value(), form->ScrollBar4->value(), HaloLaw::Isothermal};
    QCOMPARE(form->PaintBox3->picture(),
             fitpictures::chiSquareMap(key, ratio, form->PaintBox3->decimalSeparator()));
}

void PresentationTest::windowMovesTheView() {
    TForm1* form = window_->form.get();
    PresentationView* view = presentOn(form, screenNamed(QStringLiteral("fullhd")));
    QVERIFY(view);
    const QImage before = view->PaintBox4->picture().copy();
    const std::array<QScrollBar*, 4> own{form->ScrollBar1, form->ScrollBar2, form->ScrollBar3,
                                         form->ScrollBar4};
    const std::array<QScrollBar*, 4> shown{view->ScrollBar5, view->ScrollBar6, view->ScrollBar7,
                                           view->ScrollBar8};
    const std::array<QLineEdit*, 4> ownFields{form->Edit1, form->Edit2, form->Edit3, form->Edit4};
    const std::array<QLineEdit*, 4> shownFields{view->Edit19, view->Edit20, view->Edit21, view->Edit22};
    for (std::size_t k = 0; k < 4; ++k) {
        own[k]->setValue(own[k]->value() - 7);
        QCOMPARE(shown[k]->value(), own[k]->value());
        QCOMPARE(shownFields[k]->text(), ownFields[k]->text());
    }
    QVERIFY(view->PaintBox4->picture() != before);
    QCOMPARE(view->Label71->text(), form->Edit9->text());

    form->haloLawButton(HaloLaw::Nfw)->setChecked(true);
    QVERIFY(view->RadioButton14->isChecked());
    form->CheckBox2->setChecked(false);
    QVERIFY(view->Label74->isHidden());
    form->CheckBox2->setChecked(true);
    QVERIFY(view->Label74->isVisible());
    QCOMPARE(view->Label74->text(), form->Edit11->text());
}

void PresentationTest::viewMovesTheWindowByMouseAndKeyboard() {
    TForm1* form = window_->form.get();
    PresentationView* view = presentOn(form, screenNamed(QStringLiteral("fullhd")));
    QVERIFY(view);
    QVERIFY(QTest::qWaitForWindowActive(view));

    // A click into the groove left of the handle: a page down.
    const int disk = form->ScrollBar1->value();
    QTest::mouseClick(view->ScrollBar5, Qt::LeftButton, {},
                      QPoint(view->ScrollBar5->height() + 2, view->ScrollBar5->height() / 2));
    QCOMPARE(form->ScrollBar1->value(), disk - view->ScrollBar5->pageStep());
    QCOMPARE(view->Edit19->text(), form->Edit1->text());

    // The keyboard: Tab along the strip, the arrows move the slider in focus.
    view->ScrollBar5->setFocus();
    QTest::keyClick(view->ScrollBar5, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), view->ScrollBar6);
    const int length = form->ScrollBar2->value();
    QTest::keyClick(view->ScrollBar6, Qt::Key_Right);
    QCOMPARE(form->ScrollBar2->value(), length + 1);
    QCOMPARE(view->Edit20->text(), form->Edit2->text());
    QCOMPARE(view->Label71->text(), form->Edit9->text());

    QTest::mouseClick(view->RadioButton15, Qt::LeftButton);
    QVERIFY(form->haloLawButton(HaloLaw::Burkert)->isChecked());
}

void PresentationTest::screenAfterADragIsTheFullRepaint() {
    TForm1* form = window_->form.get();
    PresentationView* view = presentOn(form, screenNamed(QStringLiteral("fullhd")));
    QVERIFY(view);
    // Steps of a quick drag: the handle moves further than its own width.
    const struct {
        QScrollBar* bar;
        int up, down;
    } drags[] = {{view->ScrollBar7, 150, -170}, {view->ScrollBar5, -9, 7}};
    for (const auto& drag : drags)
        for (int i = 0; i < 12; ++i) {
            drag.bar->setValue(drag.bar->value() + (i < 6 ? drag.up : drag.down));
            QCoreApplication::processEvents();
        }
    // What the steps left on the screen, and the view drawn whole.
    const QImage shown = view->screen()->grabWindow(view->winId()).toImage();
    QCOMPARE(view->grab().toImage().convertToFormat(shown.format()), shown);
    // The diagram's picture, redrawn where the curves moved, is the one drawn afresh.
    PresentationDiagram fresh;
    fresh.resize(view->PaintBox4->size());
    fresh.setTypeSize(view->typeSize());
    fresh.showCurves(form->PaintBox1->canvas());
    QCOMPARE(fresh.picture(), view->PaintBox4->picture());
}

void PresentationTest::brightLookHasAWhiteBackground() {
    TForm1* form = window_->form.get();
    PresentationView* view = presentOn(form, screenNamed(QStringLiteral("fullhd")));
    QVERIFY(view);
    // A click on its box; the space bar takes it back.
    const int middle = view->CheckBox4->height() / 2;
    QTest::mouseClick(view->CheckBox4, Qt::LeftButton, {}, QPoint(middle, middle));
    QCOMPARE(view->look(), presentation::Look::Bright);
    QCOMPARE(view->palette().color(QPalette::Window), QColor(Qt::white));
    // The diagram's corner and its plot area.
    const QImage& picture = view->PaintBox4->picture();
    QCOMPARE(picture.pixel(1, 1) | 0xff000000u, qRgb(255, 255, 255));
    const QPointF inside = view->PaintBox4->chartLayout().plot.topRight() + QPointF(-3, 3);
    QCOMPARE(picture.pixel(inside.toPoint()) | 0xff000000u, qRgb(255, 255, 255));
    view->CheckBox4->setFocus();
    QTest::keyClick(view->CheckBox4, Qt::Key_Space);
    QCOMPARE(view->look(), presentation::Look::Dark);
    QVERIFY(view->PaintBox4->picture().pixel(1, 1) != qRgb(255, 255, 255));
}

void PresentationTest::diagramIsNamedAndDescribed() {
    TForm1* form = window_->form.get();
    PresentationView* view = presentOn(form, screenNamed(QStringLiteral("fullhd")));
    QVERIFY(view);
    QAccessibleInterface* diagram = QAccessible::queryAccessibleInterface(view->PaintBox4);
    QVERIFY(diagram);
    QVERIFY(!diagram->text(QAccessible::Name).isEmpty());
    const QString description = form->PaintBox1->accessibleDescription();
    QVERIFY(!description.isEmpty());
    QCOMPARE(diagram->text(QAccessible::Description), description);
    // Another diagram in the window: the view's is described anew.
    form->diagramButton(Diagram::Mass)->setChecked(true);
    QVERIFY(form->PaintBox1->accessibleDescription() != description);
    QCOMPARE(view->PaintBox4->diagram(), Diagram::Mass);
    QCOMPARE(diagram->text(QAccessible::Description), form->PaintBox1->accessibleDescription());
}

int main(int argc, char* argv[]) {
    // Sizes in logical pixels: 1366 x 768 device pixels at 125 % are 1093 x 614.
    qunsetenv("QT_SCALE_FACTOR");
    return execOnScreens<PresentationTest>(R"({"screens": [
        {"name": "desk", "x": 0, "y": 0, "width": 1280, "height": 1024, "logicalDpi": 96, "dpr": 1},
        {"name": "fullhd", "x": 1280, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "dpr": 1},
        {"name": "uhd", "x": 3200, "y": 0, "width": 1920, "height": 1080, "logicalDpi": 96, "dpr": 2},
        {"name": "laptop", "x": 5120, "y": 0, "width": 1093, "height": 614, "logicalDpi": 96, "dpr": 1.25},
        {"name": "upright", "x": 6213, "y": 0, "width": 1080, "height": 1920, "logicalDpi": 96, "dpr": 1}]})",
                                           argc, argv);
}

namespace {

// A label of the readout's size on the view's background, drawn alone.
template <class Label>
QImage drawnAlone(const QString& text, const QFont& font, QRgb colour) {
    Label label;
    label.setFont(font);
    label.setText(text);
    QPalette colours = label.palette();
    colours.setColor(QPalette::WindowText, QColor::fromRgb(colour));
    colours.setColor(QPalette::Window, QColor::fromRgb(qRgb(17, 20, 24)));
    label.setPalette(colours);
    label.setAutoFillBackground(true);
    label.resize(420, 130);
    return label.grab().toImage().convertToFormat(QImage::Format_RGB32);
}

QFont largeType(int pixels) {
    QFont font = QApplication::font();
    font.setPixelSize(pixels);
    font.setBold(true);
    return font;
}

// The pixels that are not the background, and how many.
std::pair<QRect, int> inkOf(const QImage& image) {
    const QRgb background = image.pixel(0, 0);
    QRect ink;
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (image.pixel(x, y) != background) {
                ink |= QRect(x, y, 1, 1);
                ++count;
            }
    return {ink, count};
}

} // namespace

void PresentationTest::largeValuesAreDrawnAsALabelDrawsThem() {
    // Type over Qt's cached size: each letter within a pixel of where a plain
    // label puts it, about as much ink (the edges of a letter on whole pixels).
    for (const QString& text : {QStringLiteral("26,53"), QStringLiteral("1,07E+03"), QStringLiteral("–")}) {
        const QFont font = largeType(96);
        const auto [plain, plainCount] = inkOf(drawnAlone<QLabel>(text, font, palette::White));
        const auto [large, largeCount] = inkOf(drawnAlone<LargeTextLabel>(text, font, palette::White));
        QVERIFY2(!plain.isEmpty(), qPrintable(text));
        for (const int edge : {large.left() - plain.left(), large.top() - plain.top(),
                               large.right() - plain.right(), large.bottom() - plain.bottom()})
            QVERIFY2(std::abs(edge) <= 1, qPrintable(text));
        QVERIFY2(std::abs(largeCount - plainCount) <= plainCount / 8, qPrintable(text));
    }
}

void PresentationTest::largeValuesFollowTextColourAndFont_data() {
    QTest::addColumn<QString>("text");
    QTest::addColumn<QRgb>("colour");
    QTest::addColumn<int>("pixels");
    QTest::newRow("another value") << QStringLiteral("3,91") << palette::White << 96;
    QTest::newRow("another colour") << QStringLiteral("26,53") << palette::Red << 96;
    QTest::newRow("another size") << QStringLiteral("26,53") << palette::White << 120;
}

void PresentationTest::largeValuesFollowTextColourAndFont() {
    // One label changed after it was drawn draws what a new one does: the
    // letters it kept belong to the text, colour and font they were made for.
    QFETCH(QString, text);
    QFETCH(QRgb, colour);
    QFETCH(int, pixels);
    const auto coloured = [](QPalette colours, QRgb ink) {
        colours.setColor(QPalette::WindowText, QColor::fromRgb(ink));
        return colours;
    };
    LargeTextLabel label;
    label.setFont(largeType(96));
    label.setText(QStringLiteral("26,53"));
    label.setPalette(coloured(label.palette(), palette::White));
    label.resize(420, 130);
    label.grab();
    label.setFont(largeType(pixels));
    label.setText(text);
    const QPalette colours = coloured(label.palette(), colour);
    label.setPalette(colours);
    QImage changed = label.grab().toImage();
    LargeTextLabel fresh;
    fresh.setFont(largeType(pixels));
    fresh.setText(text);
    fresh.setPalette(colours);
    fresh.resize(420, 130);
    QCOMPARE(changed, fresh.grab().toImage());
}

#include "test_presentation.moc"
