// SPDX-License-Identifier: GPL-2.0-or-later
#include "tasks/tasksheetpanel.h"

#include "lesson/workfile.h"

#include <QAbstractItemView>
#include <QFile>
#include <QGroupBox>
#include <QIcon>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QTextBrowser>
#include <QUrl>

// The built-in sheet lives in its own resource file, in the static library;
// the macro must stand outside any namespace.
static void registerSheetResources() {
    // Without this call the linker may leave the resource's initialiser out of the program, and
    // the sheet's path would not be found.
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
    // Empty parts are skipped, so an empty text gives no paragraph at all and its lead is not
    // shown either.
    const QStringList parts = fromStd(text).split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
    for (qsizetype k = 0; k < parts.size(); ++k) {
        // Escaping has to come before the line breaks are replaced, or the inserted break tags
        // would be escaped too and appear as text. The lead goes in unescaped, so callers pass
        // finished HTML, as bold() returns it.
        QString body = parts[k].trimmed().toHtmlEscaped();
        body.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        html += QStringLiteral("<p>") + (k == 0 ? lead : QString()) + body + QStringLiteral("</p>");
    }
    return html;
}

QString bold(const QString& text) {
    return QStringLiteral("<b>") + text.toHtmlEscaped() + QStringLiteral("</b> ");
}

// A condition's mark in the strip: a filled green dot while it holds, an
// open red one while it does not, an open grey one while it cannot be told.
QIcon markIcon(Mark mark) {
    // Only the lambda is static; the picture is painted anew at each call. renderChecks()
    // therefore asks for an icon only where a mark has changed.
    static const auto draw = [](Mark m) {
        QPixmap picture(32, 32); // drawn large, shown at the list's icon size
        picture.fill(Qt::transparent);
        QPainter p(&picture);
        p.setRenderHint(QPainter::Antialiasing);
        const QColor colour = m == Mark::Met      ? QColor(0, 128, 0)
                              : m == Mark::NotMet ? QColor(176, 0, 0)
                                                  : QColor(128, 128, 128);
        p.setPen(QPen(colour, 3));
        p.setBrush(m == Mark::Met ? QBrush(colour) : Qt::NoBrush);
        // The circle runs from 6 to 26, and the pen of width 3 reaches 1.5 beyond it, so nothing
        // is cut off at the picture's edge.
        p.drawEllipse(QRectF(6, 6, 20, 20));
        return QIcon(picture);
    };
    switch (mark) {
    case Mark::Met:
        return draw(Mark::Met);
    case Mark::NotMet:
        return draw(Mark::NotMet);
    case Mark::Unknown:
        break;
    }
    return draw(Mark::Unknown);
}

QString markWord(Mark mark) {
    switch (mark) {
    case Mark::Met:
        return QStringLiteral("erfüllt");
    case Mark::NotMet:
        return QStringLiteral("nicht erfüllt");
    case Mark::Unknown:
        break;
    }
    return QStringLiteral("nicht bestimmbar");
}

enum class Progress { Open, Begun, Done };

// Done wins over everything else. Otherwise any trace of work makes the task Begun: a prediction,
// a finished step, a failed attempt, or text in the answer or the input. Changing the model's
// settings alone leaves it Open.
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

