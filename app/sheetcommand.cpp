// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/sheetcommand.h"

#include "export/resultcontents.h"
#include "export/resultexport.h"
#include "pictures/decimalseparator.h"
#include "window/errorreport.h"

#include <QDateTime>

namespace wb::commandline {

int writeSheet(const SheetRequest& request) {
    const NumberDisplay display(localeDecimalSeparator());
    QString fault;
    sheet::Contents contents = sheet::contentsAt(
        {request.positions, request.law, request.gas, request.mond, true, std::nullopt, QString()}, display,
        &fault);
    if (!fault.isEmpty()) {
        printError(
            QStringLiteral("Das Ergebnisblatt wurde nicht geschrieben: Mit diesen Reglerstellungen lässt "
                           "sich das Modell nicht berechnen (%1)")
                .arg(messageWithPeriod(fault)));
        return Failure;
    }
    contents.created = QDateTime::currentDateTime();
    if (const auto failure = writeResultFile(request.path, contents)) {
        printError(*failure);
        return Failure;
    }
    return Success;
}

} // namespace wb::commandline
