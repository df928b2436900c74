// SPDX-License-Identifier: GPL-2.0-or-later
// The task sheet's part of the window: its handlers, the window's settings
// as a work file keeps them, and the room the sheet takes beside the fit
// panel.
#include "export/resultexport.h"
#include "window/Unit1.h"

#include "screen/formscroller.h"
#include "screen/formzoom.h"
#include "tasks/tasksheetpanel.h"
#include "tasks/worksession.h"

#include <QCheckBox>
#include <QCloseEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSignalBlocker>
#include <QWindow>

#include <algorithm>

namespace wb {
namespace {

Diagram diagramOf(const std::string& key) {
    if (key == "mass") return Diagram::Mass;
    if (key == "density") return Diagram::Density;
    return Diagram::Velocity;
}

const char* diagramKey(Diagram diagram) {
    switch (diagram) {
    case Diagram::Velocity:
        return "velocity";
    case Diagram::Mass:
        return "mass";
    case Diagram::Density:
        break;
    }
    return "density";
}

} // namespace

TaskSheetControls TForm1::taskSheetControls() const {
    return {
        .panel = Panel9,
        .title = Label40,
        .name = Edit16,
        .saveResult = Button20,
        .openSheet = Button13,
        .openWork = Button14,
        .saveWork = Button15,
        .tasks = ListBox1,
        .text = Memo2,
        .checksTitle = Label50,
        .checks = ListBox2,
        .prediction = GroupBox6,
        .choices = {RadioButton7, RadioButton8, RadioButton9, RadioButton10, RadioButton11, RadioButton12},
        .numberLabel = Label42,
        .number = Edit17,
        .numberUnit = Label43,
        .predict = Button16,
        .predictionNote = Label44,
        .work = GroupBox7,
        .inputLabel = Label45,
        .input = Edit18,
        .inputUnit = Label46,
        .questionLabel = Label47,
        .answer = Memo1,
        .check = Button17,
        .status = Label48,
        .closing = GroupBox8,
        .closingNote = Label51,
        .previous = Button18,
        .place = Label49,
        .next = Button19};
}

void TForm1::wireTaskSheet() {
    taskSheet_ = std::make_unique<TaskSheetPanel>(taskSheetControls(), *this);
    work_ = std::make_unique<WorkSession>(*this, taskSheet_.get());
    // The result sheet's name is the work's.
    resultExport_->setNameAccess([this] { return taskSheet_->studentName(); },
                                 [this](const QString& name) {
                                     taskSheet_->setStudentName(name);
                                     work_->workChanged(false);
                                 });
    // A result handed in carries the tasks with their predictions, answers and checks.
    resultExport_->setSectionsSource([this] { return taskReport(); });
    const std::pair<QPushButton*, Handler> buttons[] = {
        {Button11, &TForm1::Button11Click}, {Button13, &TForm1::Button13Click},
        {Button14, &TForm1::Button14Click}, {Button15, &TForm1::Button15Click},
        {Button16, &TForm1::Button16Click}, {Button17, &TForm1::Button17Click},
        {Button18, &TForm1::Button18Click}, {Button19, &TForm1::Button19Click},
        {Button20, &TForm1::Button20Click}, {Button21, &TForm1::Button21Click},
        {Button22, &TForm1::Button22Click}, {Button23, &TForm1::Button23Click},
    };
    for (const auto& [button, handler] : buttons)
        connect(button, &QPushButton::clicked, this, [this, h = handler] { runGuarded(h); });
    connect(ListBox1, &QListWidget::currentRowChanged, this, [this] { runGuarded(&TForm1::ListBox1Click); });
}

void TForm1::runGuardedCall(const std::function<void()>& code) {
    try {
        code();
    } catch (const std::exception& fault) {
        reportFault(fault);
    }
}

void TForm1::startWork(const QString& file) {
    if (file.isEmpty())
        work_->offerRecovery();
    else
        runGuardedCall([&] { work_->openFile(QFileInfo(file).absoluteFilePath()); });
}

void TForm1::Button11Click() {
    // The built-in sheet, the first time the sheet is asked for.
    if (!taskSheet_->hasLesson() && !taskSheet_->shown()) work_->useBuiltinSheet();
    showTaskSheet(!taskSheet_->shown());
}

void TForm1::Button13Click() {
    work_->openSheet();
}

void TForm1::Button14Click() {
    work_->open();
}

void TForm1::Button15Click() {
    work_->save();
}

void TForm1::Button16Click() {
    taskSheet_->predict();
}

void TForm1::Button17Click() {
    taskSheet_->tryTask();
}

void TForm1::Button18Click() {
    taskSheet_->previous();
}

void TForm1::Button19Click() {
    taskSheet_->next();
}

void TForm1::Button20Click() {
    resultExport_->save();
}

void TForm1::Button21Click() {
    resultExport_->save();
}

void TForm1::Button22Click() {
    resultExport_->print();
}

void TForm1::Button23Click() {
    work_->save();
}

// While a task's prediction asks about them, the values stay covered; the
// fields beneath are hidden too, so that a screen reader does not read them.
void TForm1::coverParts(bool budget, bool fit) {
    const auto cover = [](QLabel* label, bool covered, std::initializer_list<QWidget*> beneath) {
        if (label->isHidden() != covered) return;
        label->setVisible(covered);
        for (QWidget* widget : beneath)
            widget->setAccessibleDescription(covered ? label->text() : QString());
    };
    cover(Label65, budget, {Edit5, Edit8, Edit6, Edit7, Edit12, Edit13});
    cover(Label52, fit, {Edit9, Edit10, Label18, Edit11, Label31});
}

void TForm1::ListBox1Click() {
    if (ListBox1->currentRow() >= 0) taskSheet_->goTo(ListBox1->currentRow());
}

void TForm1::showTaskSheet(bool shown) {
    if (taskSheet_->shown() == shown) return;
    const qreal zoom = scroller_->zoom(); // the window grows by the panel at it
    taskSheet_->setShown(shown);
    scroller_->designChanged();
    // A window that is not maximized grows sideways by the panel, as far as
    // its screen has room, and goes back when the panel goes (unless the
    // user has changed its size meanwhile). It never shrinks for the panel.
    if (isMaximized() || isFullScreen() || !isVisible()) return;
    if (!shown) {
        if (geometryBeforeSheet_ && geometry() == widenedGeometry_) setGeometry(*geometryBeforeSheet_);
        geometryBeforeSheet_.reset();
        return;
    }
    const QScreen* screen = this->screen();
    const QRect room = screen ? screen->availableGeometry().marginsRemoved(windowFrame(this)) : QRect();
    const int wanted =
        std::min(zoomedEdge(scroller_->designSize().width(), zoom), std::max(width(), room.width()));
    if (wanted <= width()) return;
    geometryBeforeSheet_ = geometry();
    QRect wider = geometry();
    wider.setWidth(wanted);
    wider.moveLeft(std::max(room.left(), std::min(wider.left(), room.left() + room.width() - wanted)));
    setGeometry(wider);
    widenedGeometry_ = geometry();
}

void TForm1::switchOffTools(const std::vector<std::string>& tools) const {
    // The window's tool for each name a sheet gives, and what it did before.
    const std::pair<const char*, std::vector<QWidget*>> parts[] = {
        {"start", {Button1}}, {"examples", {Button3, Button6}}, {"fit", {Button8}}, {"max_disk", {Button9}},
        {"map", {PaintBox3}},
    };
    const char* const toolTipBefore = "wbToolTipBeforeTask";
    for (const auto& [tool, controls] : parts) {
        const bool off = std::find(tools.begin(), tools.end(), tool) != tools.end();
        for (QWidget* control : controls) {
            if (off == control->property(toolTipBefore).isValid()) continue;
            if (off) {
                control->setProperty(toolTipBefore, control->toolTip());
                control->setToolTip(QStringLiteral(
                    "Bei dieser Aufgabe ausgeschaltet: Die Aufgabe verlangt, es von Hand zu tun."));
            } else {
                control->setToolTip(control->property(toolTipBefore).toString());
                control->setProperty(toolTipBefore, QVariant());
            }
            control->setEnabled(!off);
        }
    }
}

lesson::Settings TForm1::currentSettings() const {
    lesson::Settings settings;
    settings.positions = {ScrollBar1->value(), ScrollBar2->value(), ScrollBar3->value(), ScrollBar4->value()};
    settings.law = haloLawChecked();
    Diagram diagram = Diagram::Velocity;
    for (const Diagram d : {Diagram::Velocity, Diagram::Mass, Diagram::Density})
        if (diagramChecked(d)) diagram = d;
    settings.diagram = diagramKey(diagram);
    settings.mond = CheckBox2->isChecked();
    settings.gas = gasIncluded();
    return settings;
}

WorkHost::Settings TForm1::workSettings() const {
    return {currentSettings(), CheckBox1->isChecked(), keptCurveSettings()};
}

void TForm1::applyWorkSettings(const WorkHost::Settings& settings) {
    restoreKeptCurve(settings.keptCurve);
    // Every control through its own handler, as the user's click runs it, and
    // one update at the end.
    PresetBusy = true;
    const auto release = qScopeGuard([this] { PresetBusy = false; });
    checkRadioButton(haloLawButton(settings.model.law));
    checkRadioButton(diagramButton(diagramOf(settings.model.diagram)));
    CheckBox1->setChecked(settings.fitWithDisk); // no handler: the fit reads it when it runs
    setCheckBox(CheckBox2, settings.model.mond);
    setCheckBox(CheckBox3, settings.model.gas);
    setSliderPositions(settings.model.positions);
    RunUpdate();
}

QList<sheet::Section> TForm1::taskReport() const {
    const lesson::Lesson* lesson = taskSheet_->lesson();
    return lesson ? sheet::taskSections(*lesson, display_) : QList<sheet::Section>();
}

void TForm1::closeEvent(QCloseEvent* event) {
    // Unsaved answers are not given up without asking.
    if (work_ && !work_->mayClose()) {
        event->ignore();
        return;
    }
    QWidget::closeEvent(event);
}

} // namespace wb
