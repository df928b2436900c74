// SPDX-License-Identifier: GPL-2.0-or-later
#include "tasks/tasksheetpanel.h"

#include "lesson/workfile.h"

#include <QFile>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBrowser>

// The built-in sheet lives in its own resource file, in the static library;
// the macro must stand outside any namespace.
static void registerSheetResources() {
    Q_INIT_RESOURCE(sheets);
}

namespace wb {
namespace {

using lesson::Mark;

QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// Plain text of a sheet as HTML: blank lines part paragraphs, single line
// breaks stay.
QString paragraphs(const std::string& text, const QString& lead = QString()) {
    QString html;
    const QStringList parts = fromStd(text).split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
    for (qsizetype k = 0; k < parts.size(); ++k) {
        QString body = parts[k].trimmed().toHtmlEscaped();
        body.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        html += QStringLiteral("<p>") + (k == 0 ? lead : QString()) + body + QStringLiteral("</p>");
    }
    return html;
}

QString bold(const QString& text) {
    return QStringLiteral("<b>") + text.toHtmlEscaped() + QStringLiteral("</b> ");
}

// A condition's mark: filled when it holds.
QString markHtml(Mark mark) {
    switch (mark) {
    case Mark::Met:
        return QStringLiteral("<span style=\"color:#008000\">●</span>");
    case Mark::NotMet:
        return QStringLiteral("<span style=\"color:#b00000\">○</span>");
    case Mark::Unknown:
        break;
    }
    return QStringLiteral("<span style=\"color:#808080\">○</span>");
}

enum class Progress { Open, Begun, Done };

Progress progressOf(const lesson::Lesson& lesson, int task) {
    if (lesson.done(task)) return Progress::Done;
    const lesson::TaskProgress& p = lesson.progress(task);
    if (p.predicted() || p.stepsDone > 0 || p.failedAttempts > 0 || !p.answer.empty() || !p.input.empty())
        return Progress::Begun;
    return Progress::Open;
}

QString progressMark(Progress progress) {
    switch (progress) {
    case Progress::Done:
        return QStringLiteral("●");
    case Progress::Begun:
        return QStringLiteral("◐");
    case Progress::Open:
        break;
    }
    return QStringLiteral("○");
}

QString progressWord(Progress progress) {
    switch (progress) {
    case Progress::Done:
        return QStringLiteral("erledigt");
    case Progress::Begun:
        return QStringLiteral("begonnen");
    case Progress::Open:
        break;
    }
    return QStringLiteral("offen");
}

} // namespace

TaskSheetPanel::TaskSheetPanel(const TaskSheetControls& controls, const TaskHost& host)
    : c_(controls), host_(host) {
    c_.place->setAlignment(Qt::AlignCenter);
    c_.text->setAccessibleName(QStringLiteral("Text der Aufgabe"));
    c_.tasks->setAccessibleName(QStringLiteral("Aufgaben des Blatts"));
    c_.name->setAccessibleName(QStringLiteral("Name"));
    c_.number->setAccessibleName(QStringLiteral("Vorhersage: Zahl"));
    c_.input->setAccessibleName(QStringLiteral("Eingabe zur Aufgabe"));
    c_.answer->setAccessibleName(QStringLiteral("Deine Antwort auf die Frage"));
    c_.name->setMaxLength(static_cast<int>(work::MaxNameLength));
    c_.input->setMaxLength(40);
    c_.number->setMaxLength(40);
    connect(c_.name, &QLineEdit::textEdited, this, &TaskSheetPanel::nameEdited);
    connect(c_.input, &QLineEdit::textEdited, this, &TaskSheetPanel::inputEdited);
    connect(c_.answer, &QPlainTextEdit::textChanged, this, &TaskSheetPanel::answerEdited);
    // The prediction's button is ready once a choice or a number is there.
    for (QRadioButton* choice : c_.choices)
        connect(choice, &QRadioButton::toggled, this, [this] { c_.predict->setEnabled(true); });
    connect(c_.number, &QLineEdit::textChanged, this, [this](const QString& text) {
        c_.predict->setEnabled(!text.trimmed().isEmpty());
        c_.predictionNote->clear();
    });
    connect(c_.number, &QLineEdit::returnPressed, c_.predict, &QPushButton::click);
    render();
}

lesson::Sheet TaskSheetPanel::builtinSheet() {
    registerSheetResources();
    QFile file(QStringLiteral(":/sheets/ngc3198.json"));
    file.open(QIODevice::ReadOnly);
    auto sheet = lesson::readSheet(file.readAll().toStdString());
    // The program's own sheet is tested; a fault here is a broken build.
    Q_ASSERT(std::holds_alternative<lesson::Sheet>(sheet));
    return std::get<lesson::Sheet>(std::move(sheet));
}

void TaskSheetPanel::setLesson(std::optional<lesson::Lesson> lesson, const QString& source) {
    lesson_ = std::move(lesson);
    source_ = lesson_ ? source : QString();
    predictionFor_ = -1;
    shownHtml_.clear();
    setStatus({});
    render();
    if (shown()) checkLive();
}

QString TaskSheetPanel::studentName() const {
    return c_.name->text();
}

void TaskSheetPanel::setStudentName(const QString& name) {
    const QSignalBlocker blocker(c_.name);
    c_.name->setText(name);
}

bool TaskSheetPanel::shown() const {
    return !c_.panel->isHidden();
}

void TaskSheetPanel::setShown(bool shown) {
    c_.panel->setVisible(shown);
    if (shown) {
        render();
        checkLive();
    }
}

const lesson::Values& TaskSheetPanel::quantities() {
    const lesson::Settings settings = host_.currentSettings();
    if (!quantitiesFor_ || !(*quantitiesFor_ == settings)) {
        quantities_ = evaluator_.evaluate(settings);
        quantitiesFor_ = settings;
    }
    return quantities_;
}

void TaskSheetPanel::checkLive() {
    if (!lesson_ || !shown()) return;
    const int task = lesson_->current();
    if (lesson_->activityOpen(task) && !lesson_->conditionsMet(task))
        applyCheck(lesson_->check(task, quantities(), false));
    renderText();
}

void TaskSheetPanel::applyCheck(const lesson::CheckResult& result) {
    const int task = lesson_->current();
    if (result.taskCompleted)
        setStatus(lesson_->done(task) ? QStringLiteral("Geschafft! Lies die Erklärung im Text oben.")
                                      : QStringLiteral("Geschafft! Lies die Erklärung und beantworte die Frage."));
    else if (result.stepsCompleted > 0)
        setStatus(QStringLiteral("Der Schritt ist geschafft. Weiter mit dem nächsten."));
    else if (result.failedAttempt)
        setStatus(lesson_->hintsShown(task) == lesson_->progress(task).failedAttempts
                      ? QStringLiteral("Noch nicht erfüllt. Ein Tipp steht jetzt im Text oben.")
                      : QStringLiteral("Noch nicht erfüllt. Sieh dir die Punkte ohne Häkchen an."),
                  true);
    if (result.stepsCompleted > 0 || result.failedAttempt) {
        // The new hint or the explanation stands at the end of the text.
        scrollToEnd_ = true;
        render();
        emit workChanged(true);
    }
}

void TaskSheetPanel::predict() {
    if (!lesson_) return;
    const int task = lesson_->current();
    const auto& prediction = lesson_->task(task).prediction;
    if (!prediction || lesson_->progress(task).predicted()) return;
    if (prediction->numeric()) {
        const auto number = lesson::parseNumber(c_.number->text().toStdString());
        if (!number) {
            c_.predictionNote->setText(QStringLiteral("Bitte eine Zahl eingeben, etwa 12,5."));
            return;
        }
        if (const auto refused = lesson_->predictNumber(task, *number)) {
            c_.predictionNote->setText(fromStd(*refused));
            return;
        }
    } else {
        int choice = 0;
        for (int k = 0; k < static_cast<int>(prediction->choices.size()); ++k)
            if (c_.choices[static_cast<std::size_t>(k)]->isChecked()) choice = k + 1;
        if (!lesson_->predictChoice(task, choice)) return;
    }
    setStatus({});
    render();
    emit workChanged(true);
    checkLive();
}

void TaskSheetPanel::tryTask() {
    if (!lesson_) return;
    const int task = lesson_->current();
    applyCheck(lesson_->check(task, quantities(), true));
    renderText();
}

void TaskSheetPanel::goTo(int task) {
    if (!lesson_ || task < 0 || task >= lesson_->taskCount() || task == lesson_->current()) return;
    lesson_->setCurrent(task);
    setStatus({});
    render();
    checkLive();
    emit placeChanged();
}

void TaskSheetPanel::inputEdited() {
    if (!lesson_ || rendering_) return;
    lesson_->setInput(lesson_->current(), c_.input->text().toStdString());
    emit workChanged(false);
    checkLive();
    render();
}

void TaskSheetPanel::answerEdited() {
    if (!lesson_ || rendering_) return;
    const int task = lesson_->current();
    const bool wasDone = lesson_->done(task);
    lesson_->setAnswer(task, c_.answer->toPlainText().toStdString());
    // An answer that completes a task is a completed task: saved at once.
    const bool now = wasDone != lesson_->done(task);
    if (now) render();
    emit workChanged(now);
}

void TaskSheetPanel::nameEdited() {
    if (!rendering_) emit workChanged(false);
}

void TaskSheetPanel::updatePredictButton() {
    if (!lesson_) return;
    const auto& prediction = lesson_->task(lesson_->current()).prediction;
    if (!prediction) return;
    bool ready = false;
    if (prediction->numeric()) {
        ready = !c_.number->text().trimmed().isEmpty();
    } else {
        for (const QRadioButton* b : c_.choices)
            ready = ready || (b->isVisibleTo(c_.prediction) && b->isChecked());
    }
    c_.predict->setEnabled(ready);
}

void TaskSheetPanel::render() {
    rendering_ = true;
    const bool any = lesson_.has_value();
    c_.title->setText(any ? c_.title->fontMetrics().elidedText(
                                      QStringLiteral("Aufgaben: ") + fromStd(lesson_->sheet().title),
                                      Qt::ElideRight, c_.title->width())
                                : QStringLiteral("Aufgaben"));
    {
        const QSignalBlocker blocker(c_.tasks);
        QListWidget* list = c_.tasks;
        const int count = any ? lesson_->taskCount() : 0;
        while (list->count() > count)
            delete list->takeItem(list->count() - 1);
        for (int k = 0; k < count; ++k) {
            if (k >= list->count()) list->addItem(QString());
            QListWidgetItem* item = list->item(k);
            const Progress progress = progressOf(*lesson_, k);
            const QString title = fromStd(lesson_->task(k).title);
            const QString text =
                QStringLiteral("%1  %2. %3").arg(progressMark(progress)).arg(k + 1).arg(title);
            if (item->text() != text) item->setText(text);
            item->setToolTip(progressWord(progress));
            item->setData(Qt::AccessibleTextRole,
                          QStringLiteral("Aufgabe %1, %2: %3").arg(k + 1).arg(progressWord(progress), title));
        }
        list->setCurrentRow(any ? lesson_->current() : -1);
    }
    renderTask();
    renderText();
    host_.switchOffTools(any ? lesson_->task(lesson_->current()).disable : std::vector<std::string>());
    rendering_ = false;
}

void TaskSheetPanel::renderTask() {
    const bool any = lesson_.has_value();
    const int task = any ? lesson_->current() : 0;
    const lesson::Task* t = any ? &lesson_->task(task) : nullptr;
    const lesson::TaskProgress* p = any ? &lesson_->progress(task) : nullptr;
    const bool predicting = any && t->prediction && !p->predicted();
    c_.prediction->setVisible(predicting);
    c_.work->setVisible(any && !predicting);
    c_.previous->setEnabled(any && task > 0);
    c_.next->setEnabled(any && task + 1 < lesson_->taskCount());
    c_.place->setText(any ? QStringLiteral("Aufgabe %1 von %2").arg(task + 1).arg(lesson_->taskCount())
                                : QString());

    const auto& buttons = c_.choices;
    if (predicting) {
        const lesson::Prediction& prediction = *t->prediction;
        const bool numeric = prediction.numeric();
        // Another task's prediction starts with nothing chosen or typed.
        const bool fresh = predictionFor_ != task;
        predictionFor_ = task;
        if (fresh) {
            c_.number->clear();
            c_.predictionNote->clear();
        }
        for (int k = 0; k < static_cast<int>(std::size(buttons)); ++k) {
            QRadioButton* b = buttons[k];
            const bool used = !numeric && k < static_cast<int>(prediction.choices.size());
            if (fresh) {
                b->setAutoExclusive(false);
                b->setChecked(false);
                b->setAutoExclusive(true);
            }
            // Unused buttons keep a name of their own for screen readers.
            b->setText(used ? fromStd(prediction.choices[static_cast<std::size_t>(k)])
                            : QStringLiteral("Auswahl %1").arg(k + 1));
            b->setVisible(used);
        }
        c_.numberLabel->setVisible(numeric);
        c_.number->setVisible(numeric);
        c_.numberUnit->setVisible(numeric);
        c_.numberUnit->setText(fromStd(prediction.unit));
        updatePredictButton();
    } else {
        predictionFor_ = -1;
    }

    const bool input = any && !predicting && t->input;
    c_.inputLabel->setVisible(input);
    c_.input->setVisible(input);
    c_.inputUnit->setVisible(input);
    if (input) {
        c_.inputLabel->setText(fromStd(t->input->label));
        c_.input->setAccessibleName(fromStd(t->input->label));
        c_.inputUnit->setText(fromStd(t->input->unit));
        const QString typed = fromStd(p->input);
        if (c_.input->text() != typed) c_.input->setText(typed);
    }
    const bool question = any && !predicting && !t->question.empty();
    c_.questionLabel->setVisible(question);
    c_.answer->setVisible(question);
    if (question) {
        const QString answer = fromStd(p->answer);
        if (c_.answer->toPlainText() != answer) c_.answer->setPlainText(answer);
    }
    c_.check->setEnabled(any && !predicting && !lesson_->conditionsMet(task));
    renderStatus();
}

void TaskSheetPanel::setStatus(const QString& text, bool warning) {
    status_ = text;
    statusWarns_ = warning;
}

void TaskSheetPanel::renderStatus() {
    QString text = status_;
    QColor colour(Qt::white);
    if (lesson_ && lesson_->conditionsMet(lesson_->current())) {
        if (text.isEmpty())
            text = lesson_->done(lesson_->current())
                       ? QStringLiteral("Erledigt.")
                       : QStringLiteral("Die Bedingungen sind erfüllt; beantworte "
                                        "noch die Frage.");
        colour = QColor(128, 255, 128);
    } else if (!text.isEmpty() && statusWarns_) {
        colour = QColor(255, 208, 96);
    }
    c_.status->setText(text);
    QPalette palette = c_.status->palette();
    if (palette.color(QPalette::WindowText) != colour) {
        palette.setColor(QPalette::WindowText, colour);
        c_.status->setPalette(palette);
    }
}

QString TaskSheetPanel::taskHtml(const std::vector<Mark>& marks) const {
    if (!lesson_)
        return QStringLiteral("<p>Kein Aufgabenblatt geöffnet. „Aufgabenblatt öffnen …“ lädt das eingebaute "
                              "Blatt oder eines aus einer Datei.</p>");
    const int task = lesson_->current();
    const lesson::Task& t = lesson_->task(task);
    const lesson::TaskProgress& p = lesson_->progress(task);
    QString html =
        QStringLiteral("<h3>Aufgabe %1: %2</h3>").arg(task + 1).arg(fromStd(t.title).toHtmlEscaped());
    if (task == 0 && !lesson_->sheet().description.empty()) html += paragraphs(lesson_->sheet().description);
    html += paragraphs(t.text);
    if (t.prediction) {
        html += paragraphs(t.prediction->question, bold(QStringLiteral("Vorhersage:")));
        if (p.choice)
            html += QStringLiteral("<p>Deine Vorhersage: <b>%1</b></p>")
                        .arg(fromStd(t.prediction->choices[static_cast<std::size_t>(*p.choice - 1)])
                                 .toHtmlEscaped());
        if (p.number)
            html += QStringLiteral("<p>Deine Vorhersage: <b>%1 %2</b></p>")
                        .arg(fromStd(lesson::formatNumber(*p.number, host_.numberDisplay().separator())),
                             fromStd(t.prediction->unit).toHtmlEscaped());
        if (!p.predicted()) {
            html +=
                QStringLiteral("<p><i>Gib unten deine Vorhersage ab; dann öffnet sich die Aufgabe.</i></p>");
            return html;
        }
    }
    html += paragraphs(t.activity, bold(QStringLiteral("Aufgabe:")));
    const int shownStep = lesson_->shownStep(task);
    for (int s = 0; s < static_cast<int>(t.steps.size()); ++s) {
        const lesson::Step& step = t.steps[static_cast<std::size_t>(s)];
        if (t.steps.size() > 1) {
            const QString lead = QStringLiteral("Schritt %1%2")
                                     .arg(s + 1)
                                     .arg(step.text.empty() ? QString() : QStringLiteral(": "));
            html += QStringLiteral("<p><b>%1</b>%2</p>")
                        .arg(lead.toHtmlEscaped(), fromStd(step.text).toHtmlEscaped());
        }
        html += QStringLiteral("<table cellspacing=\"2\">");
        for (std::size_t c = 0; c < step.conditions.size(); ++c) {
            Mark mark = Mark::Unknown;
            if (s < p.stepsDone)
                mark = Mark::Met;
            else if (s == shownStep && c < marks.size())
                mark = marks[c];
            html += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>")
                        .arg(s > shownStep ? QStringLiteral("<span style=\"color:#808080\">○</span>")
                                           : markHtml(mark),
                             fromStd(step.conditions[c].text).toHtmlEscaped());
        }
        html += QStringLiteral("</table>");
    }
    for (int h = 0; h < lesson_->hintsShown(task); ++h)
        html += paragraphs(t.hints[static_cast<std::size_t>(h)], bold(QStringLiteral("Tipp %1:").arg(h + 1)));
    if (lesson_->conditionsMet(task) && !t.explanation.empty())
        html += paragraphs(t.explanation, bold(QStringLiteral("Erklärung:")));
    if (!t.question.empty()) html += paragraphs(t.question, bold(QStringLiteral("Frage:")));
    return html;
}

void TaskSheetPanel::renderText() {
    std::vector<Mark> marks;
    if (lesson_ && lesson_->activityOpen(lesson_->current()))
        marks = lesson_->marks(lesson_->current(), quantities());
    const QString html = taskHtml(marks);
    if (html == shownHtml_) {
        scrollToEnd_ = false;
        return;
    }
    // Keep the place the student reads at; a new task starts at the top.
    QScrollBar* bar = c_.text->verticalScrollBar();
    const bool sameTask =
        shownHtml_.section(QStringLiteral("</h3>"), 0, 0) == html.section(QStringLiteral("</h3>"), 0, 0);
    const int position = bar->value();
    c_.text->setHtml(html);
    bar->setValue(scrollToEnd_ ? bar->maximum() : sameTask ? position : 0);
    scrollToEnd_ = false;
    shownHtml_ = html;
}

QStringList TaskSheetPanel::reportLines() const {
    QStringList lines;
    if (!lesson_) return lines;
    const QString name = studentName().trimmed();
    if (!name.isEmpty()) lines << QStringLiteral("Name: ") + name;
    for (const std::string& line : lesson_->reportLines(host_.numberDisplay().separator()))
        lines << fromStd(line);
    return lines;
}

} // namespace wb
