// SPDX-License-Identifier: GPL-2.0-or-later
#include "lesson/classoverview.h"

#include "lesson/json.h"

#include <algorithm>
#include <cmath>
#include <numeric>

namespace wb::work {
namespace {

// The decimal separator handed to the lesson's number formatting throughout; the CSV can hold it
// unquoted because its fields are parted by semicolons.
const std::string Comma = ",";

// Changes ASCII letters only. Bytes of multi-byte UTF-8 characters are left alone, so the text
// stays valid and the result does not depend on the locale.
std::string lowered(std::string text) {
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// Counts UTF-8 code points by skipping continuation bytes (10xxxxxx): "ü" is two bytes, 0xC3 0xBC,
// and counts as one. Padding by size() would shift the table's columns at every umlaut.
std::size_t characters(const std::string& text) {
    return static_cast<std::size_t>(std::count_if(
        text.begin(), text.end(), [](char c) { return (static_cast<unsigned char>(c) & 0xC0) != 0x80; }));
}

// The first `width` characters, filled up with spaces; a longer text ends in "…".
std::string column(const std::string& text, std::size_t width) {
    if (characters(text) <= width) return text + std::string(width - characters(text), ' ');
    std::string cut;
    std::size_t n = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Stops before the first byte of character number `width`, leaving room for "…": "Sabine"
        // at width 4 becomes "Sab…". Continuation bytes do not raise n, so no character is cut in
        // two.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && ++n == width) break;
        cut += text[i];
    }
    return cut + "…";
}

} // namespace

std::string printable(const std::string& text) {
    std::string out = text;
    // Bytes from 0x80 up are kept, since they belong to UTF-8 characters. Line breaks and tabs
    // become spaces too, which keeps a text on one line of the table. Each byte is replaced by
    // one, so the length does not change.
    for (char& c : out)
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) c = ' ';
    return out;
}

// Has no limit of its own: files turned away because the overview is full are still listed here.
void ClassOverview::refuse(const std::string& file, std::string reason) {
    refused_.push_back({file, std::move(reason)});
}

int ClassOverview::works() const {
    int n = 0;
    for (const SheetGroup& group : groups_)
        n += static_cast<int>(group.students.size());
    return n;
}

std::optional<std::string> ClassOverview::fullReason(std::size_t bytes) const {
    // Refused files use up places as well as works read.
    if (static_cast<std::size_t>(works()) + refused_.size() >= MaxClassFiles)
        return "Zu viele Dateien: Die Übersicht liest höchstens " + std::to_string(MaxClassFiles) + ".";
    // The first test keeps the subtraction from wrapping below zero, and comparing with the
    // remainder avoids an overflowing sum. It also makes the default of 0 bytes report a full
    // overview. With 250 MB taken, a file of 6 MB still fits and a larger one does not.
    if (bytes_ >= MaxClassBytes || bytes > MaxClassBytes - bytes_)
        return "Die Arbeiten sind zusammen zu groß (höchstens " +
               std::to_string(MaxClassBytes / (1024 * 1024)) + " MB).";
    return std::nullopt;
}

