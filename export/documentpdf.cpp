// SPDX-License-Identifier: GPL-2.0-or-later
#include "export/documentpdf.h"

#include "export/wholefile.h"

#include <QBuffer>
#include <QFont>
#include <QPageLayout>
#include <QPageSize>
#include <QPdfWriter>
#include <QTextDocument>
#include <QTextOption>

namespace wb {

// Turns simple HTML into a paged A4 PDF, on an open device or whole into a named file, and
// prepares plain text for such HTML. The file route has the PDF made in a memory buffer and hands
// over only the finished bytes, so a document that fails to form does not touch the path. Plain
// text is escaped on its way into the markup, but a paragraph's lead is inserted as HTML and must
// be escaped by the caller.
bool writeDocumentPdf(QIODevice* device, const QString& html, const QString& title) {
    QPdfWriter writer(device);
    writer.setCreator(QStringLiteral("Wirbelbahn"));
    writer.setTitle(title);
    // The document keeps its own margins of 2 cm, within which it numbers the pages.
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    writer.setResolution(600);
    QTextDocument document;
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPointSizeF(9.5);
    document.setDefaultFont(font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    document.setDefaultTextOption(option);
    // Must come before setHtml(): Qt applies the default style sheet while it parses the HTML, not
    // to text already loaded.
    document.setDefaultStyleSheet(QStringLiteral(
        "h1 { font-size: 16pt; } h2 { font-size: 12.5pt; margin-top: 14px; } h3 { font-size: 10.5pt; }"
        "th { background-color: #e8e8e8; text-align: left; } .key { color: #003c78; } .small { font-size: "
        "8pt; }"));
    document.setHtml(html);
    // print() returns nothing, so success is read from the device: it must stand further on than
    // before. Comparing with the earlier position allows for a device that already holds data.
    const qint64 before = device->pos();
    // The document has no page size of its own, which makes Qt paginate a copy for the writer and
    // add the margins and page numbers. Setting a page size would lose both.
    document.print(&writer);
    return device->pos() > before;
}

std::optional<QString> writeDocumentFile(const QString& path, const QString& html, const QString& title,
                                         const QString& what) {
    const auto failure = [&](const QString& why) {
        // One arg() call with all three texts, so that a "%1" within a path is not taken for a
        // placeholder.
        return QStringLiteral("%1 wurde nicht als %2 gespeichert.\n%3").arg(what, quotedPath(path), why);
    };
    // Made in memory first, then written whole.
    QBuffer encoded;
    encoded.open(QIODevice::WriteOnly);
    if (!writeDocumentPdf(&encoded, html, title))
        return failure(QStringLiteral("Das PDF ließ sich nicht erzeugen."));
    if (const auto written = writeWholeFile(path, encoded.data())) return failure(written->text());
    return std::nullopt;
}

QString htmlText(const std::string& text) {
    return QString::fromStdString(text).toHtmlEscaped();
}

QString htmlParagraphs(const QString& text, const QString& lead) {
    QString html;
    // Windows line ends go first, or an empty line would not be found as "\n\n": "a\r\n\r\nb"
    // becomes the parts "a" and "b".
    const QStringList parts = QString(text)
                                  .replace(QStringLiteral("\r\n"), QStringLiteral("\n"))
                                  .split(QStringLiteral("\n\n"), Qt::SkipEmptyParts);
    for (qsizetype k = 0; k < parts.size(); ++k) {
        // Escaping precedes the line breaks; the other way round, the <br> would be printed as
        // text.
        QString body = parts[k].trimmed().toHtmlEscaped();
        body.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
        html += QStringLiteral("<p>") + (k == 0 ? lead : QString()) + body + QStringLiteral("</p>");
    }
    // A lead without text still gets its paragraph; with neither, the result is empty.
    if (parts.isEmpty() && !lead.isEmpty()) html = QStringLiteral("<p>") + lead + QStringLiteral("</p>");
    return html;
}

} // namespace wb
