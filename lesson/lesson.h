// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "lesson/quantities.h"
#include "lesson/tasksheet.h"

#include <optional>
#include <string>
#include <vector>

// A student's way through a task sheet: predictions, the steps done, failed
// attempts, the numbers entered and the answers written, and the values kept
// from finished steps and tasks for the conditions of later ones.
namespace wb::lesson {

struct TaskProgress {
    std::optional<int> choice;    // 1-based, once a choice is predicted
    std::optional<double> number; // once a number is predicted
    std::string input;            // the activity's number as typed
    std::string answer;           // the free-text answer
    int stepsDone = 0;
    int failedAttempts = 0;
    // For each step done, in order: the values its conditions read when they held.
    std::vector<Values> metValues;

    bool predicted() const { return choice.has_value() || number.has_value(); }
    bool operator==(const TaskProgress&) const = default;
};

// How a condition of the open step stands now.
enum class Mark { Met, NotMet, Unknown };

// A task as a report to hand in shows it: the result sheet, the class's
// overview. Texts in German, numbers with the given decimal separator.
struct TaskReport {
    enum class State { NotBegun, Begun, Done };
    struct Check {
        std::string text;
        bool met = false;
        std::string values; // "χ²/ν = 0,73": what the condition read when it held
    };
    struct StepReport {
        std::string text; // empty for a task of one step
        bool done = false;
        std::vector<Check> checks;
    };
    int number = 0; // from 1
    std::string title;
    State state = State::NotBegun;
    bool asksPrediction = false;
    std::string prediction;                 // as given, with its unit; empty: not given
    std::optional<bool> predictionCameTrue; // where the sheet can tell
    std::vector<StepReport> steps;
    std::string inputLabel, input; // the number typed, with its unit
    std::string question, answer;
    int hintsShown = 0, hintCount = 0, failedAttempts = 0;
    bool explained = false; // the explanation was shown
};

// A heading and its lines of plain text. Two leading spaces indent a line; a
// leading "● " or "○ " marks a check met or not.
struct ReportSection {
    std::string title;
    std::vector<std::string> lines;
};

// A number as a report gives it: three significant digits, a power of ten
// in superscript where it is very small or large ("6,26 · 10⁻²²").
std::string reportNumber(double value, const std::string& decimalSeparator);
// The numbers a condition reads among `values`, in words with their units:
// "χ²/ν = 0,73; mittlere Abweichung = 5,1 km/s".
std::string valuesRead(const std::vector<Task>& tasks, std::size_t task, const Expression& check,
                       const Values& values, const std::string& decimalSeparator);

struct CheckResult {
    int stepsCompleted = 0;     // by this check
    bool taskCompleted = false; // the last step was completed by this check
    bool failedAttempt = false; // counted by this check
};

class Lesson {
public:
    explicit Lesson(Sheet sheet);

    const Sheet& sheet() const { return sheet_; }
    int taskCount() const { return static_cast<int>(sheet_.tasks.size()); }
    const Task& task(int index) const { return sheet_.tasks.at(static_cast<std::size_t>(index)); }

    int current() const { return current_; }
    void setCurrent(int index);

    const TaskProgress& progress(int index) const { return progress_.at(static_cast<std::size_t>(index)); }
    const Values& kept() const { return kept_; }

    // The activity opens once the prediction is given (at once without one).
    bool activityOpen(int index) const;
    // Every step's conditions have held.
    bool conditionsMet(int index) const;
    // The conditions have held and the "why" question, if any, is answered.
    bool done(int index) const;
    // Hints to show: one more after each failed attempt.
    int hintsShown(int index) const;

    // Commits a prediction; each task takes one, once. A number outside the
    // task's range is refused with the reason (German).
    bool predictChoice(int index, int choice);
    std::optional<std::string> predictNumber(int index, double number);

    void setInput(int index, std::string text);
    void setAnswer(int index, std::string text);

    // Checks the open step of a task against the quantities now: while a
    // step's conditions all hold, it is completed, its values are kept and
    // the next step is checked. With `attempt` (the student asks), a check
    // that completes nothing counts as a failed attempt. Does nothing before
    // the activity opens or once the conditions have been met.
    CheckResult check(int index, const Values& quantities, bool attempt);

    // The conditions of the open step (the last step once all are met), as
    // they stand under these quantities; nothing changes.
    std::vector<Mark> marks(int index, const Values& quantities) const;
    // The step whose conditions marks() reports.
    int shownStep(int index) const;

    // The value of a name as a condition of the task sees it.
    Value lookup(int index, const Values& quantities, const std::string& name) const;

    // The activity's number, or none while its text is no number.
    std::optional<double> inputNumber(int index) const;

    // Whether the task's prediction came true, where the sheet says how to
    // tell; known once the task's conditions have held.
    std::optional<bool> predictionCameTrue(int index) const;

    // Every task as a report shows it.
    std::vector<TaskReport> report(const std::string& decimalSeparator) const;
    // The same as the result sheet prints it: a section for the sheet, then
    // one for each task.
    std::vector<ReportSection> reportSections(const std::string& decimalSeparator) const;

    // The progress of a work file; the caller has checked that it fits the
    // sheet (restoreProgress refuses what does not).
    struct Snapshot {
        std::vector<TaskProgress> progress;
        Values kept;
        int current = 0;
    };
    Snapshot snapshot() const { return {progress_, kept_, current_}; }
    // False where the progress does not fit the sheet (nothing changes then).
    bool restore(Snapshot snapshot);

private:
    void keep(const std::string& prefix, const Values& quantities);

    Sheet sheet_;
    std::vector<TaskProgress> progress_;
    Values kept_;
    int current_ = 0;
};

} // namespace wb::lesson
