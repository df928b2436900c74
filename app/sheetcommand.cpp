// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/sheetcommand.h"

#include "export/resultcontents.h"
#include "export/resultexport.h"
#include "export/wholefile.h"
#include "pictures/decimalseparator.h"
#include "window/errorreport.h"

#include <QDateTime>

namespace wb::commandline {

// Makes one result sheet and turns each failure into a German message and an exit status. The
// contents come either from the model in the request or from a saved work; both ways report a
// failed calculation through the same fault text and meet again before the file is written.
int writeSheet(const SheetRequest& request) {
    const NumberDisplay display(localeDecimalSeparator());
    QString fault;
    sheet::Contents contents;
    if (request.work.isEmpty()) {
        contents = sheet::contentsAt(
            {request.positions, request.law, request.gas, request.mond, true, std::nullopt, QString()}, display,
            &fault);
    } else {
        QString why;
        const std::optional<work::Work> work = readWorkFile(request.work, why);
        if (!work) {
            printError(QStringLiteral("Das Ergebnisblatt wurde nicht geschrieben: Die Arbeit %1 ließ sich nicht "
                                      "lesen. %2")
                           .arg(quotedPath(request.work), why));
            return Failure;
        }
        contents = sheet::contentsOfWork(*work, display, &fault);
    }
    // Tested once for both branches, and before writing, so a model that cannot be calculated
    // leaves the target file untouched.
    if (!fault.isEmpty()) {
        printError(
            QStringLiteral("Das Ergebnisblatt wurde nicht geschrieben: Mit diesen Reglerstellungen lässt "
                           "sich das Modell nicht berechnen (%1)")
                .arg(messageWithPeriod(fault)));
        return Failure;
    }
    contents.created = QDateTime::currentDateTime();
    // The result holds a message when writing failed and is empty on success.
    if (const auto failure = writeResultFile(request.path, contents)) {
        printError(*failure);
        return Failure;
    }
    return Success;
}

} // namespace wb::commandline
