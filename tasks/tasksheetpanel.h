// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "lesson/lesson.h"
#include "physics/numberdisplay.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>

class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPlainTextEdit;
class QPushButton;
class QRadioButton;
class QTextBrowser;
class QWidget;

namespace wb {

// The window's controls that show the task sheet: the window makes them
// (its control table), the panel fills them and reads what the student types.
struct TaskSheetControls {
    QWidget* panel;                       // Panel9
    QLabel* title;                        // Label40
    QLineEdit* name;                      // Edit16
    QPushButton* openSheet;               // Button13
    QPushButton* openWork;                // Button14
    QPushButton* saveWork;                // Button15
    QListWidget* tasks;                   // ListBox1
    QTextBrowser* text;                   // Memo2
    QGroupBox* prediction;                // GroupBox6
    std::array<QRadioButton*, 6> choices; // RadioButton7 … RadioButton12
    QLabel* numberLabel;                  // Label42
    QLineEdit* number;                    // Edit17
    QLabel* numberUnit;                   // Label43
    QPushButton* predict;                 // Button16
    QLabel* predictionNote;               // Label44
    QGroupBox* work;                      // GroupBox7
    QLabel* inputLabel;                   // Label45
    QLineEdit* input;                     // Edit18
    QLabel* inputUnit;                    // Label46
    QLabel* questionLabel;                // Label47
    QPlainTextEdit* answer;               // Memo1
    QPushButton* check;                   // Button17
    QLabel* status;                       // Label48
    QPushButton* previous;                // Button18
    QLabel* place;                        // Label49
    QPushButton* next;                    // Button19
};

// What the task sheet reads of the window: the settings its quantities are
// computed from, and how numbers are written; and the tools it switches off.
class TaskHost {
public:
    virtual lesson::Settings currentSettings() const = 0;
    virtual const NumberDisplay& numberDisplay() const = 0;
    // Switches off the window's tools that the task shown is to be done
    // without (of lesson::SwitchableTools), and the others on again.
    virtual void switchOffTools(const std::vector<std::string>& tools) const = 0;

protected:
    ~TaskHost() = default;
};

// The task sheet beside the diagram (Panel9): the list of tasks with their
// marks, the text of the open task with its conditions checked live, the
// prediction, the number and the answer the student enters, "Prüfen" and the
// way between the tasks. It keeps the lesson while hidden, so closing and
// opening the panel loses nothing.
class TaskSheetPanel : public QObject {
    Q_OBJECT
public:
    TaskSheetPanel(const TaskSheetControls& controls, const TaskHost& host);

    const TaskSheetControls& controls() const { return c_; }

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
    // What the status line says of the last check; a warning stands out.
    void setStatus(const QString& text, bool warning = false);
    QString taskHtml(const std::vector<lesson::Mark>& marks) const;
    const lesson::Values& quantities();
    void applyCheck(const lesson::CheckResult& result);
    void updatePredictButton();

    TaskSheetControls c_;
    const TaskHost& host_;
    std::optional<lesson::Lesson> lesson_;
    QString source_;
    QString shownHtml_;
    QString status_;
    bool statusWarns_ = false; // the status tells of a failed attempt
    std::optional<lesson::Settings> quantitiesFor_;
    lesson::QuantityEvaluator evaluator_;
    lesson::Values quantities_;
    bool rendering_ = false;
    bool scrollToEnd_ = false;
    int predictionFor_ = -1; // the task whose prediction the controls hold
};

} // namespace wb
