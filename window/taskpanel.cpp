// SPDX-License-Identifier: GPL-2.0-or-later
// The task sheet's part of the window: its handlers, the window's settings
// as a work file keeps them, and the room the sheet takes beside the fit
// panel.
#include "window/Unit1.h"
#include "export/resultexport.h"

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
    return {Panel9,    Label40,
            Edit16,    Button13,
            Button14,  Button15,
            ListBox1,  Memo2,
            GroupBox6, {RadioButton7, RadioButton8, RadioButton9, RadioButton10, RadioButton11, RadioButton12},
            Label42,   Edit17,
            Label43,   Button16,
            Label44,   GroupBox7,
            Label45,   Edit18,
            Label46,   Label47,
            Memo1,     Button17,
            Label48,   Button18,
            Label49,   Button19};
}

void TForm1::wireTaskSheet() {
    taskSheet_ = std::make_unique<TaskSheetPanel>(taskSheetControls(), *this);
    work_ = std::make_unique<WorkSession>(*this, taskSheet_.get());
    // A result handed in carries the tasks with their predictions, answers and checks.
    resultExport_->setSectionsSource([this] {
        QList<sheet::Section> sections;
        const QStringList lines = taskReportLines();
        if (!lines.isEmpty()) sections << sheet::Section{QStringLiteral("Aufgaben"), lines.join(QLatin1Char('\n'))};
        return sections;
    });
    const std::pair<QPushButton*, Handler> buttons[] = {
        {Button11, &TForm1::Button11Click}, {Button13, &TForm1::Button13Click},
        {Button14, &TForm1::Button14Click}, {Button15, &TForm1::Button15Click},
        {Button16, &TForm1::Button16Click}, {Button17, &TForm1::Button17Click},
        {Button18, &TForm1::Button18Click}, {Button19, &TForm1::Button19Click},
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
    if (const lesson::Lesson* lesson = taskSheet_->lesson()) taskSheet_->goTo(lesson->current() - 1);
}

void TForm1::Button19Click() {
    if (const lesson::Lesson* lesson = taskSheet_->lesson()) taskSheet_->goTo(lesson->current() + 1);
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

QStringList TForm1::taskReportLines() const {
    return taskSheet_->reportLines();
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