// Sets up and connects the given widgets. The closing render() brings them into the state for no
// lesson, since setLesson() has not been called yet.
TaskSheetPanel::TaskSheetPanel(const TaskSheetControls& controls, TaskHost& host)
    : c_(controls), host_(host) {
    c_.place->setAlignment(Qt::AlignCenter);
    c_.text->setAccessibleName(QStringLiteral("Text der Aufgabe"));
    c_.tasks->setAccessibleName(QStringLiteral("Aufgaben des Blatts"));
    c_.checks->setAccessibleName(QStringLiteral("Bedingungen der Aufgabe"));
    c_.name->setAccessibleName(QStringLiteral("Name"));
    c_.number->setAccessibleName(QStringLiteral("Vorhersage: Zahl"));
    c_.input->setAccessibleName(QStringLiteral("Eingabe zur Aufgabe"));
    c_.answer->setAccessibleName(QStringLiteral("Deine Antwort auf die Frage"));
    c_.name->setMaxLength(static_cast<int>(work::MaxNameLength));
    c_.input->setMaxLength(40);
    c_.number->setMaxLength(40);
    c_.checks->setWordWrap(true);
    c_.checks->setSelectionMode(QAbstractItemView::NoSelection);
    // The conditions cannot be selected, but Tab still reaches the list, so it can be scrolled and
    // read out from the keyboard. A click does not take the focus.
    c_.checks->setFocusPolicy(Qt::TabFocus);
    // textEdited comes only from the user's typing, not from setText(). QPlainTextEdit has no such
    // signal, so answerEdited() needs rendering_ to tell typing from filling in.
    connect(c_.name, &QLineEdit::textEdited, this, &TaskSheetPanel::nameEdited);
    connect(c_.input, &QLineEdit::textEdited, this, &TaskSheetPanel::inputEdited);
    connect(c_.answer, &QPlainTextEdit::textChanged, this, &TaskSheetPanel::answerEdited);
    // The prediction's button is ready once a choice or a number is there.
    for (QRadioButton* choice : c_.choices)
        connect(choice, &QRadioButton::toggled, this, [this] { updatePredictButton(); });
    connect(c_.number, &QLineEdit::textChanged, this, [this] {
        updatePredictButton();
        renderStatus();
    });
    // click() does nothing on a disabled button, so Return in an empty number field makes no
    // prediction.
    connect(c_.number, &QLineEdit::returnPressed, c_.predict, &QPushButton::click);
    // The lesson's end links back to its tasks.
    connect(c_.text, &QTextBrowser::anchorClicked, this, [this](const QUrl& link) {
        // The links count tasks from 1, goTo() from 0: a link to 3 opens index 2. A path that is
        // no number gives 0, hence -1, which goTo() turns away.
        if (link.scheme() == QLatin1String("aufgabe")) goTo(link.path().toInt() - 1);
    });
    render();
}

lesson::Sheet TaskSheetPanel::builtinSheet() {
    registerSheetResources();
    QFile file(QStringLiteral(":/sheets/ngc3198.json"));
    file.open(QIODevice::ReadOnly);
    auto sheet = lesson::readSheet(file.readAll().toStdString());
    // The program's own sheet is tested; a fault here is a broken build.
    Q_ASSERT(std::holds_alternative<lesson::Sheet>(sheet));
    // Where assertions are compiled out, std::get throws std::bad_variant_access if the sheet
    // could not be read.
    return std::get<lesson::Sheet>(std::move(sheet));
}

// Replaces the lesson and forgets what was remembered for the one before; an empty optional leaves
// the panel without a sheet.
void TaskSheetPanel::setLesson(std::optional<lesson::Lesson> lesson, const QString& source) {
    lesson_ = std::move(lesson);
    source_ = lesson_ ? source : QString();
    predictionFor_ = -1;
    // Clearing this and checksFor_ forces a rebuild. Task 0, step 0 of the new sheet would
    // otherwise match the old pair, and renderChecks() would keep the old sheet's conditions.
    shownHtml_.clear();
    checksFor_ = {-1, -1};
    closing_ = false;
    // This must come before checkLive(), or a difference from the former lesson's baseline would
    // count as the student's change.
    takeBaseline();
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
    // isHidden() asks for the panel's own state, so a panel whose window is hidden still counts as
    // shown; isVisible() would say no.
    return !c_.panel->isHidden();
}

void TaskSheetPanel::setShown(bool shown) {
    // The visibility is set first because checkLive() and coverParts() both ask shown().
    c_.panel->setVisible(shown);
    if (shown) {
        render();
        checkLive();
    } else {
        // With the panel hidden, coverParts() passes false for both parts, so nothing stays
        // covered while the prediction that covers it is out of sight.
        coverParts();
    }
}

// Starts the student's changes afresh from the settings as they are now. Until the settings differ
// from this baseline, or something is typed into the input, checkLive() only displays the marks,
// so conditions that hold on arrival do not complete a task by themselves.
void TaskSheetPanel::takeBaseline() {
    baseline_ = host_.currentSettings();
    changed_ = false;
    notice_ = Notice::None;
}

