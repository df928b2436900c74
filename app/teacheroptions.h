// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

class QCommandLineParser;

// The teacher's commands on the command line, without a window and without a display:
//   wirbelbahn --class DIR_OR_FILES… [--csv OUT.csv] [--pdf OUT.pdf]
//   wirbelbahn --print-sheet OUT.pdf [--tasks SHEET.json] [--solutions]
//   wirbelbahn --check-sheet SHEET.json
namespace wb::commandline {

// The class overview of work files and folders: as a table on standard
// output, or written as CSV or PDF.
struct ClassRequest {
    QStringList inputs;
    QString csv, pdf;
};

// A task sheet (the built-in one without `tasks`) as PDF, with the answer key
// on request.
struct PrintSheetRequest {
    QString pdf;
    QString tasks;
    bool solutions = false;
};

// A sheet's mistakes and warnings.
struct CheckSheetRequest {
    QString sheet;
};

using TeacherRequest = std::variant<ClassRequest, PrintSheetRequest, CheckSheetRequest>;

// The options, with their German descriptions.
void defineTeacherOptions(QCommandLineParser& parser);
// Whether the teacher's options are given: none where they are not; the
// request, or a German message where the command line is wrong.
std::optional<std::variant<TeacherRequest, QString>> readTeacherOptions(const QCommandLineParser& parser);
// The usage line of the teacher's commands.
QString teacherUsage(const QString& program);

} // namespace wb::commandline
