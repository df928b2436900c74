// SPDX-License-Identifier: GPL-2.0-or-later
#include "window/presentation.h"

#include "pictures/palette.h"
#include "screen/drawingscale.h"
#include "widgets/presentationdiagram.h"
#include "widgets/widgets.h"
#include "window/controltable.h"
#include "window/tooltips.h"

#include "physics/sliders.h"

#include <QAction>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QSignalBlocker>

#include <algorithm>
#include <cmath>

namespace wb {
namespace {

// The labels' text as a share of the screen's height: their digits, about
// 0.7 of it, are then more than 2 % of the screen high.
constexpr qreal TypeShare = 0.032;
// The controls' text: this share of the screen's height or width, whichever
// is smaller, so that the strip fits a screen standing upright too.
constexpr qreal ControlTypeShare = 0.024;
// The window's text at 100 % is 13 pixels: the style's indicators and the
// sliders' arrows grow with the view's text as they do with the window's zoom.
constexpr qreal DesignType = 13;

// Indexed by slider number like sliders::Ranges and the state's positions: 0 and 1 belong to the
// disk, 2 and 3 to the halo. A change of order here must be made in every array of four below as
// well.
const char* const SliderNames[] = {"Dichte der Scheibe (kg/m²)", "Skalenlänge der Scheibe (kpc)",
                                   "Dichte des Halos (kg/m³)", "Skalenlänge des Halos (kpc)"};

// Hands the widget back with its own type, so that creating, naming and storing a control fit in
// one expression.
template <class T>
T* named(T* widget, const char* name) {
    widget->setObjectName(QString::fromLatin1(name));
    return widget;
}

// Rounds to whole pixels and stops at 1, because QFont takes no pixel size of zero or less.
QFont sized(qreal pixels, bool bold) {
    return pixelFont(std::max(1, qRound(pixels)), bold);
}

// Sets the text colour in both roles, since labels draw with WindowText and push buttons with
// ButtonText. The other roles keep what the widget's palette held before.
void setColours(QWidget* widget, QRgb text, QRgb background) {
    QPalette colours = widget->palette();
    for (const auto role : {QPalette::WindowText, QPalette::ButtonText})
        colours.setColor(role, QColor::fromRgb(text));
    colours.setColor(QPalette::Window, QColor::fromRgb(background));
    widget->setPalette(colours);
}

} // namespace

// The controls must exist before the descriptions, the tooltips and applyLook run over them.
// applyLook also shows the still default state once, so every control has its colours before the
// first real state arrives.
PresentationView::PresentationView(PresentationHost& host, const NumberDisplay& display, LawName lawName)
    : host_(host), display_(display), lawName_(std::move(lawName)) {
    setObjectName(QStringLiteral("PresentationView"));
    setWindowTitle(QStringLiteral("Die Wirbelbahn der Galaxie NGC3198 – Vorführen"));
    // Closing it returns to the window; the program ends with the window.
    setAttribute(Qt::WA_QuitOnClose, false);
    setAutoFillBackground(true);
    createControls();
    accessibility::describeControls(this);
    setToolTips(this);
    // One action for each key, both with the same effect. The window context lets the keys work
    // whichever control has the focus, and addAction is what makes the shortcut live on the view.
    for (const QKeySequence& key : {QKeySequence(Qt::Key_Escape), QKeySequence(Qt::Key_F5)}) {
        auto* back = new QAction(this);
        back->setShortcut(key);
        back->setShortcutContext(Qt::WindowShortcut);
        connect(back, &QAction::triggered, this, [this] { host_.leavePresentation(); });
        addAction(back);
    }
    applyLook();
}

PresentationView::~PresentationView() = default;

// Creates the controls once and gives them starting values, but no places: layOut does that with
// the first resize. Starting values are set before the signals are connected, so that building the
// view reports nothing to the host.
void PresentationView::createControls() {
    PaintBox4 = named(new PresentationDiagram(this), "PaintBox4");
    PaintBox5 = named(new PresentationLegend(this), "PaintBox5");
    Label70 = named(new QLabel(QStringLiteral("χ²/Freiheitsgrad"), this), "Label70");
    Label71 = named(new LargeTextLabel(this), "Label71");
    Label72 = named(new QLabel(this), "Label72");
    Label73 = named(new QLabel(QStringLiteral("MOND: χ²/Freiheitsgrad"), this), "Label73");
    Label74 = named(new LargeTextLabel(this), "Label74");
    Label75 = named(new QLabel(this), "Label75");
    for (QLabel* verdict : {Label72, Label75})
        verdict->setWordWrap(true);

    Panel11 = named(new QWidget(this), "Panel11");
    Panel11->setAutoFillBackground(true);
    // Addresses of the member pointers, so that the loop can fill the members themselves; position
    // k in each array belongs to slider k.
    QLabel** names[] = {&Label66, &Label67, &Label68, &Label69};
    FormScrollBar** bars[] = {&ScrollBar5, &ScrollBar6, &ScrollBar7, &ScrollBar8};
    QLineEdit** fields[] = {&Edit19, &Edit20, &Edit21, &Edit22};
    const char* labelNames[] = {"Label66", "Label67", "Label68", "Label69"};
    const char* barNames[] = {"ScrollBar5", "ScrollBar6", "ScrollBar7", "ScrollBar8"};
    const char* fieldNames[] = {"Edit19", "Edit20", "Edit21", "Edit22"};
    for (int k = 0; k < 4; ++k) {
        *names[k] = named(new QLabel(QString::fromUtf8(SliderNames[k]), Panel11), labelNames[k]);
        auto* bar = named(new FlatScrollBar(Panel11), barNames[k]);
        const sliders::SliderRange& range = sliders::Ranges[static_cast<std::size_t>(k)];
        bar->setRange(range.minimum, range.maximum);
        bar->setValue(range.design);
        bar->setSingleStep(1);
        bar->setPageStep(10);
        // Only a move made in the view goes to the host. While showState is setting the controls,
        // showing_ is true and the host hears nothing, which would otherwise send its own state
        // back to it.
        connect(bar, &QScrollBar::valueChanged, this, [this, k](int position) {
            if (!showing_) host_.moveSliderFromPresentation(k, position);
        });
        *bars[k] = bar;
        auto* field = named(new QLineEdit(Panel11), fieldNames[k]);
        field->setReadOnly(true);
        field->setFocusPolicy(Qt::NoFocus); // the slider beside it speaks its value
        // A plain light field: the style's rounded frame, blended at every
        // step of its slider, costs more than the rest of its repaint.
        field->setFrame(false);
        field->setAutoFillBackground(true);
        *fields[k] = field;
    }
    GroupBox9 = named(new QGroupBox(QStringLiteral("Dichtefunktion des Halos"), Panel11), "GroupBox9");
    GroupBox9->setFlat(true);
    RadioButton13 = named(new QRadioButton(QStringLiteral("isotherm"), GroupBox9), "RadioButton13");
    RadioButton14 = named(new QRadioButton(QStringLiteral("NFW"), GroupBox9), "RadioButton14");
    RadioButton15 = named(new QRadioButton(QStringLiteral("Burkert"), GroupBox9), "RadioButton15");
    RadioButton13->setChecked(true);
    // Button k stands for AllHaloLaws[k], so lawButtons() must keep the order of that list. A
    // change of law toggles two buttons, the old one off and the new one on; the test for checked
    // lets only the new one through, and the host is told once.
    for (std::size_t k = 0; k < lawButtons().size(); ++k)
        connect(lawButtons()[k], &QRadioButton::toggled, this, [this, k](bool checked) {
            if (checked && !showing_) host_.chooseLawFromPresentation(AllHaloLaws[k]);
        });
    // The buttons lie in the strip or beside the diagram, as the screen's shape wants.
    CheckBox4 = named(new QCheckBox(QStringLiteral("Hoher Kontrast"), this), "CheckBox4");
    connect(CheckBox4, &QCheckBox::toggled, this, [this] { applyLook(); });
    Button25 = named(new QPushButton(QStringLiteral("Zurück"), this), "Button25");
    connect(Button25, &QPushButton::clicked, this, [this] { host_.leavePresentation(); });

    // The keyboard goes along the strip.
    QWidget* previous = nullptr;
    // setTabOrder links two widgets at a time, so each is chained to the one before it. The value
    // fields are missing here because they take no focus.
    for (QWidget* next :
         std::initializer_list<QWidget*>{ScrollBar5, ScrollBar6, ScrollBar7, ScrollBar8, RadioButton13,
                                         RadioButton14, RadioButton15, CheckBox4, Button25}) {
        if (previous) setTabOrder(previous, next);
        previous = next;
    }
}

// The check box itself holds the chosen look; there is no second copy to keep in step.
presentation::Look PresentationView::look() const {
    return CheckBox4->isChecked() ? presentation::Look::Bright : presentation::Look::Dark;
}

// The geometry is moved to the wanted screen before the view goes full screen, so that it fills
// that one. With a null screen the view fills the screen it is already on. The focus goes to the
// first slider, so that the arrow keys move it at once.
void PresentationView::present(QScreen* screen) {
    if (screen) {
        setScreen(screen);
        setGeometry(screen->geometry());
    }
    showFullScreen();
    activateWindow();
    ScrollBar5->setFocus(Qt::OtherFocusReason);
}

void PresentationView::cancelPresses() {
    for (FormScrollBar* bar : sliders())
        bar->cancelPress();
}

// Brings the whole view in line with the window's state and keeps a copy, from which applyLook can
// show it again after a change of look or layout. In that case the argument is state_ itself.
// Controls are touched only where they differ, since this runs at every step of a slider.
void PresentationView::showState(const PresentationState& state) {
    state_ = state;
    showing_ = true;
    for (int k = 0; k < 4; ++k) {
        FormScrollBar* bar = sliders()[static_cast<std::size_t>(k)];
        // The window's own: what the view moved, or what the window set.
        if (bar->value() != state.positions[static_cast<std::size_t>(k)]) {
            // The slider still moves and repaints, but no valueChanged goes out while the blocker
            // lives, which is to the end of this block.
            const QSignalBlocker blocker(bar);
            bar->setValue(state.positions[static_cast<std::size_t>(k)]);
        }
        setTextIfChanged(std::array{Edit19, Edit20, Edit21, Edit22}[static_cast<std::size_t>(k)],
                         state.values[static_cast<std::size_t>(k)]);
    }
    // Checking one button releases its neighbour, as they share a parent. Their toggled signals
    // are not blocked here, so it is showing_ that keeps the law from going back to the host.
    for (std::size_t k = 0; k < lawButtons().size(); ++k)
        if (AllHaloLaws[k] == state.law && !lawButtons()[k]->isChecked()) lawButtons()[k]->setChecked(true);
    // Reset only after the sliders and the law are set; from here on nothing is changed that
    // reports to the host.
    showing_ = false;

    const bool bright = look() == presentation::Look::Bright;
    // Verdict colours come in two sets, for paper and for a dark ground. Without a verdict the
    // label takes the look's ordinary text colour.
    const auto verdictColour = [bright](std::optional<fit::Verdict> verdict) {
        if (!verdict)
            return presentation::coloursOf(bright ? presentation::Look::Bright : presentation::Look::Dark)
                .text;
        return bright ? palette::verdictOnPaper(*verdict) : palette::verdictOnDark(*verdict);
    };
    // Only what changed: a new palette re-polishes a label, a new text repaints it.
    const auto showReadout = [&](QLabel* value, QLabel* verdictLabel, const QString& caption,
                                 const QString& text, std::optional<fit::Verdict> verdict) {
        // The accessible name carries the caption too, as in "χ²/Freiheitsgrad: 1,43", because the
        // number alone would not say what it measures.
        if (value->text() != text) {
            value->setText(text);
            value->setAccessibleName(caption + QStringLiteral(": ") + text);
        }
        const QString words = verdict ? QString::fromUtf8(fit::verdictText(*verdict)) : QString();
        const QColor colour = QColor::fromRgb(verdictColour(verdict));
        const QColor background = QColor::fromRgb(presentation::coloursOf(look()).background);
        const QPalette& now = verdictLabel->palette();
        // The colours are compared as well as the words: after a change of look the verdict reads
        // the same but needs its other colour and background.
        if (verdictLabel->text() != words || now.color(QPalette::WindowText) != colour ||
            now.color(QPalette::Window) != background) {
            verdictLabel->setText(words);
            setColours(verdictLabel, colour.rgb(), background.rgb());
            verdictLabel->setAccessibleName(accessibility::verdictName(words));
        }
    };
    showReadout(Label71, Label72, Label70->text(), state.reducedChiSquare, state.verdict);
    showReadout(Label74, Label75, Label73->text(), state.mondReducedChiSquare, state.mondVerdict);
    // isVisibleTo asks whether the label would show if the view did. isVisible would be false for
    // all three while the view is hidden and could not tell whether they need a change.
    for (QLabel* mond : {Label73, Label74, Label75})
        if (mond->isVisibleTo(this) != state.mond) mond->setVisible(state.mond);

    PaintBox4->setDiagram(state.diagram);
    PaintBox4->setDecimalSeparator(QString::fromStdString(display_.separator()));
    // A state may come without curves; then showCurves is not called.
    if (state.curves) PaintBox4->showCurves(*state.curves);
    if (PaintBox4->accessibleDescription() != state.description)
        PaintBox4->setAccessibleDescription(state.description);
    // Last, because the legend takes its layout from the diagram set just above.
    showLegend();
}

// Reads the stored state, the look, the diagram's layout and the type size from layOut, so it has
// to follow a change in any of them.
void PresentationView::showLegend() {
    PaintBox5->setLines(presentation::legendLines(state_.diagram, state_.mond, state_.gas, state_.kept),
                        look(), PaintBox4->chartLayout(), legendType_);
}

// Colours from the outside in: the view, the strip, the strip's controls, then the readout's
// labels and the two buttons, which are children of the view and not of the strip. The verdict
// labels are left to showState, which knows their verdicts. The check box's background depends on
// where it lies, so this must run again whenever layOut has moved it.
void PresentationView::applyLook() {
    const presentation::Look look = this->look();
    const presentation::Colours colours = presentation::coloursOf(look);
    const bool bright = look == presentation::Look::Bright;
    setColours(this, colours.text, colours.background);
    const QRgb strip = bright ? qRgb(225, 225, 225) : qRgb(42, 48, 56);
    setColours(Panel11, colours.text, strip);
    // findChildren goes through all levels, so the law's buttons inside the group box are reached
    // as well.
    for (QWidget* part : Panel11->findChildren<QWidget*>()) {
        // Fields, buttons and sliders are light in either look: dark text and arrows.
        const bool light = qobject_cast<QLineEdit*>(part) || qobject_cast<QPushButton*>(part) ||
                           qobject_cast<QScrollBar*>(part);
        setColours(part, light ? palette::Black : colours.text, light ? palette::White : strip);
    }
    for (QLabel* label : {Label70, Label71, Label73, Label74})
        setColours(label, colours.text, colours.background);
    // The two buttons on the strip's colour or the view's: the check box's
    // text must show on either.
    setColours(CheckBox4, colours.text,
               CheckBox4->geometry().intersects(Panel11->geometry()) ? strip : colours.background);
    setColours(Button25, palette::Black, palette::White);
    PaintBox4->setLook(look);
    // Shows the same state again, so that the verdicts and the legend take on the new look.
    showState(state_);
}

void PresentationView::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut();
}