const lesson::Values& TaskSheetPanel::quantities() {
    const lesson::Settings settings = host_.currentSettings();
    // The values are worked out again only when the settings differ from those of the last
    // evaluation. checkLive() also uses quantitiesFor_ as the record of what was last evaluated.
    // The returned reference is to the member, which the next evaluation overwrites.
    if (!quantitiesFor_ || !(*quantitiesFor_ == settings)) {
        quantities_ = evaluator_.evaluate(settings);
        quantitiesFor_ = settings;
    }
    return quantities_;
}

// The check that runs without the button. It does nothing without a lesson, with the panel hidden,
// on the closing page or while the task's activity is not open.
void TaskSheetPanel::checkLive() {
    if (!lesson_ || !shown() || closing_) return;
    const int task = lesson_->current();
    if (!lesson_->activityOpen(task)) return;
    // Once set, changed_ stays set even if the student returns to the baseline settings; only
    // takeBaseline() clears it.
    if (!(host_.currentSettings() == baseline_) && !changed_) {
        changed_ = true;
        notice_ = Notice::None;
    }
    // A change since the last check makes the last notice old news.
    if (quantitiesFor_ && !(*quantitiesFor_ == host_.currentSettings())) notice_ = Notice::None;
    // quantities() moves quantitiesFor_ on to the current settings, so the comparison above has to
    // come first; afterwards the change could no longer be seen. A task whose conditions are met
    // is not checked again.
    if (changed_ && !lesson_->conditionsMet(task)) applyCheck(lesson_->check(task, quantities(), false));
    renderChecks();
    renderStatus();
}

// Takes over a check's outcome. A check that neither finished a step nor counted as a failed
// attempt changes nothing here, which keeps the notice and the text still during live checks.
void TaskSheetPanel::applyCheck(const lesson::CheckResult& result) {
    if (result.stepsCompleted == 0 && !result.failedAttempt) return;
    const int task = lesson_->current();
    // A completed task needs no notice, since renderStatus() has its own words for it. After a
    // failed attempt the hints are compared with the attempts: 2 hints shown after 2 failures mean
    // a new hint has come, 2 after 3 mean that none was left.
    if (result.taskCompleted)
        notice_ = Notice::None;
    else if (result.stepsCompleted > 0)
        notice_ = Notice::StepDone;
    else
        notice_ = lesson_->hintsShown(task) == lesson_->progress(task).failedAttempts ? Notice::HintShown
                                                                                      : Notice::HintsUsedUp;
    // The new hint or the explanation stands at the end of the text.
    scrollToEnd_ = true;
    // The conditions and the status are missing here because both callers, checkLive() and
    // tryTask(), render them straight afterwards.
    renderList();
    renderTask();
    renderText();
    emit workChanged(true);
}

// Hands in the prediction, once for each task: a task already predicted returns early. A refused
// entry leaves the task as it was and puts the reason into the note.
void TaskSheetPanel::predict() {
    if (!lesson_) return;
    const int task = lesson_->current();
    const auto& prediction = lesson_->task(task).prediction;
    if (!prediction || lesson_->progress(task).predicted()) return;
    // The reddish reason stays until renderTask() shows a prediction afresh, which brings back the
    // white prompt.
    const auto refuse = [this](const QString& why) {
        QPalette palette = c_.predictionNote->palette();
        palette.setColor(QPalette::WindowText, QColor(255, 144, 144));
        c_.predictionNote->setPalette(palette);
        c_.predictionNote->setText(why);
    };
    if (prediction->numeric()) {
        // There are two hurdles: the text must parse as a number, and the lesson must accept it.
        // predictNumber() returns the reason for a refusal, or nothing on success.
        const auto number = lesson::parseNumber(c_.number->text().toStdString());
        if (!number) return refuse(QStringLiteral("Bitte eine Zahl eingeben, etwa 12,5."));
        if (const auto refused = lesson_->predictNumber(task, *number)) return refuse(fromStd(*refused));
    } else {
        // Choices count from 1, and 0 means that no button is checked. The third button, k = 2,
        // gives 3; taskHtml() takes the 1 off again.
        int choice = 0;
        for (int k = 0; k < static_cast<int>(prediction->choices.size()); ++k)
            if (c_.choices[static_cast<std::size_t>(k)]->isChecked()) choice = k + 1;
        if (!lesson_->predictChoice(task, choice))
            return refuse(QStringLiteral("Wähle zuerst eine der Antworten."));
    }
    // The activity begins here: what holds already counts after a change.
    takeBaseline();
    render();
    emit workChanged(true);
    checkLive();
}

