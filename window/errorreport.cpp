// SPDX-License-Identifier: GPL-2.0-or-later
#include "window/errorreport.h"

#include <QFileInfo>

namespace wb {

// Shapes message box strings: "Fehler" becomes "Fehler.", and a path ending in
// "wirbelBAHN.old.exe" gives "Wirbelbahn".
QString messageWithPeriod(const QString& text) {
    if (!text.isEmpty() && text.back() > QLatin1Char('.')) return text + QLatin1Char('.');
    return text;
}

QString applicationTitle(const QString& programPath) {
    QString name = QFileInfo(programPath).fileName();
    name.truncate(name.indexOf(QLatin1Char('.')) < 0 ? name.size() : name.indexOf(QLatin1Char('.')));
    // A file name that begins with "." is cut to nothing and stays empty.
    if (name.isEmpty()) return name;
    return name.left(1).toUpper() + name.mid(1).toLower();
}

} // namespace wb
