// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// What a PDF reader sees of a file: its text, its pages and their size, its
// pictures, as poppler's tools (Debian poppler-utils) report them.
#include <QProcess>
#include <QRegularExpression>
#include <QSizeF>
#include <QStandardPaths>
#include <QString>
#include <QStringList>

namespace wb::testing {

struct PdfReading {
    QString error;         // empty when the tools read the file
    QString text;          // with single spaces: non-breaking spaces and runs of blanks read as one space
    QStringList pageTexts; // the same, page by page
    int pages = 0;
    QSizeF pageSize; // points
    bool a4 = false; // the size is A4
    int images = 0;  // raster pictures in the file
};

inline bool pdfToolsFound() {
    return !QStandardPaths::findExecutable(QStringLiteral("pdftotext")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdfinfo")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pdfimages")).isEmpty();
}

inline QString runTool(const QString& tool, const QStringList& arguments, QString* error) {
    QProcess process;
    process.start(tool, arguments);
    if (!process.waitForFinished(30000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        *error = tool + QStringLiteral(": ") + QString::fromLocal8Bit(process.readAllStandardError());
        return {};
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

inline PdfReading readPdf(const QString& path) {
    PdfReading reading;
    // In the page's own layout: a row's label and value stay on one line.
    QString text = runTool(QStringLiteral("pdftotext"),
                           {QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8"), path,
                            QStringLiteral("-")},
                           &reading.error);
    text.replace(QChar(0x00a0), QLatin1Char(' '));
    reading.text = text.simplified();
    // pdftotext ends each page with a form feed.
    const QStringList pageTexts = text.split(QChar(0x0c));
    for (qsizetype k = 0; k < pageTexts.size(); ++k)
        if (k + 1 < pageTexts.size() || !pageTexts[k].trimmed().isEmpty())
            reading.pageTexts << pageTexts[k].simplified();
    const QString info = runTool(QStringLiteral("pdfinfo"), {path}, &reading.error);
    const auto pages = QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(info);
    if (pages.hasMatch()) reading.pages = pages.captured(1).toInt();
    const auto size =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+) pts")).match(info);
    if (size.hasMatch()) reading.pageSize = QSizeF(size.captured(1).toDouble(), size.captured(2).toDouble());
    reading.a4 = info.contains(QStringLiteral("pts (A4)"));
    // Two lines of heading, then one line for each picture.
    const QString list =
        runTool(QStringLiteral("pdfimages"), {QStringLiteral("-list"), path}, &reading.error);
    reading.images = std::max<int>(0, static_cast<int>(list.trimmed().split(QLatin1Char('\n')).size()) - 2);
    return reading;
}

} // namespace wb::testing
