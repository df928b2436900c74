// SPDX-License-Identifier: GPL-2.0-or-later
#include "window/Unit1.h"

#include "pictures/chartpictures.h"
#include "pictures/decimalseparator.h"
#include "window/accessibility.h"
#include "window/controltable.h"
#include "export/diagramexport.h"
#include "screen/userinput.h"
#include "window/errorreport.h"
#include "screen/focusoutline.h"
#include "screen/formscroller.h"
#include "screen/formzoom.h"
#include "screen/infopage.h"
#include "export/resultexport.h"
#include "window/tooltips.h"
#include "tasks/tasksheetpanel.h"
#include "tasks/worksession.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QLocale>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBrowser>

// Builds the main window, connects its controls to handlers and keeps model, diagrams and readouts
// in step with them. A control's signal goes through runGuarded to its handler, and most changes
// end in RunUpdate, which recalculates, draws, and passes the result to the accessible
// description, the task sheet and the presentation view. Handlers share the flag PresetBusy, which
// lets several controls change with a single recalculation, and the counter presenting_, which
// stops new events while an error box is open. Controls must be created and bound before any other
// step of the constructor uses them.
wb::TForm1* Form1 = nullptr;

namespace wb {
namespace {

// Searches the form's descendants by object name and class, so a control of another class counts
// as not found. The member is then null, which the assertion reports in builds that keep
// assertions.
template <class T>
void bind(QWidget* form, T*& member, const char* name) {
    member = form->findChild<T*>(QString::fromLatin1(name));
    Q_ASSERT(member);
}

} // namespace

// The order matters: controls first, then the helpers that receive them, then the menu that
// collects the helpers' actions, and the descriptions and tool tips once the controls are in
// place.
TForm1::TForm1(QWidget* parent) : QWidget(parent) {
    accessibility::installInterfaces(); // before the first control
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(QStringLiteral("Die Wirbelbahn der Galaxie NGC3198"));
    setGeometry(114, 212, 1290, 997); // wide enough for the fit panel
    setFont(pixelFont(11, false));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(41, 82, 84));
    setPalette(palette);
    setAutoFillBackground(true);

    // Everything below dereferences the member pointers that this call fills.
    createControls();
    showPictures();
    setKeyboardOrder(this);
    wireEvents();
    wireFitPanel();
    readDecimalSeparator();
    scroller_ = std::make_unique<FormScroller>(this);
    focusOutline_ = std::make_unique<FocusOutline>(this);
    infoPage_ = std::make_unique<InfoPageGuard>(Panel2, Button7);
    // Both exports report through presentError, so an error of theirs also holds back the form's
    // handlers while its box is open.
    const auto presentFailure = [this](const QString& title, const QString& text) {
        presentError(title, text);
    };
    diagramExport_ = std::make_unique<DiagramExport>(this, PaintBox1, presentFailure);
    resultExport_ = std::make_unique<ResultExport>(
        this, [this] { return resultSheet(); }, presentFailure);
    // The action has no Qt parent; the smart pointer owns it, and the menu below receives only a
    // raw pointer.
    keepCurveAction_ = std::make_unique<QAction>(QStringLiteral("Kurve festhalten"));
    keepCurveAction_->setObjectName(QStringLiteral("KeepCurveAction"));
    keepCurveAction_->setCheckable(true);
    // QAction emits triggered for a user's choice but not for setChecked, so code can set the
    // check mark without running the handler.
    connect(keepCurveAction_.get(), &QAction::triggered, this,
            [this] { runGuarded(&TForm1::Button12Click); });
    presentAction_ = std::make_unique<QAction>(QStringLiteral("Vorführen"));
    presentAction_->setObjectName(QStringLiteral("PresentAction"));
    presentAction_->setShortcut(QKeySequence(Qt::Key_F5));
    presentAction_->setShortcutContext(Qt::WindowShortcut);
    connect(presentAction_.get(), &QAction::triggered, this, [this] { runGuarded(&TForm1::Button24Click); });
    // A shortcut works only while its action belongs to a widget; adding it to the form makes F5
    // work anywhere in this window.
    addAction(presentAction_.get());
    // The window's zoom last.
    QList<QAction*> more{nullptr,
                         keepCurveAction_.get(),
                         nullptr,
                         resultExport_->saveAction(),
                         resultExport_->printAction(),
                         presentAction_.get(),
                         nullptr};
    // The scroller and the result export must exist by now, because their actions go into this
    // list.
    diagramExport_->setMoreActions(more + scroller_->zoomActions());
    showKeptCurve();
    accessibility::describeControls(this);
    setToolTips(this);
    describeDiagram(false);
    wireTaskSheet();
    wireTeacherTools();
    FormCreate();
}

