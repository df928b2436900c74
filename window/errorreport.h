// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

namespace wb {

// A message ends with a period unless its last character sorts at or before
// "." (so "...)" and "..." stay as they are).
QString messageWithPeriod(const QString& text);

// The title of the message boxes: the program file's name without directory
// and without everything from its first "." on, capitalised ("Wirbelbahn").
QString applicationTitle(const QString& programPath);

} // namespace wb