void ClassOverview::add(const std::string& file, std::string_view bytes) {
    if (auto why = fullReason(bytes.size())) {
        refuse(file, std::move(*why));
        return;
    }
    // Counted before parsing, so a damaged file uses up the budget too; the limit is on what is
    // parsed, not on what is kept.
    bytes_ += bytes.size();
    auto read = readWork(bytes);
    if (auto* error = std::get_if<WorkError>(&read)) {
        refuse(file, error->message);
        return;
    }
    Work& work = std::get<Work>(read);
    // A work can be readable and yet carry no lesson; without one there is no sheet to group it
    // by.
    if (!work.lesson) {
        refuse(file, "Die Arbeit enthält kein Aufgabenblatt.");
        return;
    }
    StudentWork student{file, work.name, std::move(*work.lesson), {}, 0};
    // Reports are made once here, after the lesson has moved into `student`, and summaries, table
    // and CSV all read these stored copies. They are indexed by task.
    student.reports = student.lesson.report(Comma);
    for (int k = 0; k < student.lesson.taskCount(); ++k)
        student.done += student.lesson.done(k);

    // The same sheet is the same text; a different one with the same title
    // is told apart by its version.
    const std::string key = json::write(student.lesson.sheet().document);
    // keys_ and groups_ run in parallel: the key at index i belongs to the group at index i. Both
    // are only ever appended to, together.
    auto found = std::find(keys_.begin(), keys_.end(), key);
    if (found == keys_.end()) {
        const std::string& title = student.lesson.sheet().title;
        // Counted before the new group is appended, because sheet() reads the first student and
        // the new group has none until the insert below. Titles are compared as the sheets give
        // them, without the suffix: with two groups titled "Pendel" present, the third becomes
        // "Pendel (Fassung 3)".
        const auto same = std::count_if(groups_.begin(), groups_.end(),
                                        [&](const SheetGroup& g) { return g.sheet().title == title; });
        keys_.push_back(key);
        groups_.push_back({same == 0 ? title : title + " (Fassung " + std::to_string(same + 1) + ")", {}});
        // push_back may have moved the vector's storage, so the iterator is taken anew.
        found = keys_.end() - 1;
    }
    auto& students = groups_[static_cast<std::size_t>(found - keys_.begin())].students;
    // Sorts by the shown name without regard to ASCII case, then by file name, so "anna" and
    // "Anna" are ordered by their files. A student without a name sorts under the bracketed file
    // name.
    const auto before = [](const StudentWork& a, const StudentWork& b) {
        const std::string x = lowered(shownName(a)), y = lowered(shownName(b));
        return x != y ? x < y : a.file < b.file;
    };
    // upper_bound keeps the list sorted and puts full ties after those already there. std::move is
    // only a cast here; `student` is emptied inside insert, after the search has read it.
    students.insert(std::upper_bound(students.begin(), students.end(), student, before), std::move(student));
}

std::string shownName(const StudentWork& student) {
    const bool blank = student.name.find_first_not_of(" \t\r\n") == std::string::npos;
    return blank ? "(" + student.file + ")" : student.name;
}

TaskSummary summarize(const SheetGroup& group, int task) {
    // Needs a group with at least one student, as sheet() does; `task` counts from 0, and at()
    // throws if it is out of range.
    TaskSummary summary;
    const lesson::Task& t = group.sheet().tasks.at(static_cast<std::size_t>(task));
    // One counter per choice, at zero from the start, so that choices nobody picked are still
    // listed. For a numeric prediction the vector stays empty.
    if (t.prediction && !t.prediction->numeric()) summary.choices.assign(t.prediction->choices.size(), 0);
    for (const StudentWork& student : group.students) {
        const lesson::TaskReport& r = student.reports.at(static_cast<std::size_t>(task));
        const lesson::TaskProgress& p = student.lesson.progress(task);
        ++summary.students;
        summary.done += r.state == lesson::TaskReport::State::Done;
        summary.begun += r.state == lesson::TaskReport::State::Begun;
        // Choices are stored counting from 1, the counters from 0.
        if (p.choice) summary.choices.at(static_cast<std::size_t>(*p.choice - 1)) += 1;
        if (p.number) summary.numbers.push_back(*p.number);
        summary.predicted += p.predicted();
        // Only reports that carry a verdict are counted as judged, so "traf zu 10 von 15" leaves
        // out students whose prediction has none yet.
        if (r.predictionCameTrue) {
            ++summary.judged;
            summary.cameTrue += *r.predictionCameTrue;
        }
        summary.failedAttempts += r.failedAttempts;
        summary.hintsShown += r.hintsShown;
    }
    return summary;
}

