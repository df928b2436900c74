// SPDX-License-Identifier: GPL-2.0-or-later
#include "pictures/decimalseparator.h"

#include <QLocale>
#include <QString>

namespace wb {

// Asks the system's locale at each call and answers in UTF-8.
std::string localeDecimalSeparator() {
    const QString point = QLocale::system().decimalPoint();
    if (point.isEmpty()) return ".";
    // Half a surrogate pair would not convert to UTF-8.
    const qsizetype length = point.size() > 1 && point.at(0).isHighSurrogate() ? 2 : 1;
    return point.left(length).toStdString();
}

} // namespace wb