// The check by the button. Unlike checkLive() it does not ask for changed_, and it passes true to
// the lesson's check. The marks and the status are rendered even if applyCheck() found nothing to
// take over.
void TaskSheetPanel::tryTask() {
    if (!lesson_ || closing_) return;
    const int task = lesson_->current();
    applyCheck(lesson_->check(task, quantities(), true));
    renderChecks();
    renderStatus();
}

// Every move to a task goes through here. An index out of range is ignored, so callers need not
// check the ends.
void TaskSheetPanel::goTo(int task) {
    if (!lesson_ || task < 0 || task >= lesson_->taskCount()) return;
    // From the closing page the current task is a real destination, as previous() uses it;
    // otherwise going there would only discard changed_ and the notice.
    if (task == lesson_->current() && !closing_) return;
    closing_ = false;
    lesson_->setCurrent(task);
    takeBaseline();
    render();
    checkLive();
    emit placeChanged();
}

void TaskSheetPanel::next() {
    if (!lesson_ || closing_) return;
    if (lesson_->current() + 1 < lesson_->taskCount()) return goTo(lesson_->current() + 1);
    // The closing page is a state beside the tasks: current() stays at the last task, which is
    // where previous() leads back to.
    closing_ = true;
    render();
}

void TaskSheetPanel::previous() {
    if (!lesson_) return;
    if (closing_) return goTo(lesson_->current());
    // On the first task this passes -1, which goTo() ignores.
    goTo(lesson_->current() - 1);
}

// Typing leaves the model's settings alone, so the comparison with baseline_ would not notice it.
// That is why changed_ is set by hand before checkLive(), which would otherwise skip the check.
void TaskSheetPanel::inputEdited() {
    if (!lesson_ || rendering_) return;
    lesson_->setInput(lesson_->current(), c_.input->text().toStdString());
    // Typing the number is a change of the student's in the task.
    changed_ = true;
    notice_ = Notice::None;
    emit workChanged(false);
    checkLive();
    // A first character can turn the task from open to begun, and checkLive() renders the list
    // only when a check had a result.
    renderList();
}

void TaskSheetPanel::answerEdited() {
    if (!lesson_ || rendering_) return;
    const int task = lesson_->current();
    // The state is read before and after setAnswer(), because a switch in either direction counts:
    // an edit may finish the task or open it again.
    const bool wasDone = lesson_->done(task);
    lesson_->setAnswer(task, c_.answer->toPlainText().toStdString());
    // An answer that completes a task is a completed task: saved at once.
    const bool now = wasDone != lesson_->done(task);
    if (now) renderList();
    renderStatus();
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
    // Any text that is not blank enables the button; whether it is a number is decided in
    // predict().
    if (prediction->numeric()) {
        ready = !c_.number->text().trimmed().isEmpty();
    } else {
        // A button hidden for this task does not count. Visibility is asked relative to the
        // prediction's group, so the result does not depend on whether the group itself is on
        // screen.
        for (const QRadioButton* b : c_.choices)
            ready = ready || (b->isVisibleTo(c_.prediction) && b->isChecked());
    }
    c_.predict->setEnabled(ready);
}

void TaskSheetPanel::render() {
    // While this is set, inputEdited(), answerEdited() and nameEdited() ignore signals, so that
    // filling the widgets is not taken for the student's typing.
    rendering_ = true;
    const bool any = lesson_.has_value();
    c_.title->setText(any ? c_.title->fontMetrics().elidedText(QStringLiteral("Aufgaben: ") +
                                                                   fromStd(lesson_->sheet().title),
                                                               Qt::ElideRight, c_.title->width())
                          : QStringLiteral("Aufgaben"));
    renderList();
    renderTask();
    renderText();
    // This must precede renderStatus(), which counts the marks that renderChecks() stores in
    // marks_.
    renderChecks();
    renderStatus();
    coverParts();
    // The closing page asks nothing by hand.
    host_.switchOffTools(any && !closing_ ? lesson_->task(lesson_->current()).disable
                                          : std::vector<std::string>());
    rendering_ = false;
}