std::string summaryText(const SheetGroup& group, int task) {
    // Parts with nothing to tell are left out, apart from the count of finished tasks and, where
    // the task has a prediction, the predictions.
    const TaskSummary s = summarize(group, task);
    const lesson::Task& t = group.sheet().tasks.at(static_cast<std::size_t>(task));
    std::string text = "erledigt " + std::to_string(s.done) + " von " + std::to_string(s.students);
    if (s.begun > 0) text += ", begonnen " + std::to_string(s.begun);
    if (t.prediction) {
        text += "; Vorhersagen: ";
        if (!t.prediction->numeric()) {
            // Gives for example „Sie fällt“ 12, „Sie steigt“ 3, in the sheet's order. Choice texts
            // pass through printable() because they come from the file.
            for (std::size_t k = 0; k < s.choices.size(); ++k)
                text += (k ? ", " : "") + ("„" + printable(t.prediction->choices[k]) + "“ ") +
                        std::to_string(s.choices[k]);
        } else if (s.numbers.empty()) {
            text += "keine";
        } else {
            // The branch above has dealt with the empty list, so the iterators can be dereferenced
            // and the mean does not divide by zero. Predictions of 2, 3 and 7 give "3, von 2 bis
            // 7, im Mittel 4", with the unit after the upper bound and after the mean.
            const auto [low, high] = std::minmax_element(s.numbers.begin(), s.numbers.end());
            const double mean = std::accumulate(s.numbers.begin(), s.numbers.end(), 0.0) /
                                static_cast<double>(s.numbers.size());
            const std::string unit = t.prediction->unit.empty() ? "" : " " + printable(t.prediction->unit);
            text += std::to_string(s.numbers.size()) + ", von " + lesson::formatNumber(*low, Comma) +
                    " bis " + lesson::formatNumber(*high, Comma) + unit + ", im Mittel " +
                    lesson::reportNumber(mean, Comma) + unit;
        }
        if (s.judged > 0)
            text += "; traf zu " + std::to_string(s.cameTrue) + " von " + std::to_string(s.judged);
    }
    if (s.failedAttempts > 0) text += "; Fehlversuche " + std::to_string(s.failedAttempts);
    if (s.hintsShown > 0) text += "; Tipps gelesen " + std::to_string(s.hintsShown);
    return text;
}

std::string taskMark(const lesson::TaskReport& report) {
    // One character, or two with a verdict; classTable sets it in columns of four, which leaves a
    // gap in either case.
    std::string mark = report.state == lesson::TaskReport::State::Done    ? "●"
                       : report.state == lesson::TaskReport::State::Begun ? "◐"
                                                                          : "○";
    // The outer test asks whether there is a verdict, the dereferenced value what it is.
    if (report.predictionCameTrue) mark += *report.predictionCameTrue ? "✓" : "✗";
    return mark;
}

std::string metValues(const lesson::TaskReport& report) {
    std::string text;
    for (std::size_t s = 0; s < report.steps.size(); ++s) {
        std::string step;
        for (const lesson::TaskReport::Check& check : report.steps[s].checks)
            if (!check.values.empty()) step += (step.empty() ? "" : "; ") + check.values;
        // A step without values is left out but the others keep their number: if only the second
        // of two steps has "x = 3", the result is "Schritt 2: x = 3". A task with a single step
        // gets no prefix.
        if (step.empty()) continue;
        if (report.steps.size() > 1) step = "Schritt " + std::to_string(s + 1) + ": " + step;
        text += (text.empty() ? "" : " | ") + step;
    }
    return text;
}

