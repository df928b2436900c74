// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "lesson/condition.h"
#include "lesson/json.h"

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
};

struct Step {
    std::string id; // empty: its values are not kept
    std::string text;
    std::vector<Condition> conditions;
};

// Parts of the window that a prediction can keep covered until it is given,
// because they show its answer: "budget" (the masses and shares at 30 kpc),
// "fit" (chi^2/nu, the deviation and the verdict).
inline constexpr const char* HideableParts[] = {"budget", "fit"};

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

    // "Zeile 12, Spalte 9, Feld „tasks[2].title“: Das Feld fehlt."
    std::string text() const;
};

std::variant<Sheet, SheetError> readSheet(std::string_view text);

// What the conditions of the task `task` call a name they read, in words.
Expression::Words wordsOfName(const std::vector<Task>& tasks, std::size_t task, const std::string& name);
// The same for a sheet already parsed as JSON (as a work file carries it);
// places then refer to the text it was parsed from.
std::variant<Sheet, SheetError> sheetFromJson(const json::Value& document);

} // namespace wb::lesson