// Brings the list in line with the lesson by altering the existing items; rows are added or
// removed only when the number of tasks differs.
void TaskSheetPanel::renderList() {
    // setCurrentRow() below would otherwise signal a change of row as if the student had picked a
    // task.
    const QSignalBlocker blocker(c_.tasks);
    QListWidget* list = c_.tasks;
    const bool any = lesson_.has_value();
    const int count = any ? lesson_->taskCount() : 0;
    // takeItem() hands the item over to the caller, so it has to be deleted here.
    while (list->count() > count)
        delete list->takeItem(list->count() - 1);
    for (int k = 0; k < count; ++k) {
        if (k >= list->count()) list->addItem(QString());
        QListWidgetItem* item = list->item(k);
        const Progress progress = progressOf(*lesson_, k);
        const QString title = fromStd(lesson_->task(k).title);
        // The title goes in last: a percent sign followed by a digit in it would otherwise be
        // filled by a later arg().
        const QString text = QStringLiteral("%1  %2. %3").arg(progressMark(progress)).arg(k + 1).arg(title);
        if (item->text() != text) item->setText(text);
        item->setToolTip(progressWord(progress));
        item->setData(Qt::AccessibleTextRole,
                      QStringLiteral("Aufgabe %1, %2: %3").arg(k + 1).arg(progressWord(progress), title));
    }
    // Row -1 leaves no task highlighted, on the closing page as well as without a lesson.
    list->setCurrentRow(any && !closing_ ? lesson_->current() : -1);
}