namespace {

// A field of text: quoted where it holds a separator, a quote or a line
// break; a leading sign that a spreadsheet would take for a formula is
// defused with an apostrophe, since the texts come from students.
std::string csvText(const std::string& text) {
    std::string field = text;
    // Done before the quoting decision below, so that the apostrophe ends up inside the quotes.
    if (!field.empty() && (field[0] == '=' || field[0] == '+' || field[0] == '-' || field[0] == '@' ||
                           field[0] == '\t' || field[0] == '\r'))
        field.insert(0, 1, '\'');
    // Spaces at either end are quoted as well, since a reader of the CSV might trim them.
    if (field.find_first_of(";\"\r\n") == std::string::npos &&
        (field.empty() || (field.front() != ' ' && field.back() != ' ')))
        return field;
    std::string quoted = "\"";
    for (const char c : field) {
        // A quote inside the field is doubled: a;"b" becomes "a;""b""".
        if (c == '"') quoted += '"';
        quoted += c;
    }
    return quoted + "\"";
}

// Goes into the row without csvText: its apostrophe before a leading minus would turn -1,5 into
// text that a spreadsheet cannot calculate with.
std::string csvNumber(double value) {
    return lesson::formatNumber(value, Comma);
}

// Joins the fields as they are; text must have been through csvText before, or a semicolon in it
// would shift the columns after it.
std::string csvRow(const std::vector<std::string>& fields) {
    std::string row;
    for (std::size_t k = 0; k < fields.size(); ++k)
        row += (k ? ";" : "") + fields[k];
    return row + "\r\n";
}

std::string unitSuffix(const std::string& unit) {
    return unit.empty() ? "" : " (" + unit + ")";
}

} // namespace

std::string classCsv(const ClassOverview& overview) {
    // The UTF-8 byte order mark, by which Excel recognises the encoding; it must be the first
    // thing in the file and appear once, hence outside the loop.
    std::string csv = "\xEF\xBB\xBF";
    for (std::size_t g = 0; g < overview.groups().size(); ++g) {
        const SheetGroup& group = overview.groups()[g];
        const lesson::Sheet& sheet = group.sheet();
        if (g > 0) csv += "\r\n";
        std::vector<std::string> header{"Datei", "Name", "Aufgabenblatt", "Erledigt", "Aufgaben"};
        // The columns depend on the task: prediction, input and answer appear only where the sheet
        // asks for them. The loop over the students below has to push its fields in the same order
        // under the same conditions, or values land under the wrong heading.
        for (std::size_t k = 0; k < sheet.tasks.size(); ++k) {
            const lesson::Task& t = sheet.tasks[k];
            const std::string n = "Aufgabe " + std::to_string(k + 1) + " ";
            header.push_back(n + "Stand");
            if (t.prediction) {
                header.push_back(n + "Vorhersage" +
                                 unitSuffix(t.prediction->numeric() ? t.prediction->unit : ""));
                header.push_back(n + "traf zu");
            }
            header.push_back(n + "Werte");
            if (t.input) header.push_back(n + "Eingabe" + unitSuffix(t.input->unit));
            header.push_back(n + "Fehlversuche");
            header.push_back(n + "Tipps gelesen");
            if (!t.question.empty()) header.push_back(n + "Antwort");
        }
        // The headings hold units from the sheet, so they are escaped in one pass here; the rows
        // escape each text field as they add it.
        for (std::string& field : header)
            field = csvText(field);
        csv += csvRow(header);
        for (const StudentWork& student : group.students) {
            std::vector<std::string> row{csvText(student.file), csvText(student.name), csvText(group.title),
                                         std::to_string(student.done), std::to_string(sheet.tasks.size())};
            for (std::size_t k = 0; k < sheet.tasks.size(); ++k) {
                const lesson::Task& t = sheet.tasks[k];
                const lesson::TaskReport& r = student.reports[k];
                const lesson::TaskProgress& p = student.lesson.progress(static_cast<int>(k));
                row.push_back(r.state == lesson::TaskReport::State::Done    ? "erledigt"
                              : r.state == lesson::TaskReport::State::Begun ? "begonnen"
                                                                            : "offen");
                if (t.prediction) {
                    // A number predicted is written as a number to calculate with, anything else
                    // as the report words it.
                    row.push_back(p.number ? csvNumber(*p.number) : csvText(r.prediction));
                    // Empty where there is no verdict, which keeps "not judged" apart from "nein".
                    row.push_back(!r.predictionCameTrue ? "" : *r.predictionCameTrue ? "ja" : "nein");
                }
                row.push_back(csvText(metValues(r)));
                if (t.input) {
                    // Input that does not yield a number is shown as the student typed it, through
                    // csvText, so nothing entered is lost.
                    const auto number = student.lesson.inputNumber(static_cast<int>(k));
                    row.push_back(number ? csvNumber(*number) : csvText(p.input));
                }
                row.push_back(std::to_string(r.failedAttempts));
                row.push_back(std::to_string(r.hintsShown));
                if (!t.question.empty()) row.push_back(csvText(r.answer));
            }
            csv += csvRow(row);
        }
    }
    return csv;
}

