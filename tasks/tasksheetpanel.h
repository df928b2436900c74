// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "lesson/lesson.h"
#include "physics/numberdisplay.h"

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <optional>
#include <utility>
#include <vector>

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
    QPushButton* saveResult;              // Button20 "Ergebnis speichern …"
    QPushButton* openSheet;               // Button13
    QPushButton* openWork;                // Button14
    QPushButton* saveWork;                // Button15
    QListWidget* tasks;                   // ListBox1
    QTextBrowser* text;                   // Memo2
    QLabel* checksTitle;                  // Label50
    QListWidget* checks;                  // ListBox2: the open step's conditions, live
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
    QGroupBox* closing;                   // GroupBox8: the lesson's end, with its buttons
    QLabel* closingNote;                  // Label51
    QPushButton* previous;                // Button18
    QLabel* place;                        // Label49
    QPushButton* next;                    // Button19
};

// What the task sheet reads of the window and asks of it: the settings its
// quantities are computed from, how numbers are written, covering the values
// that a prediction asks about until it is given, and the tools a task
// switches off.
class TaskHost {
public:
    virtual lesson::Settings currentSettings() const = 0;
    virtual const NumberDisplay& numberDisplay() const = 0;
    // Covers (or uncovers) the mass budget and the fit's readout.
    virtual void coverParts(bool budget, bool fit) = 0;
    // Switches off the window's tools that the task shown is to be done
    // without (of lesson::SwitchableTools), and the others on again.
    virtual void switchOffTools(const std::vector<std::string>& tools) const = 0;

protected:
    ~TaskHost() = default;
};

// The task sheet beside the diagram (Panel9): the list of tasks with their
// marks, the text of the open task, a strip with its conditions checked live,
// the prediction, the number and the answer the student enters, "Prüfen",
// the way between the tasks and, after the last one, the lesson's end. It
// keeps the lesson while hidden, so closing and opening the panel loses
// nothing.
//
// A step is done when its conditions hold after a change the student made
// in the task (the model or the number typed): opening a task or giving its
// prediction never completes a step by itself. A task that the sheet marks
// with "confirm" is done by "Prüfen" alone.
class TaskSheetPanel : public QObject {
    Q_OBJECT
public:
    TaskSheetPanel(const TaskSheetControls& controls, TaskHost& host);

    const TaskSheetControls& controls() const { return c_; }

    // The built-in sheet, from the program's resources.
    static lesson::Sheet builtinSheet();

    bool hasLesson() const { return lesson_.has_value(); }
    const lesson::Lesson* lesson() const { return lesson_ ? &*lesson_ : nullptr; }
    // Where the sheet came from: "builtin" or a file name.
    const QString& source() const { return source_; }
    // Replaces the sheet and the progress on it (none: no sheet in use).
    void setLesson(std::optional<lesson::Lesson> lesson, const QString& source);

    // The student's name: the work's, and the result sheet's.
    QString studentName() const;
    void setStudentName(const QString& name);

    bool shown() const;
    void setShown(bool shown);

    // After every update of the window, and whenever the panel is shown:
    // the open task's conditions against the window as it stands.
    void checkLive();
    // The model as the window shows it now counts as where the open task
    // began (after a work was opened and its settings applied).
    void takeBaseline();

    // The handlers of the panel's controls.
    void predict();
    void tryTask(); // "Prüfen"
    void goTo(int task);
    void next();     // "Weiter ›": the next task, after the last the lesson's end
    void previous(); // "‹ Zurück"
    void inputEdited();
    void answerEdited();
    void nameEdited();

    // The lesson's end is shown.
    bool closingShown() const { return closing_; }

signals:
    // The student's work changed: `now` for a step that must not be lost
    // (a prediction, an attempt, a completed task), otherwise a keystroke.
    void workChanged(bool now);
    // The student went to another task: kept in the copy, but no change
    // that needs saving.
    void placeChanged();

private:
    // What the status line tells after the last "Prüfen" or completed step,
    // until the student changes something.
    enum class Notice { None, StepDone, HintShown, HintsUsedUp };

    void render();
    void renderList();
    void renderTask();
    void renderText();
    void renderChecks();
    void renderStatus();
    void coverParts();
    QString taskHtml() const;
    QString closingHtml() const;
    const lesson::Values& quantities();
    void applyCheck(const lesson::CheckResult& result);
    void updatePredictButton();

    TaskSheetControls c_;
    TaskHost& host_;
    std::optional<lesson::Lesson> lesson_;
    QString source_;
    QString shownHtml_;
    Notice notice_ = Notice::None;
    bool closing_ = false;
    lesson::Settings baseline_; // where the open task began
    bool changed_ = false;      // the student changed something since
    std::optional<lesson::Settings> quantitiesFor_;
    lesson::QuantityEvaluator evaluator_;
    lesson::Values quantities_;
    std::vector<lesson::Mark> marks_;       // of the open step, as the strip shows them
    std::pair<int, int> checksFor_{-1, -1}; // the task and step whose conditions the strip lists
    bool rendering_ = false;
    bool scrollToEnd_ = false;
    int predictionFor_ = -1; // the task whose prediction the controls hold
};

} // namespace wb
