// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "lesson/lesson.h"
#include "lesson/quantities.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <variant>

// A student's saved work (".wirbelbahn", JSON): the window's settings, the
// name, the task sheet in use with its whole text, and the progress on it.
// Reading refuses anything that is not exactly such a file, with a German
// message, and never changes anything by itself.
namespace wb::work {

inline constexpr const char* WorkFormat = "wirbelbahn-arbeit";
// Format 2 adds the values of each step done; format 1 files open as they are.
inline constexpr int WorkVersion = 2;
inline constexpr const char* FileSuffix = "wirbelbahn";
// Room for a sheet of the largest size and long answers; a larger file is
// refused unread.
inline constexpr std::size_t MaxWorkBytes = 16 * 1024 * 1024;
inline constexpr std::size_t MaxNameLength = 200;

// A curve the student keeps in the diagram for comparison ("Kurve
// festhalten"): the settings it was drawn with.
struct KeptCurve {
    sliders::Positions positions{};
    HaloLaw law = HaloLaw::Isothermal;
    bool gas = false;
    bool operator==(const KeptCurve&) const = default;
};

struct Work {
    lesson::Settings settings;
    bool fitWithDisk = false; // "Scheibe mit anpassen"
    std::optional<KeptCurve> keptCurve;
    std::string name; // the student's name

    // The sheet in use, with the progress on it; none while no sheet is used.
    std::optional<lesson::Lesson> lesson;
    std::string sheetSource; // "builtin", or the name of the file it came from
    bool sheetShown = false;
};

// Where the built-in sheet is named as the source.
inline constexpr const char* BuiltinSource = "builtin";

std::string writeWork(const Work& work);

// The reason a file is refused, German, ready to show.
struct WorkError {
    std::string message;
};

std::variant<Work, WorkError> readWork(std::string_view text);

} // namespace wb::work