// Defined here, where the includes make the types behind the smart pointer members complete, as
// deleting them requires.
TForm1::~TForm1() = default;

void TForm1::createControls() {
    // The qualifier is needed: inside this method the plain name finds the member function, which
    // takes no arguments and hides the free one.
    wb::createControls(this);
// The macro uses one word as both member and object name: WB_BIND(Edit5) becomes bind(this, Edit5,
// "Edit5"). Renaming a member therefore means renaming the control's object name as well.
#define WB_BIND(name) bind(this, name, #name)
    WB_BIND(Image1), WB_BIND(Image2), WB_BIND(Image3), WB_BIND(Image4), WB_BIND(Image6), WB_BIND(Image7);
    WB_BIND(Image8);
    WB_BIND(PaintBox1);
    WB_BIND(Panel1), WB_BIND(Panel2), WB_BIND(Panel3), WB_BIND(Panel4), WB_BIND(Panel5), WB_BIND(Panel6);
    WB_BIND(Button1), WB_BIND(Button2), WB_BIND(Button3), WB_BIND(Button4), WB_BIND(Button5);
    WB_BIND(Button6), WB_BIND(Button7), WB_BIND(Button8), WB_BIND(Button9), WB_BIND(Button10);
    WB_BIND(Button12);
    WB_BIND(GroupBox1), WB_BIND(GroupBox2), WB_BIND(GroupBox3), WB_BIND(GroupBox4), WB_BIND(GroupBox5);
    WB_BIND(Label1), WB_BIND(Label2), WB_BIND(Label4), WB_BIND(Label5), WB_BIND(Label6), WB_BIND(Label7);
    WB_BIND(Label8), WB_BIND(Label9), WB_BIND(Label10), WB_BIND(Label12), WB_BIND(Label13);
    WB_BIND(Label14), WB_BIND(Label15), WB_BIND(Label16), WB_BIND(Label17), WB_BIND(Label18);
    WB_BIND(Label19), WB_BIND(Label20), WB_BIND(Label21), WB_BIND(Label22), WB_BIND(Label23),
        WB_BIND(Label24);
    WB_BIND(Label25), WB_BIND(Label26), WB_BIND(Label27), WB_BIND(Label28), WB_BIND(Label29);
    WB_BIND(Label60), WB_BIND(Label61), WB_BIND(Label62), WB_BIND(Label63);
    WB_BIND(Label64);
    WB_BIND(Label30), WB_BIND(Label31), WB_BIND(Label32);
    WB_BIND(RadioButton1), WB_BIND(RadioButton2), WB_BIND(RadioButton3), WB_BIND(RadioButton4);
    WB_BIND(RadioButton5), WB_BIND(RadioButton6);
    WB_BIND(ScrollBar1), WB_BIND(ScrollBar2), WB_BIND(ScrollBar3), WB_BIND(ScrollBar4);
    WB_BIND(Edit1), WB_BIND(Edit2), WB_BIND(Edit3), WB_BIND(Edit4), WB_BIND(Edit5), WB_BIND(Edit6);
    WB_BIND(Edit7), WB_BIND(Edit8), WB_BIND(Edit9), WB_BIND(Edit10), WB_BIND(Edit11);
    WB_BIND(Edit12), WB_BIND(Edit13);
    WB_BIND(Shape1), WB_BIND(Shape2), WB_BIND(Shape3);
    WB_BIND(PaintBox2), WB_BIND(PaintBox3), WB_BIND(CheckBox1), WB_BIND(CheckBox2), WB_BIND(CheckBox3);
    WB_BIND(Button11), WB_BIND(Button13), WB_BIND(Button14), WB_BIND(Button15), WB_BIND(Button16);
    WB_BIND(Button17), WB_BIND(Button18), WB_BIND(Button19), WB_BIND(Panel9), WB_BIND(GroupBox6);
    WB_BIND(GroupBox7), WB_BIND(Label40), WB_BIND(Label41), WB_BIND(Label42), WB_BIND(Label43);
    WB_BIND(Label44), WB_BIND(Label45), WB_BIND(Label46), WB_BIND(Label47), WB_BIND(Label48);
    WB_BIND(Label49), WB_BIND(Edit16), WB_BIND(Edit17), WB_BIND(Edit18), WB_BIND(RadioButton7);
    WB_BIND(RadioButton8), WB_BIND(RadioButton9), WB_BIND(RadioButton10), WB_BIND(RadioButton11);
    WB_BIND(RadioButton12), WB_BIND(Memo1), WB_BIND(Memo2), WB_BIND(ListBox1);
    WB_BIND(Button20), WB_BIND(Button21), WB_BIND(Button22), WB_BIND(Button23), WB_BIND(GroupBox8);
    WB_BIND(Label50), WB_BIND(Label51), WB_BIND(Label52), WB_BIND(Label65), WB_BIND(ListBox2);
    WB_BIND(Button24);
#undef WB_BIND
    // The surface keeps its curves, so it must lie over every chart that can
    // be shown beneath it, not only over the first.
    PaintBox1->stackUnder(Image6);
    PaintBox1->lieOver({Image1, Image2, Image3});
}

