// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "lesson/quantities.h"
#include "lesson/tasksheet.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// What a teacher learns of a sheet before the lesson: the mistakes that keep
// it from opening, the warnings of what will not work as meant, and the
// answer key with the values the program reaches at each task's worked
// solution.
//
// The sheet is walked as a student would work through it: the first task
// begins where the window opens (Settings{}: the sliders' design positions,
// the isothermal law, the velocity diagram, no MOND, no gas), every later task
// where the task before ends by its worked solution ("solution"), and where
// that has none, again where the window opens.
namespace wb::lesson {

// Something on a sheet that will not work as its author meant; it opens all
// the same.
struct SheetWarning {
    json::Position at;
    std::string place;   // "Aufgabe 4, Schritt 1"
    std::string message; // German
    std::string text() const { return placedMessage(at, place, message); }
};

// Steps whose conditions already hold where their task begins (the task
// would tick itself off), conditions that no slider position can make true,
// worked solutions that do not meet their conditions, and predictions of
// which no choice counts as right.
std::vector<SheetWarning> sheetWarnings(const Sheet& sheet);

// The answer key of one condition: whether it holds at the step's worked
// solution and the numbers it reads there.
struct ConditionKey {
    std::string text;          // as the student reads it
    std::string words;         // the check itself in words
    std::optional<bool> holds; // none: no solution, or it needs what the student enters
    std::string values;        // "χ²/ν = 0,72"
};

struct StepKey {
    std::string text;
    std::optional<Solution> solution;
    std::vector<ConditionKey> conditions;
};

struct TaskKey {
    std::vector<int> correctChoices; // from 1; for a prediction of choices that says which are right
    std::string correct;             // the prediction's "correct" in words
    std::string correctValues;       // the numbers it reads at the worked solution
    std::vector<StepKey> steps;
};

// Every task's key, numbers written with the given decimal separator.
std::vector<TaskKey> answerKey(const Sheet& sheet, const std::string& decimalSeparator);

// Settings in words: "Schieber 143, 44, −380, 180; isotherme Gaskugel;
// Diagramm Rotationsgeschwindigkeit; MOND-Vergleich an; mit Gas (HI)".
std::string settingsInWords(const Settings& settings);

// A sheet's text checked as "Blatt prüfen" and --check-sheet do it.
struct SheetCheck {
    std::optional<SheetError> error; // the mistake that keeps it from opening
    std::string title;
    int tasks = 0;
    std::vector<SheetWarning> warnings;
};
SheetCheck checkSheetText(std::string_view text);
// The result for the teacher, German, one finding a line: first the verdict.
std::vector<std::string> checkReport(const SheetCheck& check);

} // namespace wb::lesson
