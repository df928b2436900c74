// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "lesson/condition.h"
#include "lesson/json.h"
#include "lesson/quantities.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// A task sheet: the tasks of a lesson with their predictions, conditions,
// hints and explanations, read from the JSON format that teachers write
// (docs/task-sheets.md). The built-in sheet is written in it too.
namespace wb::lesson {

inline constexpr const char* SheetFormat = "wirbelbahn-aufgabenblatt";
inline constexpr int SheetVersion = 1;
// Far more than any sheet needs; a larger file is refused unread.
inline constexpr std::size_t MaxSheetBytes = 1024 * 1024;

inline constexpr std::size_t MaxTasks = 50;
inline constexpr std::size_t MaxSteps = 10;
inline constexpr std::size_t MaxConditions = 12;
inline constexpr std::size_t MaxHints = 10;
inline constexpr std::size_t MinChoices = 2;
inline constexpr std::size_t MaxChoices = 6; // the panel's choice buttons
inline constexpr std::size_t MaxChoiceLength = 60;
inline constexpr std::size_t MaxTitleLength = 120;
inline constexpr std::size_t MaxTextLength = 20000;

struct Condition {
    std::string text; // what the student reads; the check itself where none is given
    Expression check;
    json::Position at; // of the condition in the sheet's text
};

// Where a worked solution leaves the window: the settings and, for a task
// with an input, the number typed. The answer key shows the values there,
// and the sheet's check takes the end of one task as the beginning of the
// next.
struct Solution {
    Settings settings;
    std::optional<double> input;
    json::Position at;
};

struct Step {
    std::string id; // empty: its values are not kept
    std::string text;
    std::vector<Condition> conditions;
    std::optional<Solution> solution; // the last step's is the task's ("solution" of a task)
};

// Parts of the window that a prediction can keep covered until it is given,
// because they show its answer: "budget" (the masses and shares at 30 kpc),
// "fit" (chi^2/nu, the deviation and the verdict).
inline constexpr const char* HideableParts[] = {"budget", "fit"};

// Tools of the window that a task can switch off while it is shown, so that
// the student does it by hand: "start" ("Start"), "examples" (the two
// "Beispiel" buttons), "fit" ("Optimal anpassen"), "max_disk" ("Maximale
// Scheibe"), "map" (picking in the chi^2 map).
inline constexpr const char* SwitchableTools[] = {"start", "examples", "fit", "max_disk", "map"};

// Asked before the activity opens: one of a few choices, or a number.
struct Prediction {
    std::string question;
    std::vector<std::string> choices; // empty: a number
    std::string unit;
    std::optional<double> minimum, maximum;
    // Whether the prediction came true, judged once the task's conditions
    // have held, from `prediction` and the values then; none: the sheet
    // does not say.
    std::optional<Expression> correct;
    std::vector<std::string> hides; // of HideableParts, until the prediction is given
    bool numeric() const { return choices.empty(); }
};

// A number the student enters during the activity, such as a value read off.
struct Input {
    std::string label;
    std::string unit;
};

struct Task {
    std::string id;
    std::string title;
    std::string text;
    std::optional<Prediction> prediction;
    std::string activity;
    std::optional<Input> input;
    std::vector<Step> steps;
    std::vector<std::string> hints;
    std::string explanation;
    std::string question; // a "why" question with a free-text answer; empty: none
    // "Prüfen" completes the activity; without it the conditions do when they
    // hold after a change the student made.
    bool confirm = false;
    std::vector<std::string> disable; // of SwitchableTools, while the task is shown
    json::Position at;                // of the task in the sheet's text
};

struct Sheet {
    std::string title;
    std::string description;
    std::vector<Task> tasks;
    json::Value document; // as read, for the work files that carry the sheet

    // The index of the task with this id, or -1.
    int taskIndex(std::string_view id) const;
};

// Where a sheet is wrong and why.
struct SheetError {
    json::Position at;   // line 0: no place in the text (an empty file, say)
    std::string field;   // such as tasks[2].steps[0].conditions[1]; empty for the whole file
    std::string message; // German

    // "Zeile 12, Spalte 9, Aufgabe 3, Feld „title“: Das Feld fehlt."
    std::string text() const;
};

// A field's path as a teacher counts: "Aufgabe 3, Schritt 1, Bedingung 2"
// for tasks[2].steps[0].conditions[1], "Aufgabe 1, Feld „title“" for
// tasks[0].title.
std::string fieldInWords(const std::string& path);
// "Zeile 12, Spalte 9, Aufgabe 3: message"; the parts that are unknown are left out.
std::string placedMessage(json::Position at, const std::string& place, const std::string& message);

std::variant<Sheet, SheetError> readSheet(std::string_view text);

// What the conditions of the task `task` call a name they read, in words.
Expression::Words wordsOfName(const std::vector<Task>& tasks, std::size_t task, const std::string& name);
// The same for a sheet already parsed as JSON (as a work file carries it);
// places then refer to the text it was parsed from.
std::variant<Sheet, SheetError> sheetFromJson(const json::Value& document);

} // namespace wb::lesson