void TForm1::showPictures() {
    // Each at the resolution of the screen that shows it.
    Image1->setPictureSource(&charts::velocityChart);
    Image2->setPictureSource(&charts::densityChart);
    Image3->setPictureSource(&charts::massChart);
    Image4->setPictureSource(&charts::galaxyPhoto);
    Image6->setPictureSource(&charts::sourceNote);
    // On a PDF page or paper, the charts and the note stay lines and text.
    Image1->setVectorSource(&charts::paintVelocityChart);
    Image2->setVectorSource(&charts::paintDensityChart);
    Image3->setVectorSource(&charts::paintMassChart);
    Image6->setVectorSource(&charts::paintSourceNote);
    // The two information pages, like the photo, get no vector source, so painting them on a page
    // falls back to the picture.
    Image7->setPictureSource(&charts::informationPage);
    Image8->setPictureSource(&charts::fittingPage);
}

// Finds the handler by the control's object name and gives null for a name that is not in the
// table. Callers use the result untested, so a control that is wired or set through the helpers
// below needs an entry here.
TForm1::Handler TForm1::handlerOf(QObject* control) const {
    static const std::pair<const char*, Handler> handlers[] = {
        {"ScrollBar1", &TForm1::ScrollBar1Change},    {"ScrollBar2", &TForm1::ScrollBar2Change},
        {"ScrollBar3", &TForm1::ScrollBar3Change},    {"ScrollBar4", &TForm1::ScrollBar4Change},
        {"Button1", &TForm1::Button1Click},           {"Button2", &TForm1::Button2Click},
        {"Button3", &TForm1::Button3Click},           {"Button4", &TForm1::Button4Click},
        {"Button5", &TForm1::Button5Click},           {"Button6", &TForm1::Button6Click},
        {"Button7", &TForm1::Button7Click},           {"RadioButton1", &TForm1::RadioButton1Click},
        {"RadioButton2", &TForm1::RadioButton2Click}, {"RadioButton3", &TForm1::RadioButton3Click},
        {"RadioButton4", &TForm1::RadioButton4Click}, {"RadioButton5", &TForm1::RadioButton5Click},
        {"Button8", &TForm1::Button8Click},           {"Button9", &TForm1::Button9Click},
        {"PaintBox3", &TForm1::PaintBox3MouseDown},   {"Button10", &TForm1::Button10Click},
        {"CheckBox2", &TForm1::CheckBox2Click},       {"RadioButton6", &TForm1::RadioButton6Click},
        {"CheckBox3", &TForm1::CheckBox3Click},
        {"Button12", &TForm1::Button12Click},         {"Button24", &TForm1::Button24Click},
    };
    for (const auto& [name, handler] : handlers)
        if (control->objectName() == QLatin1String(name)) return handler;
    return nullptr;
}