void TaskSheetPanel::renderTask() {
    const bool any = lesson_.has_value();
    const int task = any ? lesson_->current() : 0;
    const lesson::Task* t = any ? &lesson_->task(task) : nullptr;
    const lesson::TaskProgress* p = any ? &lesson_->progress(task) : nullptr;
    // With a lesson open, exactly one of the prediction, the work and the closing part is visible;
    // without one, none is. The test for a lesson has to stand first, since t and p are null
    // without it.
    const bool predicting = any && !closing_ && t->prediction && !p->predicted();
    c_.prediction->setVisible(predicting);
    c_.work->setVisible(any && !closing_ && !predicting);
    c_.closing->setVisible(closing_);
    // On the closing page the way back is open even for a sheet with a single task.
    c_.previous->setEnabled(any && (closing_ || task > 0));
    // After the last task "Weiter ›" leads to the lesson's end.
    c_.next->setEnabled(any && !closing_);
    c_.place->setText(!any ? QString()
                      : closing_
                          ? QStringLiteral("Abschluss")
                          : QStringLiteral("Aufgabe %1 von %2").arg(task + 1).arg(lesson_->taskCount()));

    const auto& buttons = c_.choices;
    if (predicting) {
        const lesson::Prediction& prediction = *t->prediction;
        const bool numeric = prediction.numeric();
        // Another task's prediction starts with nothing chosen or typed.
        const bool fresh = predictionFor_ != task;
        // Remembering the task lets a second rendering, such as after hiding and showing the
        // panel, keep a choice or number not yet handed in.
        predictionFor_ = task;
        if (fresh) c_.number->clear();
        for (int k = 0; k < static_cast<int>(std::size(buttons)); ++k) {
            QRadioButton* b = buttons[static_cast<std::size_t>(k)];
            const bool used = !numeric && k < static_cast<int>(prediction.choices.size());
            if (fresh) {
                // Qt does not let the checked button of an exclusive group be unchecked, so the
                // exclusiveness is lifted for a moment. Without that, the last task's choice would
                // stay selected.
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
        if (fresh) {
            // What the student is to do first, in the prediction's own note.
            QPalette palette = c_.predictionNote->palette();
            palette.setColor(QPalette::WindowText, Qt::white);
            c_.predictionNote->setPalette(palette);
            c_.predictionNote->setText(numeric ? QStringLiteral("Gib zuerst deine Vorhersage ein.")
                                               : QStringLiteral("Wähle zuerst eine Vorhersage."));
        }
        // This comes after the loop because it judges by which buttons are visible and checked.
        updatePredictButton();
    } else {
        // Forgetting the task makes its prediction start empty when it is next shown.
        predictionFor_ = -1;
    }

    const bool working = any && !closing_ && !predicting;
    const bool input = working && t->input;
    c_.inputLabel->setVisible(input);
    c_.input->setVisible(input);
    c_.inputUnit->setVisible(input);
    if (input) {
        c_.inputLabel->setText(fromStd(t->input->label));
        c_.input->setAccessibleName(fromStd(t->input->label));
        c_.inputUnit->setText(fromStd(t->input->unit));
        const QString typed = fromStd(p->input);
        // A check during typing can lead here through applyCheck(). Setting the same text again
        // would throw the cursor to the end of the line, so only a different text is written.
        if (c_.input->text() != typed) c_.input->setText(typed);
    }
    const bool question = working && !t->question.empty();
    c_.questionLabel->setVisible(question);
    c_.answer->setVisible(question);
    if (question) {
        const QString answer = fromStd(p->answer);
        // As with the input, an equal text is left alone: setPlainText() would reset the cursor
        // and the undo history.
        if (c_.answer->toPlainText() != answer) c_.answer->setPlainText(answer);
    }
    c_.check->setEnabled(working && !lesson_->conditionsMet(task));
    if (closing_) {
        int done = 0;
        for (int k = 0; k < lesson_->taskCount(); ++k)
            done += lesson_->done(k);
        c_.closingNote->setText(
            done == lesson_->taskCount()
                ? QStringLiteral("Alle %1 Aufgaben sind erledigt. Gib dein Ergebnis ab:").arg(done)
                : QStringLiteral(
                      "%1 von %2 Aufgaben sind erledigt. Gib dein Ergebnis ab, oder arbeite weiter:")
                      .arg(done)
                      .arg(lesson_->taskCount()));
    }
}

// Chooses one line by rank: solved conditions first, then the notice of a failed attempt, then a
// finished step, and last how many conditions hold. Without an open activity the line is empty.
void TaskSheetPanel::renderStatus() {
    QString text;
    QColor colour(Qt::white);
    if (lesson_ && !closing_ && lesson_->activityOpen(lesson_->current())) {
        const int task = lesson_->current();
        const lesson::Task& t = lesson_->task(task);
        if (lesson_->conditionsMet(task)) {
            colour = QColor(128, 255, 128);
            const bool explained = !t.explanation.empty();
            // The conditions are met but the task is not done: what is still wanted is the answer
            // to the question.
            if (!lesson_->done(task))
                text = explained ? QStringLiteral("Geschafft! Lies die Erklärung und beantworte die Frage.")
                                 : QStringLiteral("Geschafft! Beantworte noch die Frage.");
            else if (task + 1 == lesson_->taskCount())
                text = QStringLiteral("Erledigt. „Weiter ›“ führt zum Abschluss.");
            else
                text = explained ? QStringLiteral("Erledigt. Die Erklärung steht im Text oben.")
                                 : QStringLiteral("Erledigt.");
        } else if (notice_ == Notice::HintShown || notice_ == Notice::HintsUsedUp) {
            colour = QColor(255, 208, 96);
            text =
                notice_ == Notice::HintShown
                    ? QStringLiteral("Noch nicht erfüllt. Ein Tipp steht jetzt im Text oben.")
                    : QStringLiteral("Noch nicht erfüllt. Sieh dir die Bedingungen mit offenem Kreis ○ an.");
        } else {
            // marks_ is what renderChecks() stored last, so that method has to run first or the
            // count is out of date. A mark that is Unknown counts as open: Met, Met, Unknown gives
            // 2 of 3.
            const auto met = std::count(marks_.begin(), marks_.end(), Mark::Met);
            const bool all = !marks_.empty() && met == static_cast<std::ptrdiff_t>(marks_.size());
            if (notice_ == Notice::StepDone)
                text = QStringLiteral("Der Schritt ist geschafft. Weiter mit Schritt %1.")
                           .arg(lesson_->progress(task).stepsDone + 1);
            else if (all && t.confirm)
                text =
                    QStringLiteral("Alle Bedingungen sind erfüllt – drücke „Prüfen“, wenn du fertig bist.");
            else if (all && !changed_)
                text = QStringLiteral("Die Bedingungen gelten schon: Stelle das Modell selbst ein.");
            else
                text =
                    QStringLiteral("Noch offen: %1 von %2 Bedingungen erfüllt.").arg(met).arg(marks_.size());
        }
    }
    if (c_.status->text() != text) c_.status->setText(text);
    QPalette palette = c_.status->palette();
    // The palette is set only for a new colour, which spares the label needless updates when the
    // status is rendered often.
    if (palette.color(QPalette::WindowText) != colour) {
        palette.setColor(QPalette::WindowText, colour);
        c_.status->setPalette(palette);
    }
}

void TaskSheetPanel::renderChecks() {
    const bool any = lesson_.has_value();
    const int task = any ? lesson_->current() : 0;
    const bool open = any && !closing_ && lesson_->activityOpen(task);
    c_.checksTitle->setVisible(open);
    c_.checks->setVisible(open);
    if (!open) {
        // Emptying both makes the next open activity build its list from scratch.
        marks_.clear();
        checksFor_ = {-1, -1};
        return;
    }
    const lesson::Task& t = lesson_->task(task);
    const int step = lesson_->shownStep(task);
    const lesson::Step& shown = t.steps[static_cast<std::size_t>(step)];
    QString title = lesson_->conditionsMet(task) ? QStringLiteral("Bedingungen – alle erfüllt")
                                                 : QStringLiteral("Bedingungen");
    // With several steps the title names the step instead: index 1 of 3 is shown as step 2 of 3,
    // followed by the step's text if it has one.
    if (t.steps.size() > 1)
        title = QStringLiteral("Schritt %1 von %2%3")
                    .arg(step + 1)
                    .arg(t.steps.size())
                    .arg(shown.text.empty() ? QString() : QStringLiteral(": ") + fromStd(shown.text));
    title = c_.checksTitle->fontMetrics().elidedText(title, Qt::ElideRight, c_.checksTitle->width());
    if (c_.checksTitle->text() != title) c_.checksTitle->setText(title);

    // Mark k belongs to condition k of the shown step and to row k of the list, so the three must
    // keep the same order.
    std::vector<Mark> marks = lesson_->marks(task, quantities());
    // The rows are rebuilt only for another task or step. Clearing marks_ along with them makes
    // the loop below treat every row as changed, so each new row gets its icon.
    if (checksFor_ != std::pair(task, step)) {
        checksFor_ = {task, step};
        c_.checks->clear();
        for (const lesson::Condition& condition : shown.conditions)
            c_.checks->addItem(new QListWidgetItem(fromStd(condition.text)));
        marks_.clear();
    }
    // Only what changed: a mark that flips repaints its line alone.
    for (std::size_t k = 0; k < marks.size(); ++k) {
        if (k < marks_.size() && marks_[k] == marks[k]) continue;
        QListWidgetItem* item = c_.checks->item(static_cast<int>(k));
        item->setIcon(markIcon(marks[k]));
        // The mark is otherwise only a picture, so screen readers get it as a word before the
        // condition.
        item->setData(Qt::AccessibleTextRole, markWord(marks[k]) + QStringLiteral(": ") + item->text());
    }
    marks_ = std::move(marks);
}

// Tells the host which parts to cover while the prediction is still due, as they could give the
// answer away. In every other state both flags are false, which is also how the parts are
// uncovered after predict(). Names other than the two compared here have no effect.
void TaskSheetPanel::coverParts() {
    bool budget = false, fit = false;
    if (lesson_ && shown() && !closing_) {
        const lesson::Task& t = lesson_->task(lesson_->current());
        if (t.prediction && !lesson_->progress(lesson_->current()).predicted())
            for (const std::string& part : t.prediction->hides) {
                budget = budget || part == "budget";
                fit = fit || part == "fit";
            }
    }
    host_.coverParts(budget, fit);
}

// Builds the page from the lesson's state alone and changes nothing, so renderText() can compare
// the result with what is on show.
QString TaskSheetPanel::taskHtml() const {
    if (!lesson_)
        return QStringLiteral("<p>Kein Aufgabenblatt geöffnet. „Aufgabenblatt öffnen …“ lädt das eingebaute "
                              "Blatt oder eines aus einer Datei.</p>");
    if (closing_) return closingHtml();
    const int task = lesson_->current();
    const lesson::Task& t = lesson_->task(task);
    const lesson::TaskProgress& p = lesson_->progress(task);
    QString html =
        QStringLiteral("<h3>Aufgabe %1: %2</h3>").arg(task + 1).arg(fromStd(t.title).toHtmlEscaped());
    if (task == 0 && !lesson_->sheet().description.empty()) html += paragraphs(lesson_->sheet().description);
    html += paragraphs(t.text);
    if (t.prediction) {
        html += paragraphs(t.prediction->question, bold(QStringLiteral("Vorhersage:")));
        // The stored choice counts from 1, the vector from 0.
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
            // Until the prediction is made, the page ends here, so the activity, its steps and the
            // question stay unseen.
            return html;
        }
    }
    html += paragraphs(t.activity, bold(QStringLiteral("Aufgabe:")));
    // The steps, each with its state; the open one's conditions stand in the strip below.
    if (t.steps.size() > 1) {
        html += QStringLiteral("<table cellspacing=\"2\">");
        // With one of three steps done and shownStep() at 1, the rows get a tick, an arrow and a
        // dot. Once the conditions are met, no step is marked as the current one.
        for (int s = 0; s < static_cast<int>(t.steps.size()); ++s) {
            const lesson::Step& step = t.steps[static_cast<std::size_t>(s)];
            const bool done = s < p.stepsDone;
            const bool now = s == lesson_->shownStep(task) && !lesson_->conditionsMet(task);
            const QString mark = done  ? QStringLiteral("<span style=\"color:#008000\">✓</span>")
                                 : now ? QStringLiteral("<b>›</b>")
                                       : QStringLiteral("<span style=\"color:#808080\">·</span>");
            const QString label = QStringLiteral("Schritt %1").arg(s + 1) +
                                  (step.text.empty() ? QString() : QStringLiteral(": ") + fromStd(step.text));
            // Both values go into one arg() call, so a percent sign with a digit in the step's
            // text is not taken for a placeholder.
            html += QStringLiteral("<tr><td>%1</td><td>%2</td></tr>")
                        .arg(mark, now ? bold(label) : label.toHtmlEscaped());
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

QString TaskSheetPanel::closingHtml() const {
    int done = 0;
    for (int k = 0; k < lesson_->taskCount(); ++k)
        done += lesson_->done(k);
    QString html =
        QStringLiteral("<h3>Abschluss</h3><p>%1 von %2 Aufgaben erledigt. Ein Klick auf eine Aufgabe "
                       "führt zu ihr zurück.</p><table cellspacing=\"3\">")
            .arg(done)
            .arg(lesson_->taskCount());
    for (int k = 0; k < lesson_->taskCount(); ++k) {
        const Progress progress = progressOf(*lesson_, k);
        // The task's number fills both the link and the visible text. The handler connected in the
        // constructor takes 1 off before calling goTo().
        html += QStringLiteral("<tr><td>%1</td><td><a href=\"aufgabe:%2\">%2. %3</a></td><td>%4</td></tr>")
                    .arg(progressMark(progress))
                    .arg(k + 1)
                    .arg(fromStd(lesson_->task(k).title).toHtmlEscaped(), progressWord(progress));
    }
    return html + QStringLiteral("</table>");
}

void TaskSheetPanel::renderText() {
    const QString html = taskHtml();
    // An unchanged page is not set again, which keeps the selection and the scroll position. The
    // wish to scroll is dropped too, or it would take effect at some later, unrelated change.
    if (html == shownHtml_) {
        scrollToEnd_ = false;
        return;
    }
    // Keep the place the student reads at; a new task starts at the top.
    QScrollBar* bar = c_.text->verticalScrollBar();
    // The task is recognised by its heading, the part before the first closing heading tag. After
    // setLesson() the remembered text is empty, so the page starts at the top.
    const bool sameTask =
        shownHtml_.section(QStringLiteral("</h3>"), 0, 0) == html.section(QStringLiteral("</h3>"), 0, 0);
    // The position has to be read before setHtml(), which resets it.
    const int position = bar->value();
    c_.text->setHtml(html);
    // The wish to see the end wins over the old position. The maximum is read after setHtml(), so
    // it belongs to the new text.
    bar->setValue(scrollToEnd_ ? bar->maximum() : sameTask ? position : 0);
    scrollToEnd_ = false;
    shownHtml_ = html;
}

} // namespace wb