std::string classTable(const ClassOverview& overview) {
    const int refused = static_cast<int>(overview.refused().size());
    std::string text = "Klassenübersicht: " + std::to_string(overview.works()) +
                       (overview.works() == 1 ? " Arbeit" : " Arbeiten") + " gelesen" +
                       (refused == 0 ? ""
                                     : ", " + std::to_string(refused) +
                                           (refused == 1 ? " Datei" : " Dateien") + " nicht gelesen") +
                       ".\n";
    for (const SheetGroup& group : overview.groups()) {
        const lesson::Sheet& sheet = group.sheet();
        const std::size_t count = group.students.size();
        text += "\nAufgabenblatt „" + printable(group.title) + "“: " + std::to_string(count) +
                (count == 1 ? " Arbeit" : " Arbeiten") + "\n";
        // Starts at the length of "Name", grows with the longest shown name and ends at 28;
        // column() shortens longer names. Measured on the printable text, the same that is
        // printed.
        std::size_t nameWidth = 4;
        for (const StudentWork& student : group.students)
            nameWidth =
                std::max(nameWidth, std::min<std::size_t>(28, characters(printable(shownName(student)))));
        std::string header = column("Name", nameWidth) + "  " + column("Erledigt", 10);
        for (std::size_t k = 0; k < sheet.tasks.size(); ++k)
            header += column(std::to_string(k + 1), 4);
        // Cuts the padding of the last column, so that lines do not end in spaces.
        const auto addLine = [&text](std::string line) {
            while (!line.empty() && line.back() == ' ')
                line.pop_back();
            text += line + "\n";
        };
        addLine(header);
        for (const StudentWork& student : group.students) {
            std::string line =
                column(printable(shownName(student)), nameWidth) + "  " +
                column(std::to_string(student.done) + " von " + std::to_string(sheet.tasks.size()), 10);
            // Relies on the reports being in task order, one for each number in the header.
            for (const lesson::TaskReport& r : student.reports)
                line += column(taskMark(r), 4);
            addLine(line);
        }
        text += "● erledigt, ◐ begonnen, ○ nicht begonnen; ✓ Vorhersage traf zu, ✗ traf nicht zu\n";
        text += "Je Aufgabe:\n";
        // The numbers match the column heads above, which carry only the number because titles
        // would not fit.
        for (std::size_t k = 0; k < sheet.tasks.size(); ++k)
            text += "  " + std::to_string(k + 1) + ". " + printable(sheet.tasks[k].title) + ": " +
                    summaryText(group, static_cast<int>(k)) + "\n";
    }
    if (refused > 0) {
        text += "\nNicht gelesen:\n";
        // Both parts go through printable(): the file name comes from outside, and the reason may
        // be a message from reading the file.
        for (const RefusedFile& file : overview.refused())
            text += "  " + printable(file.file) + ": " + printable(file.reason) + "\n";
    }
    return text;
}

} // namespace wb::work