// The handler is looked up once, when the connection is made, and kept in the lambda; a later
// change of object name has no effect on these connections.
void TForm1::wireEvents() {
    for (FormScrollBar* bar : {ScrollBar1, ScrollBar2, ScrollBar3, ScrollBar4})
        connect(bar, &QScrollBar::valueChanged, this, [this, h = handlerOf(bar)] { runGuarded(h); });
    for (QPushButton* button : {Button1, Button2, Button3, Button4, Button5, Button6, Button7, Button8,
                                Button9, Button10, Button12, Button24})
        connect(button, &QPushButton::clicked, this, [this, h = handlerOf(button)] { runGuarded(h); });
    // A radio button's click fires when it becomes checked, whoever checks it.
    for (QRadioButton* button :
         {RadioButton1, RadioButton2, RadioButton3, RadioButton4, RadioButton5, RadioButton6})
        connect(button, &QRadioButton::toggled, this, [this, h = handlerOf(button)](bool checked) {
            // Moving the choice from one button to another emits toggled twice, once for the
            // button that is cleared. Without this test both handlers would run, and with them two
            // updates.
            if (checked) runGuarded(h);
        });
    connect(CheckBox2, &QCheckBox::toggled, this, [this] { runGuarded(&TForm1::CheckBox2Click); });
    connect(CheckBox3, &QCheckBox::toggled, this, [this] { runGuarded(&TForm1::CheckBox3Click); });
}

// Events that arrive while a box is open are dropped, not queued. Handlers that call other
// handlers directly do so inside this one boundary: if the second slider of a preset fails, the
// exception leaves the whole preset handler and is reported once.
void TForm1::runGuarded(Handler handler) {
    // While a box is open over the window nothing behind it acts, whatever
    // way a press took (a screen reader's action runs inside the box's loop).
    if (presenting_ > 0 || blockedByModalWindow(this)) return;
    // The boundary where a user's event enters the program: no exception may
    // travel on into the toolkit.
    try {
        (this->*handler)();
    } catch (const std::exception& fault) {
        reportFault(fault);
    }
}

// The presses are cancelled before the box opens, because presentError returns only after the box
// has been closed.
void TForm1::reportFault(const std::exception& fault) {
    // A fault during a click on a slider's arrow or track, or during a drag,
    // ends that press: the box takes the mouse release away.
    for (FormScrollBar* bar : {ScrollBar1, ScrollBar2, ScrollBar3, ScrollBar4})
        bar->cancelPress();
    if (presentation_) presentation_->cancelPresses();
    const QString title = applicationTitle(QCoreApplication::applicationFilePath());
    presentError(title, messageWithPeriod(QString::fromUtf8(fault.what())));
}

void TForm1::presentError(const QString& title, const QString& text) {
    // A counter rather than a flag, so that calls may nest: a second error raises it from 1 to 2,
    // and when that one ends the value 1 still makes runGuarded refuse events.
    ++presenting_;
    // Lowers the counter on every way out, including the early return below and an exception.
    // Being declared before the blocker, it runs after the blocker has been released.
    const auto done = qScopeGuard([this] { --presenting_; });
    const InputBlocker blocker(this);
    // A function set here takes the place of the message box, but the counter and the blocker are
    // in force around it too.
    if (presentError_) {
        presentError_(title, text);
        return;
    }
    // Over the presentation view while it is shown: the window may be hidden.
    QMessageBox box(QMessageBox::Critical, title, text, QMessageBox::Ok,
                    presenting() ? static_cast<QWidget*>(presentation_.get()) : this);
    box.exec();
}

