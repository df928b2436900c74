// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "lesson/sheetcheck.h"
#include "lesson/tasksheet.h"

#include <QString>

#include <optional>
#include <variant>

// A task sheet on paper: as the students see it, with room to write, and on
// request with the answer key (the conditions in words, hints, explanations,
// which prediction is right, and the values the program reaches at each
// task's worked solution).
namespace wb::sheetprint {

// The sheet as HTML for writeDocumentPdf.
QString sheetHtml(const lesson::Sheet& sheet, bool solutions);

// Writes the sheet as a PDF of A4 pages, whole or not at all; where that
// fails, why (German, ready to show).
std::optional<QString> writeSheetPdf(const QString& path, const lesson::Sheet& sheet, bool solutions);

// A sheet's file, read within a sheet's bounds: the sheet, or why it was not
// read (German, with the place of a mistake).
std::variant<lesson::Sheet, QString> readSheetFile(const QString& path);

// A sheet's file checked as "Blatt prüfen" and --check-sheet check it; a file
// that cannot be read is the error.
lesson::SheetCheck checkSheetFile(const QString& path);
// The check's result as a teacher reads it: the verdict, then one finding a line.
QString checkMessage(const lesson::SheetCheck& check);

} // namespace wb::sheetprint
