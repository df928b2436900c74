// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "lesson/classoverview.h"

#include <QString>
#include <QStringList>

#include <optional>

// The class overview from files and folders, and written out: CSV and PDF.
namespace wb::classfiles {

// Reads the work files named and the work files (*.wirbelbahn) in the
// folders named, not their subfolders; each within the work file's size,
// each refused with its German reason where it is not a readable work.
work::ClassOverview readClass(const QStringList& paths);

// The overview as HTML for writeDocumentPdf, as of `created`.
QString classHtml(const work::ClassOverview& overview, const QString& created);

// Written whole or not at all; where that fails, why (German, ready to show).
std::optional<QString> writeClassCsv(const QString& path, const work::ClassOverview& overview);
std::optional<QString> writeClassPdf(const QString& path, const work::ClassOverview& overview);

} // namespace wb::classfiles