// Builds the description from the texts now in the fields, so it has to run after an update has
// filled them. With neither mass nor density checked, velocity is assumed.
void TForm1::describeDiagram(bool curves) {
    const Diagram shown = diagramChecked(Diagram::Mass)      ? Diagram::Mass
                          : diagramChecked(Diagram::Density) ? Diagram::Density
                                                             : Diagram::Velocity;
    accessibility::DiagramSummary summary;
    summary.diagram = shown;
    summary.curves = curves;
    summary.diskMass = Edit5->text();
    summary.haloMass = Edit8->text();
    summary.diskShare = Edit7->text();
    summary.haloShare = Edit6->text();
    summary.mond = CheckBox2->isChecked();
    if (kept_) summary.kept = kept_->reducedChiSquare;
    if (gasIncluded()) {
        summary.gas = true;
        summary.gasMass = Edit12->text();
        summary.gasShare = Edit13->text();
    }
    PaintBox1->setAccessibleDescription(accessibility::diagramDescription(summary));
}

// Moves a slider from code and runs its handler directly. Sent through the signal, a fault would
// be caught in an inner runGuarded and the calling handler would carry on; this way it reaches the
// caller. An unchanged position runs nothing.
void TForm1::setSliderPosition(FormScrollBar* bar, int position) {
    if (bar->value() == position) return;
    {
        // The block ends before the handler is called. Only signals are held back: the bar's
        // virtual sliderChange still runs, so the bar repaints.
        const QSignalBlocker blocker(bar);
        bar->setValue(position);
    }
    (this->*handlerOf(bar))();
}

// Follows the same pattern as setSliderPosition: silent change, then one direct call of the
// handler, and nothing if the state is already right.
void TForm1::setCheckBox(QCheckBox* box, bool checked) {
    if (box->isChecked() == checked) return;
    {
        const QSignalBlocker blocker(box);
        box->setChecked(checked);
    }
    (this->*handlerOf(box))();
}

void TForm1::checkRadioButton(QRadioButton* button) {
    if (button->isChecked()) return;
    {
        // Only this button is silenced. The one that gets cleared still emits toggled, which
        // wireEvents ignores because it is not checked.
        const QSignalBlocker blocker(button);
        button->setChecked(true); // clears the other button of its group first
    }
    (this->*handlerOf(button))();
}

void TForm1::readDecimalSeparator() {
    display_.setSeparator(localeDecimalSeparator());
    // The picture takes the separator from display_ rather than from the locale, so both use the
    // same one.
    PaintBox3->setDecimalSeparator(QString::fromStdString(display_.separator()));
}

void TForm1::changeEvent(QEvent* event) {
    // Reads the separator again when the locale changes while the window exists; the base class
    // still gets the event afterwards.
    if (event->type() == QEvent::LocaleChange) readDecimalSeparator();
    QWidget::changeEvent(event);
}

void TForm1::FormCreate() {
    PresetBusy = false;
}

void TForm1::UpdateModel() {
    // The qualifier selects the free function; without it the name would find this member itself.
    wb::UpdateModel(Model, Budget, display_, *this);
}

void TForm1::DrawDiagrams() {
    wb::DrawDiagrams(Model, Step, display_, *this);
}

// One full pass: keys and legends, calculation, drawing, readouts. It does not test PresetBusy,
// which is why setWithOneUpdate can call it while the flag is set.
void TForm1::RunUpdate() {
    // Counted before the work starts, so a failed update counts too; showPresentationState uses it
    // to tell whether any update has run.
    ++updateCount_;
    // Whatever was drawn before a fault stays and is shown.
    const auto repaint = qScopeGuard([this] {
        PaintBox1->showChanges();
        describeDiagram(true);
        showPresentationState();
        if (taskSheet_) taskSheet_->checkLive(); // the open task's conditions, live
        if (work_) work_->modelChanged();        // its copy, a moment later
    });
    showMapKey();
    showGasLegend();
    showFitRanges();
    showFitEndNote();
    try {
        UpdateModel();
        DrawDiagrams();
    } catch (...) {
        // The fit readout gives way to the fault, while the other two readouts are refreshed as
        // after a success. The exception then travels on to runGuarded, which shows the message.
        showFitFault();
        showMondReadout();
        showKeptCurve();
        throw;
    }
    showFitReadout();
    showMondReadout();
    showKeptCurve();
}