void PresentationView::changeEvent(QEvent* event) {
    QWidget::changeEvent(event);
    // A change of screen need not change the view's size, and then no resize event would start the
    // layout.
    if (event->type() == QEvent::ScreenChangeInternal) layOut();
}

void PresentationView::closeEvent(QCloseEvent* event) {
    // The window comes back; the view waits hidden for the next time.
    event->ignore();
    // The same way out as Escape, F5 and the button. As the event is ignored, Qt does not hide the
    // view itself; that is left to the host.
    host_.leavePresentation();
}

// The diagram as large as the screen allows: the strip of controls along the
// bottom, the readout and the legend beside the diagram on a wide screen and
// above it on a narrow one.
void PresentationView::layOut() {
    const int width = this->width(), height = this->height();
    // At 1920 × 1080 this gives 34.56 pixels. The floor of 11 holds below a height of about 344
    // pixels.
    type_ = std::max(11.0, TypeShare * height);
    // The controls' text smaller than the labels': the one who moves them sits close.
    const qreal control = std::max(10.0, std::min(ControlTypeShare * height, ControlTypeShare * width));
    // At 1920 × 1080 the controls' text is 25.92 pixels and the zoom about 1.99. Upright, at 1080
    // × 1920, the width decides and the text has the same size.
    setProperty(ZoomProperty, control / DesignType);
    const int margin = qRound(control * 0.4);
    const qreal t = type_;
    legendType_ = std::min(t, control * 1.2);

    const QFont nameFont = sized(control * 0.75, false), fieldFont = sized(control * 0.85, true);
    // The fonts have to be set before any size hint or font metric below is asked for, since the
    // widths of the strip's columns are taken from them.
    for (QWidget* part :
         std::initializer_list<QWidget*>{GroupBox9, RadioButton13, RadioButton14, RadioButton15, CheckBox4})
        part->setFont(nameFont);
    Button25->setFont(sized(control * 0.8, true));
    const int nameHeight = qRound(control * 1.5), barHeight = qRound(control * 1.3);
    // With control text of 25.92 pixels: 39 for the name, 34 for the slider and 6 of air make a
    // row of 79.
    const int rowHeight = nameHeight + barHeight + qRound(control * 0.25);
    const int buttonsWidth = std::max(CheckBox4->sizeHint().width(), Button25->sizeHint().width()) + margin;

    // The readout beside the diagram where the screen is wide enough.
    const int sideWidth = std::clamp(qRound(width * 0.24), qRound(t * 8), qRound(t * 14));
    // Reckoned with one row of sliders, because the number of rows is decided further down and
    // itself depends on whether the readout stands beside the diagram.
    const int aboveStrip = height - rowHeight - 3 * margin;
    // The diagram must stay at least 1.15 times as wide as it is high. At 1920 × 1080 that is 1439
    // against 971 × 1.15, about 1117, so the readout goes beside it; at 1080 × 1920 only 568
    // pixels would be left for a height of 1811, and it goes above.
    const bool beside = width - sideWidth - 2 * margin >= aboveStrip * 1.15;

    // The strip: over each slider its name and its field; then the law, and
    // below a narrow screen's readout the two buttons; in two rows where one
    // would crowd the sliders.
    int lawWidth = 0;
    for (QRadioButton* button : lawButtons())
        lawWidth += button->sizeHint().width() + margin;
    // The group is wide enough for its three buttons or for its title, whichever needs more.
    lawWidth = std::max(lawWidth, GroupBox9->fontMetrics().horizontalAdvance(GroupBox9->title()) + margin);
    const int fieldWidth = qRound(control * 4.6);
    const int besideSliders = lawWidth + (beside ? 0 : buttonsWidth + margin);
    const int oneRowSlider = (width - besideSliders - 6 * margin) / 4;
    // A slider shorter than ten times the control text is too short. At 1080 × 1920 even an empty
    // law group would leave (1080 - 60) / 4 = 255 pixels where 259.2 are needed, so the strip gets
    // two rows.
    const bool twoRows = oneRowSlider < control * 10;
    const int stripHeight = (twoRows ? 2 : 1) * rowHeight + margin;
    Panel11->setGeometry(0, height - stripHeight, width, stripHeight);
    // In two rows the law and the buttons share one column, one above the other, so only the wider
    // of the two is taken off.
    const int sliderWidth =
        twoRows ? (width - std::max(lawWidth, buttonsWidth) - 4 * margin) / 2 : oneRowSlider;
    for (int k = 0; k < 4; ++k) {
        // In two rows the disk's sliders 0 and 1 stand above the halo's 2 and 3; in one row the
        // column is simply the slider's number.
        const int column = twoRows ? k % 2 : k, row = twoRows ? k / 2 : 0;
        const int x = margin + column * (sliderWidth + margin), y = margin / 2 + row * rowHeight;
        QLabel* name = std::array{Label66, Label67, Label68, Label69}[static_cast<std::size_t>(k)];
        QLineEdit* field = std::array{Edit19, Edit20, Edit21, Edit22}[static_cast<std::size_t>(k)];
        FormScrollBar* bar = sliders()[static_cast<std::size_t>(k)];
        // On a short slider the field takes at most half the width, so that the name keeps some
        // room.
        const int shownField = std::min(fieldWidth, sliderWidth / 2);
        name->setFont(nameFont);
        name->setGeometry(x, y, sliderWidth - shownField - margin / 2, nameHeight);
        field->setFont(fieldFont);
        field->setGeometry(x + sliderWidth - shownField, y + qRound(control * 0.1), shownField,
                           nameHeight - qRound(control * 0.2));
        bar->setGeometry(x, y + nameHeight + qRound(control * 0.1), sliderWidth, barHeight);
    }
    // The law follows the last slider column, which is the second in two rows and the fourth in
    // one.
    const int lawX = margin + (twoRows ? 2 : 4) * (sliderWidth + margin);
    GroupBox9->setGeometry(lawX, margin / 2, lawWidth, rowHeight);
    // These places count from the group box's corner, not the strip's. The buttons start below the
    // height of a name, which leaves the title free.
    int radioX = 0;
    for (QRadioButton* button : lawButtons()) {
        button->setGeometry(radioX, nameHeight, button->sizeHint().width(), barHeight);
        radioX += button->sizeHint().width() + margin;
    }

    // Above the strip: the diagram, and the readout with the legend.
    const QRect area(margin, margin, width - 2 * margin, height - stripHeight - 2 * margin);
    QRect diagram, readout;
    if (beside) {
        diagram = QRect(area.left(), area.top(), area.width() - sideWidth - margin, area.height());
        // QRect::right() and bottom() name the last pixel inside, one less than the edge; hence
        // the + 1 here and below.
        readout = QRect(diagram.right() + 1 + margin, area.top(), sideWidth, area.height());
    } else {
        const int band = qRound(t * 6.5);
        readout = QRect(area.left(), area.top(), area.width(), band);
        diagram =
            QRect(area.left(), readout.bottom() + 1 + margin, area.width(), area.height() - band - margin);
    }
    // Type size and place of the diagram are settled before applyLook at the end, where the legend
    // reads the diagram's layout.
    PaintBox4->setTypeSize(t);
    PaintBox4->setGeometry(diagram);

    // The buttons at the foot of the readout, or in the strip after the law.
    const int buttonHeight = qRound(control * 1.5);
    if (beside) {
        // Counted upwards from the lower edge: the button at the very foot, the check box above it
        // with a margin between them.
        CheckBox4->setGeometry(readout.left(), readout.bottom() + 1 - 2 * buttonHeight - margin,
                               readout.width(), buttonHeight);
        Button25->setGeometry(readout.left(), readout.bottom() + 1 - buttonHeight,
                              std::min(readout.width(), buttonsWidth * 3 / 2), buttonHeight);
    } else {
        // The two buttons are children of the view, so the strip's own top is added to y. In one
        // row they follow the law; in two rows they lie beneath it, level with the halo's sliders.
        const int x = twoRows ? lawX : lawX + lawWidth + margin;
        const int y = Panel11->y() + (twoRows ? margin / 2 + rowHeight : margin / 2);
        CheckBox4->setGeometry(x, y, buttonsWidth, nameHeight);
        Button25->setGeometry(x, y + nameHeight, buttonsWidth, barHeight);
    }
    // Over the strip where they lie in it.
    CheckBox4->raise();
    Button25->raise();
    // The edge just below the room left for the readout, which ends a margin above the check box
    // when the buttons stand there.
    const int readoutBottom = beside ? CheckBox4->y() - margin : readout.bottom() + 1;

    Label70->setFont(sized(t * 0.9, false));
    Label71->setFont(sized(t * 2.2, true));
    Label72->setFont(sized(t * 0.95, true));
    Label73->setFont(sized(t * 0.9, false));
    Label74->setFont(sized(t * 1.6, true));
    Label75->setFont(sized(t * 0.95, true));
    const int captionHeight = qRound(t * 1.4), valueHeight = qRound(t * 2.7), verdictHeight = qRound(t * 2.6);
    const int mondValueHeight = qRound(t * 2.0);
    if (beside) {
        int y = readout.top();
        // Stacks the labels: each call puts a widget at y over the full width and moves y on by
        // its height.
        const auto place = [&](QWidget* widget, int h) {
            widget->setGeometry(readout.left(), y, readout.width(), h);
            y += h;
        };
        place(Label70, captionHeight);
        place(Label71, valueHeight);
        place(Label72, verdictHeight);
        y += qRound(t * 0.6);
        // MOND's places are kept free even while its labels are hidden, so the legend does not
        // jump when the comparison is switched on or off.
        place(Label73, captionHeight);
        place(Label74, mondValueHeight);
        place(Label75, verdictHeight);
        y += qRound(t * 0.6);
        // The legend takes what remains, and at least one pixel when the labels have used up
        // everything. At 1920 × 1080 with one row of sliders the labels and gaps take 480 pixels
        // from y = 10, which leaves 883 - 490 = 393.
        PaintBox5->setGeometry(readout.left(), y, readout.width(), std::max(1, readoutBottom - y));
    } else {
        // Three columns: the fit, MOND, the legend.
        const int columnWidth = (readout.width() - 2 * margin) / 3;
        // Left edge of a column, counted from 0, with one margin between neighbours.
        const auto column = [&](int index) { return readout.left() + index * (columnWidth + margin); };
        // Replaces the larger font set above: here the value has a row of only 2.0 times the type
        // size instead of 2.7.
        Label71->setFont(sized(t * 1.6, true));
        Label74->setFont(sized(t * 1.6, true));
        for (int k = 0; k < 2; ++k) {
            const std::array<QLabel*, 3> labels =
                k == 0 ? std::array{Label70, Label71, Label72} : std::array{Label73, Label74, Label75};
            labels[0]->setGeometry(column(k), readout.top(), columnWidth, captionHeight);
            labels[1]->setGeometry(column(k), readout.top() + captionHeight, columnWidth, mondValueHeight);
            // The verdict gets the rest of the band. With a type size of 61.44 that is 399 - 86 -
            // 123 = 190 pixels.
            labels[2]->setGeometry(column(k), readout.top() + captionHeight + mondValueHeight, columnWidth,
                                   readout.height() - captionHeight - mondValueHeight);
        }
        // Measured to the readout's right edge, so that the last column takes up the pixels lost
        // in dividing by three.
        PaintBox5->setGeometry(column(2), readout.top(), readout.right() + 1 - column(2), readout.height());
    }
    // Has to come last: the check box's background follows from its new place, and the legend is
    // set again with the new type size and the diagram's new layout.
    applyLook();
}

} // namespace wb
