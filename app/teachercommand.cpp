// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/teachercommand.h"

#include "app/commandline.h"
#include "export/classfiles.h"
#include "export/sheetprint.h"
#include "export/wholefile.h"
#include "lesson/sheetcheck.h"
#include "tasks/tasksheetpanel.h"

#include <cstdio>

namespace wb::commandline {
namespace {

// Runs the teacher commands: class overview, task sheet as PDF, check of a task sheet.
// runTeacherCommand() chooses the function by the type of the request; each reads its input first,
// sends its reasons to standard error through printError() and returns Success or Failure.
// Standard output is kept for the class table and the verdict of a check.
void printOut(const std::string& text) {
    // Writes by length and adds no line break; the caller brings its own.
    std::fwrite(text.data(), 1, text.size(), stdout);
}

int runClass(const ClassRequest& request) {
    const work::ClassOverview overview = classfiles::readClass(request.inputs);
    // A refused file is reported but does not stop the run: the overview goes on with the works
    // that could be read.
    for (const work::RefusedFile& file : overview.refused())
        printError(QStringLiteral("%1 nicht gelesen: %2")
                       .arg(quotedPath(QString::fromStdString(work::printable(file.file))),
                            QString::fromStdString(work::printable(file.reason))));
    // Comes before any writing, so a class without works produces no file.
    if (overview.works() == 0) {
        printError(QStringLiteral("Keine Arbeit gelesen."));
        return Failure;
    }
    // CSV and PDF are independent: if the CSV fails, the PDF is still tried, and the status is
    // Failure at the end.
    bool written = true;
    if (!request.csv.isEmpty())
        if (const auto failure = classfiles::writeClassCsv(request.csv, overview)) {
            printError(*failure);
            written = false;
        }
    if (!request.pdf.isEmpty())
        if (const auto failure = classfiles::writeClassPdf(request.pdf, overview)) {
            printError(*failure);
            written = false;
        }
    if (request.csv.isEmpty() && request.pdf.isEmpty()) printOut(work::classTable(overview));
    return written ? Success : Failure;
}

int runPrintSheet(const PrintSheetRequest& request) {
    // No name means the built-in sheet. It is wrapped in the variant so that both branches have
    // one type; a message can therefore only come from a named file.
    auto sheet = request.tasks.isEmpty()
                     ? std::variant<lesson::Sheet, QString>(TaskSheetPanel::builtinSheet())
                     : sheetprint::readSheetFile(request.tasks);
    if (const auto* why = std::get_if<QString>(&sheet)) {
        printError(QStringLiteral("Das Aufgabenblatt %1 wurde nicht gelesen: %2")
                       .arg(quotedPath(request.tasks), *why));
        return Failure;
    }
    if (const auto failure =
            sheetprint::writeSheetPdf(request.pdf, std::get<lesson::Sheet>(sheet), request.solutions)) {
        printError(*failure);
        return Failure;
    }
    return Success;
}

int runCheckSheet(const CheckSheetRequest& request) {
    const lesson::SheetCheck check = sheetprint::checkSheetFile(request.sheet);
    const std::vector<std::string> lines = lesson::checkReport(check);
    // The verdict on standard output when the sheet opens, the findings on standard error.
    if (!check.error) printOut(lines.front() + "\n");
    for (std::size_t k = check.error ? 0 : 1; k < lines.size(); ++k)
        printError(QString::fromStdString(lines[k]));
    // Only check.error decides the status; lines printed without it still end in Success.
    return check.error ? Failure : Success;
}

} // namespace

int runTeacherCommand(const TeacherRequest& request) {
    if (const auto* overview = std::get_if<ClassRequest>(&request)) return runClass(*overview);
    if (const auto* print = std::get_if<PrintSheetRequest>(&request)) return runPrintSheet(*print);
    // The one alternative left; std::get would throw for a type not handled above.
    return runCheckSheet(std::get<CheckSheetRequest>(request));
}

} // namespace wb::commandline