void TForm1::ScrollBar1Change() {
    // During a preset the new position is kept but the recalculation is left to setWithOneUpdate.
    if (!PresetBusy) RunUpdate();
}

void TForm1::ScrollBar2Change() {
    if (!PresetBusy) RunUpdate();
}

void TForm1::ScrollBar3Change() {
    if (!PresetBusy) RunUpdate();
}

void TForm1::ScrollBar4Change() {
    if (!PresetBusy) RunUpdate();
}

// Entry 0 belongs to ScrollBar1 and entry 3 to ScrollBar4. Unless PresetBusy is set, each slider
// that moves runs an update of its own.
void TForm1::setSliderPositions(const std::array<int, 4>& positions) {
    setSliderPosition(ScrollBar1, positions[0]);
    setSliderPosition(ScrollBar2, positions[1]);
    setSliderPosition(ScrollBar3, positions[2]);
    setSliderPosition(ScrollBar4, positions[3]);
}

void TForm1::setWithOneUpdate(const std::array<int, 4>& positions, std::optional<HaloLaw> law) {
    // Up to five controls change, but only the one update at the end runs.
    PresetBusy = true;
    // Clears the flag even if the update fails; otherwise sliders and radio buttons would stop
    // updating from then on.
    const auto release = qScopeGuard([this] { PresetBusy = false; });
    // The button's handler stores the law in Model even while PresetBusy is set, so the single
    // update below already calculates with it.
    if (law) checkRadioButton(haloLawButton(*law));
    setSliderPositions(positions);
    RunUpdate();
}

// Each slider that changes runs its own update first.
void TForm1::Button1Click() {
    setSliderPositions(sliders::StartPreset);
    // Needed even if no slider moved, for instance to bring the curves back after "Löschen". If
    // two sliders moved, this is the third update.
    RunUpdate();
}

void TForm1::Button3Click() {
    setWithOneUpdate(sliders::IsothermalExample, HaloLaw::Isothermal);
}

void TForm1::Button6Click() {
    setWithOneUpdate(sliders::NfwExample, HaloLaw::Nfw);
}

// "Löschen" also lets a kept curve go: nothing of the comparison stays.
void TForm1::Button4Click() {
    Image6->hide();
    PaintBox1->canvas().refresh();
    PaintBox1->showChanges();
    // The kept curve goes before the description is built, because describeDiagram reads kept_;
    // the presentation state comes last, because it copies that description.
    releaseKeptCurve();
    describeDiagram(false);
    showPresentationState();
}

void TForm1::Button5Click() {
    Panel2->show();
    // In a small window the page is read from its top.
    scroller_->ensureVisible(Panel2);
}

void TForm1::Button7Click() {
    Panel2->hide();
    showInformationPage(1); // the next visit starts at the beginning
    RunUpdate();
}

// The information panel has a second page, on fitting the model; one button
// turns between the two.
void TForm1::Button10Click() {
    // isHidden asks for the picture's own state, whereas isVisible would also depend on the panel
    // around it. On page 1 Image7 is not hidden, so the button leads to page 2.
    showInformationPage(Image7->isHidden() ? 1 : 2);
}

// Expects 1 or 2; any other number would hide both pages. The button's caption names the page it
// leads to, not the one on show.
void TForm1::showInformationPage(int page) {
    Image7->setVisible(page == 1);
    Image8->setVisible(page == 2);
    Button10->setText(page == 1 ? QStringLiteral("Nächste Seite ›") : QStringLiteral("‹ Vorige Seite"));
}

