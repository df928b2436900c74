// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>
#include <vector>

// Suggestions for a misspelt name: teachers write the quantities, fields and
// ids of a sheet by hand, often half in German ("gas_anteil").
namespace wb::lesson {

// The known names nearest to `typed` by edit distance, nearest first, at
// most three; none where nothing is near. German words for the parts of a
// quantity's name count as their English names ("anteil" as "share").
std::vector<std::string> nearestNames(const std::string& typed, const std::vector<std::string>& known);

// " Meinten Sie „gas_share“?" (with a leading space), or empty.
std::string meantText(const std::string& typed, const std::vector<std::string>& known);

} // namespace wb::lesson
