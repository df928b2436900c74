// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QString>

#include <optional>
#include <string>

class QIODevice;

namespace wb {

// A document of several A4 pages as PDF, laid out from simple HTML
// (headings, paragraphs, lists, tables) in the bundled Liberation Sans: lines
// wrap at the page's width, a word longer than a line wraps anywhere, tables
// break between their rows and repeat their heading, and every page carries
// its number. False where the PDF could not be made.
bool writeDocumentPdf(QIODevice* device, const QString& html, const QString& title);

// The same written whole to `path`; where that fails, why (German, ready to
// show), beginning with `what` ("Das Aufgabenblatt wurde nicht als … gespeichert.").
std::optional<QString> writeDocumentFile(const QString& path, const QString& html, const QString& title,
                                         const QString& what);

// A text of the program's (UTF-8) as HTML text.
QString htmlText(const std::string& text);

// Plain text as HTML paragraphs: an empty line parts paragraphs, a single
// line break stays one.
QString htmlParagraphs(const QString& text, const QString& lead = QString());

} // namespace wb
