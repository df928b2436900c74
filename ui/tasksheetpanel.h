// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "model/lesson.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <optional>

namespace wb {

class TForm1;

// The task sheet beside the diagram (Panel9): the list of tasks with their
// marks, the text of the open task with its conditions checked live, the
// prediction, the number and the answer the student enters, "Prüfen" and the
// way between the tasks. It keeps the lesson while hidden, so closing and
// opening the panel loses nothing.
class TaskSheetPanel : public QObject {
    Q_OBJECT
public:
    explicit TaskSheetPanel(TForm1* form);

    // The built-in sheet, from the program's resources.
    static lesson::Sheet builtinSheet();

    bool hasLesson() const { return lesson_.has_value(); }
    const lesson::Lesson* lesson() const { return lesson_ ? &*lesson_ : nullptr; }
    // Where the sheet came from: "builtin" or a file name.
    const QString& source() const { return source_; }
    // Replaces the sheet and the progress on it (none: no sheet in use).
    void setLesson(std::optional<lesson::Lesson> lesson, const QString& source);

    QString studentName() const;
    void setStudentName(const QString& name);

    bool shown() const;
    void setShown(bool shown);

    // After every update of the window, and whenever the panel is shown:
    // the open task's conditions against the window as it stands.
    void checkLive();

    // The handlers of the panel's controls.
    void predict();
    void tryTask(); // "Prüfen"
    void goTo(int task);
    void inputEdited();
    void answerEdited();
    void nameEdited();

    // The lines of the result sheet: the tasks with predictions, answers and
    // what was checked; empty while no sheet is in use.
    QStringList reportLines() const;

signals:
    // The student's work changed: `now` for a step that must not be lost
    // (a prediction, an attempt, a completed task), otherwise a keystroke.
    void workChanged(bool now);
    // The student went to another task: kept in the copy, but no change
    // that needs saving.
    void placeChanged();

private:
    void render();
    void renderTask();
    void renderText();
    void renderStatus();
    QString taskHtml(const std::vector<lesson::Mark>& marks) const;
    const lesson::Values& quantities();
    void applyCheck(const lesson::CheckResult& result);
    void updatePredictButton();

    TForm1* form_;
    std::optional<lesson::Lesson> lesson_;
    QString source_;
    QString shownHtml_;
    QString status_;
    std::optional<lesson::Settings> quantitiesFor_;
    lesson::Values quantities_;
    bool rendering_ = false;
    bool scrollToEnd_ = false;
    int predictionFor_ = -1; // the task whose prediction the controls hold
};

} // namespace wb