void TForm1::Button2Click() {
    close();
}

// The chart is exchanged even during a preset; only the update waits. The three handlers together
// keep exactly one of the charts shown.
void TForm1::RadioButton1Click() {
    Image1->show();
    Image2->hide();
    Image3->hide();
    if (!PresetBusy) RunUpdate();
}

void TForm1::RadioButton2Click() {
    Image2->show();
    Image1->hide();
    Image3->hide();
    if (!PresetBusy) RunUpdate();
}

void TForm1::RadioButton3Click() {
    Image3->show();
    Image1->hide();
    Image2->hide();
    if (!PresetBusy) RunUpdate();
}

// Every halo law's button reads the whole row: by the time one runs, checking
// it has already cleared the others.
void TForm1::RadioButton4Click() {
    // Stored before the flag is tested, since a preset relies on the law being in Model by its one
    // update.
    Model.Law = haloLawChecked();
    if (!PresetBusy) RunUpdate();
}

void TForm1::RadioButton5Click() {
    Model.Law = haloLawChecked();
    if (!PresetBusy) RunUpdate();
}

void TForm1::RadioButton6Click() {
    Model.Law = haloLawChecked();
    if (!PresetBusy) RunUpdate();
}

// Sliders count from 1 here, so 3 reads bars[2], which is ScrollBar3. The range 1 to 4 is not
// checked.
int TForm1::sliderPosition(int slider) const {
    const FormScrollBar* const bars[] = {ScrollBar1, ScrollBar2, ScrollBar3, ScrollBar4};
    return bars[slider - 1]->value();
}

HaloLaw TForm1::haloLawChecked() const {
    for (const HaloLaw law : AllHaloLaws)
        if (haloLawButton(law)->isChecked()) return law;
    return HaloLaw::Isothermal; // the row always has one checked; kept for the compiler
}

// The one place that ties a law to its button; haloLawChecked, the presets and the presentation
// view go through it. A new law needs a case here, or it falls through to RadioButton4.
QRadioButton* TForm1::haloLawButton(HaloLaw law) const {
    switch (law) {
    case HaloLaw::Isothermal: return RadioButton4;
    case HaloLaw::Nfw: return RadioButton5;
    case HaloLaw::Burkert: return RadioButton6;
    }
    return RadioButton4;
}

// Takes the name from the button's caption, so window and presentation view use the same wording;
// simplified turns line breaks and runs of spaces into single spaces.
QString TForm1::haloLawName(HaloLaw law) const {
    return haloLawButton(law)->text().simplified();
}

void TForm1::hideStartPictures() {
    Image6->hide();
    Panel5->hide();
}

void TForm1::showText(ValueField field, const std::string& text) {
    // The field's number is the index, so this order must match ValueField. Edit9 to Edit11 are
    // not in the row: 7 is Edit8, 8 is already Edit12 and 9 is Edit13.
    QLineEdit* const edits[] = {Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit12, Edit13};
    setTextIfChanged(edits[static_cast<int>(field)], QString::fromStdString(text));
}

// The buttons' numbers follow the charts: 2 is density and 3 is mass.
QRadioButton* TForm1::diagramButton(Diagram diagram) const {
    switch (diagram) {
    case Diagram::Velocity:
        return RadioButton1;
    case Diagram::Mass:
        return RadioButton3;
    case Diagram::Density:
        break;
    }
    return RadioButton2;
}

bool TForm1::diagramChecked(Diagram diagram) const {
    return diagramButton(diagram)->isChecked();
}

PlotCanvas& TForm1::plotCanvas() {
    // The same canvas that the presentation view receives by pointer in showPresentationState.
    return PaintBox1->canvas();
}

void TForm1::setBarHeights(long long halo, long long disk) {
    Shape1->setBarHeight(halo);
    Shape2->setBarHeight(disk);
}

// The presentation view: shown, or left when it is.
void TForm1::Button24Click() {
    if (presenting())
        leavePresentation();
    else
        presentOn(presentationScreen());
}

