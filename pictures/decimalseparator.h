// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>

namespace wb {

// The decimal separator of the user's locale, as the number display writes
// it: the locale's first character for it (a surrogate pair kept whole), a
// point where the locale gives none.
std::string localeDecimalSeparator();

} // namespace wb
