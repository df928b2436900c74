// SPDX-License-Identifier: GPL-2.0-or-later
#include "export/classfiles.h"

#include "export/documentpdf.h"
#include "export/wholefile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLocale>

namespace wb::classfiles {
namespace {

// Gathers students' work files into one class overview and turns that overview into an HTML
// report, a CSV file or a PDF. readClass fills the overview file by file; what cannot be taken
// goes in as a refusal with a reason, so one bad file does not stop the rest. The writers only
// read the finished overview: the PDF is made from the HTML of classHtml, the CSV directly from
// the overview. Text crosses between Qt strings and the overview's standard strings here, and a
// writer returns no value on success, else the message to show.
QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// Ends in either a refusal or an add, in both cases under the name `shown`; `path` serves only for
// reading.
void readFile(work::ClassOverview& overview, const QString& path, const QString& shown) {
    // Once the overview is full, the rest is not even read.
    if (auto full = overview.fullReason()) {
        overview.refuse(shown.toStdString(), std::move(*full));
        return;
    }
    QString why;
    // The size limit goes into the read itself, so the overview is not handed a larger file. On
    // failure `why` carries the reason into the refusal.
    const auto bytes = readWholeFile(path, static_cast<qint64>(work::MaxWorkBytes),
                                     QStringLiteral("eine Wirbelbahn-Arbeit"), why);
    if (!bytes) {
        overview.refuse(shown.toStdString(), why.toStdString());
        return;
    }
    // The length is passed along because a zero byte within the file would otherwise end the text
    // early. The view borrows from `bytes`, which lives until this function returns.
    overview.add(shown.toStdString(),
                 std::string_view(bytes->constData(), static_cast<std::size_t>(bytes->size())));
}

// NotBegun leaves the switch for the last return, which also covers a value outside the
// enumeration. Without a default case, compilers can warn when a new state is not handled.
QString state(lesson::TaskReport::State state) {
    switch (state) {
    case lesson::TaskReport::State::Done:
        return QStringLiteral("erledigt");
    case lesson::TaskReport::State::Begun:
        return QStringLiteral("begonnen");
    case lesson::TaskReport::State::NotBegun:
        break;
    }
    return QStringLiteral("nicht begonnen");
}

} // namespace

// Works are handed over in the order of `paths`, and within a folder by name. Nothing is filtered
// for duplicates here: a file named directly and also found in a named folder is passed on twice.
work::ClassOverview readClass(const QStringList& paths) {
    work::ClassOverview overview;
    for (const QString& path : paths) {
        // A path that does not exist is no folder either, so it takes the file branch and is tried
        // there instead of being skipped silently.
        const QFileInfo info(path);
        if (!info.isDir()) {
            // The file name is empty where a path ends in a slash, as in "abc/"; the whole path is
            // then shown so that the entry keeps a name.
            readFile(overview, path, info.fileName().isEmpty() ? path : info.fileName());
            continue;
        }
        // Hidden and system entries are left out by default; with these flags such a work is
        // listed too. Sorting by name keeps the order independent of the file system.
        const QFileInfoList files =
            QDir(path).entryInfoList({QStringLiteral("*.") + QString::fromLatin1(work::FileSuffix)},
                                     QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
        // The loop below does nothing for an empty list, so without this entry the folder would
        // vanish from the report.
        if (files.isEmpty())
            overview.refuse(info.fileName().toStdString(),
                            "In diesem Ordner liegt keine Wirbelbahn-Arbeit (*.wirbelbahn).");
        for (const QFileInfo& file : files)
            readFile(overview, file.filePath(), file.fileName());
    }
    return overview;
}

// Builds the page from top to bottom: the counts, then per sheet the table of marks, the summary
// per task and the details per student, and last the refused files. With three works read and one
// refused, the first line ends in "3 Arbeiten gelesen, 1 nicht gelesen"; with none refused, the
// last part is empty.
QString classHtml(const work::ClassOverview& overview, const QString& created) {
    QString html = QStringLiteral("<html><body><h1>Klassenübersicht</h1><p>%1 – %2 gelesen%3</p>")
                       .arg(created)
                       .arg(overview.works() == 1 ? QStringLiteral("1 Arbeit")
                                                  : QStringLiteral("%1 Arbeiten").arg(overview.works()))
                       .arg(overview.refused().empty()
                                ? QString()
                                : QStringLiteral(", %1 nicht gelesen").arg(overview.refused().size()));
    for (const work::SheetGroup& group : overview.groups()) {
        const lesson::Sheet& sheet = group.sheet();
        html +=
            QStringLiteral("<h2>Aufgabenblatt „%1“: %2</h2>")
                .arg(htmlText(group.title))
                .arg(group.students.size() == 1 ? QStringLiteral("1 Arbeit")
                                                : QStringLiteral("%1 Arbeiten").arg(group.students.size()));
        // The class at a glance: a mark per task.
        html +=
            QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\"><thead><tr><th>Name</th>"
                           "<th>Erledigt</th>");
        for (std::size_t k = 0; k < sheet.tasks.size(); ++k)
            html += QStringLiteral("<th>%1</th>").arg(k + 1);
        html += QStringLiteral("</tr></thead>");
        for (const work::StudentWork& student : group.students) {
            html += QStringLiteral("<tr><td>%1</td><td>%2 von %3</td>")
                        .arg(htmlText(work::shownName(student)))
                        .arg(student.done)
                        .arg(sheet.tasks.size());
            // The header has a column per task of the sheet, the row a cell per report: the marks
            // stand under the right number only while the reports match the tasks in count and
            // order.
            for (const lesson::TaskReport& r : student.reports)
                html += QStringLiteral("<td>%1</td>").arg(fromStd(work::taskMark(r)));
            html += QStringLiteral("</tr>");
        }
        // This legend must be kept in step with the marks that taskMark returns.
        html += QStringLiteral(
            "</table><p class=\"small\">● erledigt, ◐ begonnen, ○ nicht begonnen; ✓ Vorhersage "
            "traf zu, ✗ traf nicht zu</p><h3>Je Aufgabe</h3>");
        // Tasks are counted from 0 but shown from 1: k = 0 prints "1." and asks summaryText for
        // index 0. Title and summary go into one arg call, so a "%3" within the title is not taken
        // for a placeholder.
        for (std::size_t k = 0; k < sheet.tasks.size(); ++k)
            html += QStringLiteral("<p><b>%1. %2:</b> %3</p>")
                        .arg(k + 1)
                        .arg(htmlText(sheet.tasks[k].title),
                             htmlText(work::summaryText(group, static_cast<int>(k))));
        // Each student's tasks as the result sheet reports them.
        for (const work::StudentWork& student : group.students) {
            // The file name tells apart two works with the same shown name.
            html += QStringLiteral("<h3>%1 <span class=\"small\">(%2; %3 von %4 erledigt)</span></h3>")
                        .arg(htmlText(work::shownName(student)), htmlText(student.file))
                        .arg(student.done)
                        .arg(sheet.tasks.size());
            html += QStringLiteral(
                "<table border=\"1\" cellspacing=\"0\" cellpadding=\"2\" width=\"100%\"><thead><tr>"
                "<th>Aufgabe</th><th>Vorhersage</th><th>Werte, als erfüllt</th><th>Eingabe</th>"
                "<th>Fehlversuche, Tipps</th><th>Antwort</th></tr></thead>");
            for (const lesson::TaskReport& r : student.reports) {
                QString prediction = htmlText(r.prediction);
                // Three cases: came true, did not, or no outcome, where the prediction stands
                // without a remark.
                if (r.predictionCameTrue)
                    prediction += *r.predictionCameTrue ? QStringLiteral(" (traf zu)")
                                                        : QStringLiteral(" (traf nicht zu)");
                QString answer = htmlText(r.answer);
                // The break tags go in after htmlText has run, which thus sees only the student's
                // own text.
                answer.replace(QLatin1Char('\n'), QStringLiteral("<br>"));
                // arg fills the lowest placeholders still open, so the calls must follow the
                // numbering: the number takes %1, the five texts %2 to %6, the two counts %7 and
                // %8, the answer %9.
                html += QStringLiteral(
                            "<tr><td>%1. %2<br><span class=\"small\">%3</span></td><td>%4</td><td>%5</td>"
                            "<td>%6</td><td>%7, %8</td><td>%9</td></tr>")
                            .arg(r.number)
                            .arg(htmlText(r.title), state(r.state), prediction, htmlText(work::metValues(r)),
                                 htmlText(r.input))
                            .arg(r.failedAttempts)
                            .arg(r.hintsShown)
                            .arg(answer);
            }
            html += QStringLiteral("</table>");
        }
    }
    if (!overview.refused().empty()) {
        html += QStringLiteral("<h2>Nicht gelesen</h2><ul>");
        for (const work::RefusedFile& file : overview.refused())
            html += QStringLiteral("<li><b>%1:</b> %2</li>").arg(htmlText(file.file), htmlText(file.reason));
        html += QStringLiteral("</ul>");
    }
    return html + QStringLiteral("</body></html>");
}

std::optional<QString> writeClassCsv(const QString& path, const work::ClassOverview& overview) {
    // A value from writeWholeFile means failure; its text becomes the second line of the message,
    // below the quoted path.
    if (const auto failure = writeWholeFile(path, QByteArray::fromStdString(work::classCsv(overview))))
        return QStringLiteral("Die Klassenübersicht wurde nicht als %1 gespeichert.\n%2")
            .arg(quotedPath(path), failure->text());
    return std::nullopt;
}

std::optional<QString> writeClassPdf(const QString& path, const work::ClassOverview& overview) {
    // The German locale is fixed, so the system's language does not alter the format. HH counts to
    // 23 and mm are minutes, while MM is the month; the quotes keep "Uhr" from being read as
    // format letters, giving for instance "14:07 Uhr".
    const QString created =
        QLocale(QLocale::German)
            .toString(QDateTime::currentDateTime(), QStringLiteral("dd.MM.yyyy, HH:mm 'Uhr'"));
    return writeDocumentFile(path, classHtml(overview, created), QStringLiteral("Klassenübersicht"),
                             QStringLiteral("Die Klassenübersicht"));
}

} // namespace wb::classfiles
