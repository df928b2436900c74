// SPDX-License-Identifier: GPL-2.0-or-later
#include "lesson/suggestions.h"

#include <algorithm>
#include <cstddef>
#include <utility>

namespace wb::lesson {
namespace {

// Edit distance in bytes; the names compared are ASCII in all but rare typos.
std::size_t distance(const std::string& a, const std::string& b) {
    // One row of the edit table is enough, as each row depends only on the one above. It starts as
    // the cost of building the first j bytes of b from nothing: 0, 1, 2 and so on.
    std::vector<std::size_t> row(b.size() + 1);
    for (std::size_t j = 0; j <= b.size(); ++j)
        row[j] = j;
    for (std::size_t i = 1; i <= a.size(); ++i) {
        // Remembers the entry up and to the left, which the loop would otherwise have overwritten
        // by the time it is needed.
        std::size_t diagonal = row[0];
        row[0] = i;
        for (std::size_t j = 1; j <= b.size(); ++j) {
            const std::size_t above = row[j];
            // Before the assignment row[j] is still the entry above and row[j - 1] already the one
            // to the left. For "mas" and "mass" the last entry comes out as 1.
            row[j] = std::min({row[j] + 1, row[j - 1] + 1, diagonal + (a[i - 1] == b[j - 1] ? 0 : 1)});
            diagonal = above;
        }
    }
    return row[b.size()];
}

std::string lowered(std::string text) {
    // Changes ASCII letters only; the bytes of an umlaut stay as typed.
    for (char& c : text)
        if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    return text;
}

// The name with German words for its parts replaced by the quantities' own.
std::string inEnglish(const std::string& name) {
    static const std::pair<const char*, const char*> words[] = {
        {"anteil", "share"},          {"masse", "mass"},         {"dichte", "density"},
        {"skala", "scale"},           {"skalenlaenge", "scale"}, {"skalenlänge", "scale"},
        {"scheibe", "disk"},          {"gesetz", "law"},         {"urteil", "verdict"},
        {"schieber", "slider"},       {"diagramm", "diagram"},   {"regler", "slider"},
        {"vorhersage", "prediction"}, {"eingabe", "input"},      {"maximal", "max"},
        {"abweichung", "rms"},
    };
    std::string out;
    std::size_t start = 0;
    for (;;) {
        // Splits at "_" and "." and keeps the separators, so "scheibe_masse" becomes "disk_mass".
        // A part has to match a whole entry: "scheibenmasse" stays as it is.
        const std::size_t end = name.find_first_of("_.", start);
        std::string part = name.substr(start, end == std::string::npos ? std::string::npos : end - start);
        for (const auto& [german, english] : words)
            if (part == german) part = english;
        out += part;
        if (end == std::string::npos) return out;
        out += name[end];
        start = end + 1;
    }
}

} // namespace

std::vector<std::string> nearestNames(const std::string& typed, const std::vector<std::string>& known) {
    const std::string plain = lowered(typed);
    const std::string english = inEnglish(plain);
    std::vector<std::pair<std::size_t, std::string>> near;
    for (const std::string& name : known) {
        if (name == typed) continue;
        // The name is measured both as typed and with its German parts replaced, and the better
        // result counts.
        std::size_t d = std::min(distance(plain, name), distance(english, name));
        // The beginning of a name, written out no further ("iso" for "isothermal").
        if (plain.size() >= 3 && name.compare(0, plain.size(), plain) == 0) d = std::min<std::size_t>(d, 1);
        // A third of the name may be wrong, at least two letters.
        if (d <= std::max<std::size_t>(2, name.size() / 3)) near.emplace_back(d, name);
    }
    // Stable, so names at equal distance keep the order of the known list.
    std::stable_sort(near.begin(), near.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    // Only the nearest, and those no more than a letter further.
    std::vector<std::string> names;
    // At most three names, each once. With distances 1, 2 and 3 only the first two are taken. The
    // front is read only inside the loop, which an empty list never enters.
    for (std::size_t k = 0; k < near.size() && names.size() < 3; ++k)
        if (near[k].first <= near.front().first + 1 &&
            std::find(names.begin(), names.end(), near[k].second) == names.end())
            names.push_back(near[k].second);
    return names;
}

std::string meantText(const std::string& typed, const std::vector<std::string>& known) {
    const std::vector<std::string> names = nearestNames(typed, known);
    // Nothing near gives an empty text, so the caller can append the result in either case;
    // otherwise it begins with a space for that purpose.
    if (names.empty()) return {};
    std::string text = " Meinten Sie ";
    // Commas separate the names except before the last, which gets "oder": „a“, „b“ oder „c“.
    for (std::size_t k = 0; k < names.size(); ++k)
        text += (k == 0 ? "" : k + 1 == names.size() ? " oder " : ", ") + ("„" + names[k] + "“");
    return text + "?";
}

} // namespace wb::lesson
