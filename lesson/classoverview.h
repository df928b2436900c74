// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "lesson/lesson.h"
#include "lesson/workfile.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

// The work of a class at a glance: many students' work files read together,
// grouped by the sheet they worked on, each task as the student's result
// sheet reports it (Lesson::report), a summary per task, and the files that
// could not be read with the reason. The files come from students' disks:
// every one is read within the work file's bounds, and a damaged or foreign
// file is listed, never a reason to stop.
namespace wb::work {

// More files or more bytes than this are listed as not read.
inline constexpr std::size_t MaxClassFiles = 1000;
inline constexpr std::size_t MaxClassBytes = 256 * 1024 * 1024;

struct StudentWork {
    std::string file; // the file's name, as given
    std::string name; // as the student typed it; may be empty
    lesson::Lesson lesson;
    std::vector<lesson::TaskReport> reports; // numbers with a decimal comma
    int done = 0;                            // tasks done
};

struct SheetGroup {
    std::string title; // the sheet's, with "(Fassung 2)" where another sheet has the same title
    std::vector<StudentWork> students; // by name, then file
    const lesson::Sheet& sheet() const { return students.front().lesson.sheet(); }
};

struct RefusedFile {
    std::string file;
    std::string reason; // German
};

class ClassOverview {
public:
    // A file's content: read as a work and added to its sheet's group, or
    // listed with the reason it was refused.
    void add(const std::string& file, std::string_view bytes);
    // A file that could not even be read.
    void refuse(const std::string& file, std::string reason);
    // Why no further file is read (too many, too much together); none while there is room.
    std::optional<std::string> fullReason(std::size_t bytes = 0) const;

    const std::vector<SheetGroup>& groups() const { return groups_; }
    const std::vector<RefusedFile>& refused() const { return refused_; }
    // Works read, in all groups.
    int works() const;

private:
    std::vector<SheetGroup> groups_;
    std::vector<std::string> keys_; // each group's sheet as text
    std::vector<RefusedFile> refused_;
    std::size_t bytes_ = 0;
};

// One task over a group: how many predicted what, came true, are done.
struct TaskSummary {
    int students = 0;
    int done = 0;
    int begun = 0; // begun, not done
    int predicted = 0;
    std::vector<int> choices;    // how many chose each choice
    std::vector<double> numbers; // the numbers predicted
    int judged = 0, cameTrue = 0;
    int failedAttempts = 0, hintsShown = 0;
};
TaskSummary summarize(const SheetGroup& group, int task);
// "erledigt 20 von 24; Vorhersagen: „Sie fällt …“ 12, …; traf zu 10 von 15; …"
std::string summaryText(const SheetGroup& group, int task);

// A student's name as the overview shows it: the file's name where none was typed.
std::string shownName(const StudentWork& student);
// "●" done, "◐" begun, "○" not begun; with "✓" or "✗" where the prediction is judged.
std::string taskMark(const lesson::TaskReport& report);
// What a step's checks read when they were met: "Schritt 1: χ²/ν = 0,73 | …".
std::string metValues(const lesson::TaskReport& report);

// The overview as CSV for LibreOffice and Excel in a German locale: UTF-8
// with a byte order mark, semicolons, decimal commas, one header row and one
// row per student for each sheet (the groups parted by an empty line).
std::string classCsv(const ClassOverview& overview);

// The overview as a plain table for a terminal: each group's students with a
// mark per task, the summary per task, the files not read.
std::string classTable(const ClassOverview& overview);

// Control characters as spaces, so that no name or file's name can steer a terminal.
std::string printable(const std::string& text);

} // namespace wb::work