// A projector is often a second screen: the view goes there, the largest
// other one, and the window stays where the teacher works.
QScreen* TForm1::presentationScreen() const {
    QScreen* own = screen();
    QScreen* other = nullptr;
    for (QScreen* candidate : QGuiApplication::screens()) {
        if (candidate == own) continue;
        const QSize size = candidate->geometry().size();
        // Compares areas: 1920 by 1080 gives 2073600 and beats 1280 by 800 with 1024000. Of two
        // equally large screens the first in the list stays.
        if (!other || size.width() * size.height() >
                          other->geometry().size().width() * other->geometry().size().height())
            other = candidate;
    }
    // With a single screen the view shares the window's own, and presentOn then hides the window.
    return other ? other : own;
}

bool TForm1::presenting() const {
    return presentation_ && presentation_->isVisible();
}

void TForm1::presentOn(QScreen* screen) {
    // Created at the first use and kept afterwards, so leaving only hides it.
    if (!presentation_)
        presentation_ = std::make_unique<PresentationView>(
            *this, display_, [this](HaloLaw law) { return haloLawName(law); });
    // The view must be visible before its state is sent, because showPresentationState does
    // nothing while it is hidden. The window is hidden last, so that one of the two is shown
    // throughout.
    presentation_->present(screen);
    showPresentationState();
    // Over the window's own screen the view takes the window's place.
    if (!screen || screen == this->screen()) hide();
}

void TForm1::leavePresentation() {
    if (!presentation_ || presentation_->isHidden()) return;
    // The window first: with the view gone, no window would be left shown.
    if (isHidden()) show();
    presentation_->hide();
    raise();
    activateWindow();
}

// Collects what the view shows from the window's controls. Texts and positions are copies, so they
// stay as they are until the next call.
void TForm1::showPresentationState() {
    if (!presenting()) return;
    PresentationState state;
    state.diagram = diagramChecked(Diagram::Mass)      ? Diagram::Mass
                    : diagramChecked(Diagram::Density) ? Diagram::Density
                                                       : Diagram::Velocity;
    // A pointer to the live canvas, not a copy; PaintBox1 must outlive the view's use of it.
    state.curves = &PaintBox1->canvas();
    QLineEdit* const fields[] = {Edit1, Edit2, Edit3, Edit4};
    for (int k = 0; k < 4; ++k) {
        // The array counts from 0 and sliderPosition from 1.
        state.positions[static_cast<std::size_t>(k)] = sliderPosition(k + 1);
        state.values[static_cast<std::size_t>(k)] = fields[k]->text();
    }
    state.law = haloLawChecked();
    // Before the first update the field holds no result, so the view gets an empty text instead.
    state.reducedChiSquare = updateCount_ > 0 ? Edit9->text() : QString();
    // Without a valid fit the verdict stays unset.
    if (fitReadout_.valid) state.verdict = fit::verdictOf(fitReadout_.reducedChiSquare);
    state.mond = CheckBox2->isChecked();
    state.mondReducedChiSquare = Edit11->text();
    state.mondVerdict = mondVerdict_;
    state.gas = gasIncluded();
    state.kept = kept_.has_value();
    state.description = PaintBox1->accessibleDescription();
    presentation_->showState(state);
}

void TForm1::moveSliderFromPresentation(int slider, int position) {
    // Counts from 0, unlike sliderPosition: slider 2 is ScrollBar3. A number outside 0 to 3 is
    // ignored.
    FormScrollBar* const bars[] = {ScrollBar1, ScrollBar2, ScrollBar3, ScrollBar4};
    if (slider < 0 || slider > 3) return;
    // As a drag of the window's own slider: its change runs the update,
    // which shows the view the result.
    bars[slider]->setValue(position);
}

// Checking the button emits toggled, which runs its handler through runGuarded. If the law is
// already chosen, nothing is emitted and no update runs.
void TForm1::chooseLawFromPresentation(HaloLaw law) {
    // As a click on the window's radio button.
    haloLawButton(law)->setChecked(true);
}

} // namespace wb
