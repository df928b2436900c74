// SPDX-License-Identifier: GPL-2.0-or-later
#include "export/sheetprint.h"

#include "export/documentpdf.h"
#include "export/wholefile.h"

#include <QStringList>

namespace wb::sheetprint {
namespace {

// Makes the printed form of a lesson's sheet, for students or with solutions, and reads and checks
// sheet files. For printing, the tasks are turned into HTML in order, each followed by its key
// where solutions are wanted, and the result goes to the document writer as one page flow. Reading
// and checking share one loader that enforces the size limit before anything is parsed; problems
// come back as text or within the check's result, not as a dialog. The sheet's own texts are
// escaped before they join the markup.
QString fromStd(const std::string& text) {
    return QString::fromStdString(text);
}

// The result is HTML, fit to be the lead of htmlParagraphs(), which does not escape it; the space
// at the end parts it from the text that follows.
QString bold(const QString& text) {
    return QStringLiteral("<b>") + text.toHtmlEscaped() + QStringLiteral("</b> ");
}

// An empty box for the student's writing, `lines` lines high.
QString writingBox(int lines) {
    // Each line is a hard space and a break, since an empty cell would have no height to write in.
    return QStringLiteral("<table border=\"1\" cellspacing=\"0\" cellpadding=\"4\" width=\"100%\"><tr><td>") +
           QStringLiteral("&nbsp;<br>").repeated(lines) + QStringLiteral("</td></tr></table>");
}

// A name not listed gets the last wording, so a new tool needs a line of its own. The texts are
// UTF-8, and the caller has to decode them as such.
const char* toolName(const std::string& tool) {
    if (tool == "start") return "„Start“";
    if (tool == "examples") return "„Beispiel: ISO“ und „Beispiel: NFW“";
    if (tool == "fit") return "„Optimal anpassen“";
    if (tool == "max_disk") return "„Maximale Scheibe“";
    return "die Wahl in der χ²-Landschaft";
}

QString taskHtml(const lesson::Task& task, int number) {
    // The title goes in last, so that a "%1" within it is not replaced by a later arg().
    QString html = QStringLiteral("<h2>Aufgabe %1: %2</h2>").arg(number).arg(htmlText(task.title));
    html += htmlParagraphs(fromStd(task.text));
    if (task.prediction) {
        const lesson::Prediction& p = *task.prediction;
        html += htmlParagraphs(fromStd(p.question), bold(QStringLiteral("Vorhersage:")));
        // A choice is printed as boxes to tick, a numeric prediction as a blank with its unit.
        if (!p.numeric()) {
            html += QStringLiteral("<p>");
            for (std::size_t k = 0; k < p.choices.size(); ++k)
                html += QStringLiteral("☐ %1<br>").arg(htmlText(p.choices[k]));
            html += QStringLiteral("</p>");
        } else {
            QString range;
            // Printed only where both limits are set; a single one is not mentioned.
            if (p.minimum && p.maximum)
                range = QStringLiteral(" (von %1 bis %2)")
                            .arg(fromStd(lesson::formatNumber(*p.minimum, ",")),
                                 fromStd(lesson::formatNumber(*p.maximum, ",")));
            html += QStringLiteral("<p>Meine Vorhersage: ____________ %1%2</p>")
                        .arg(htmlText(p.unit), range.toHtmlEscaped());
        }
    }
    // The heading appears even where the activity is empty, because htmlParagraphs() then prints
    // the lead alone.
    html += htmlParagraphs(fromStd(task.activity), bold(QStringLiteral("Aufgabe:")));
    for (std::size_t s = 0; s < task.steps.size(); ++s) {
        const lesson::Step& step = task.steps[s];
        // Steps are numbered only where there are several. The colon depends on the text: "Schritt
        // 2: …" with one, a bare "Schritt 2" without.
        if (task.steps.size() > 1)
            html += QStringLiteral("<p><b>Schritt %1%2</b>%3</p>")
                        .arg(s + 1)
                        .arg(step.text.empty() ? QString() : QStringLiteral(":"))
                        .arg(step.text.empty() ? QString() : QStringLiteral(" ") + htmlText(step.text));
        html += QStringLiteral("<ul>");
        for (const lesson::Condition& condition : step.conditions)
            html += QStringLiteral("<li>%1</li>").arg(htmlText(condition.text));
        html += QStringLiteral("</ul>");
    }
    if (task.input)
        html += QStringLiteral("<p>%1: ____________ %2</p>")
                    .arg(htmlText(task.input->label), htmlText(task.input->unit));
    if (!task.question.empty()) {
        // Question and writing box go together; a task without a question gets no box.
        html += htmlParagraphs(fromStd(task.question), bold(QStringLiteral("Frage:")));
        html += writingBox(5);
    }
    return html;
}

// The key must be the one made for this very task, as its choice numbers index the task's list.
// The "key" class gets its colour from the style sheet in writeDocumentPdf().
QString keyHtml(const lesson::Task& task, const lesson::TaskKey& key) {
    QString html = QStringLiteral("<div class=\"key\"><h3>Lösung</h3>");
    if (task.prediction) {
        const lesson::Prediction& p = *task.prediction;
        // Three cases: the sheet names no right answer; the right choices are known and are
        // listed; or, for a number and for choices of which none is listed as right, the rule is
        // given in words.
        if (!p.correct) {
            html += QStringLiteral("<p><b>Vorhersage:</b> Das Blatt sagt nicht, welche zutrifft.</p>");
        } else if (!p.numeric() && !key.correctChoices.empty()) {
            QStringList right;
            // Choices count from 1: choice 2 reads choices[1] and is printed with its number and
            // its text.
            for (const int choice : key.correctChoices)
                right << QStringLiteral("%1 („%2“)")
                             .arg(choice)
                             .arg(htmlText(p.choices[static_cast<std::size_t>(choice - 1)]));
            html +=
                QStringLiteral("<p><b>Vorhersage:</b> richtig ist %1 %2.</p>")
                    .arg(right.size() == 1 ? QStringLiteral("Antwort") : QStringLiteral("jede der Antworten"),
                         right.join(QStringLiteral(", ")));
        } else {
            html +=
                QStringLiteral("<p><b>Vorhersage:</b> richtig, wenn %1%2.</p>")
                    .arg(
                        htmlText(key.correct),
                        key.correctValues.empty()
                            ? QString()
                            : QStringLiteral(" (bei der Musterlösung: %1)").arg(htmlText(key.correctValues)));
        }
    }
    for (std::size_t s = 0; s < key.steps.size(); ++s) {
        const lesson::StepKey& step = key.steps[s];
        // Empty for a single step, matching taskHtml(), which numbers steps only where there are
        // several.
        const QString lead = key.steps.size() > 1 ? QStringLiteral("Schritt %1: ").arg(s + 1) : QString();
        if (step.solution) {
            QString where = htmlText(lesson::settingsInWords(step.solution->settings));
            // The typed number belongs to the solution only where the step's solution has one; it
            // follows the settings after a semicolon.
            if (step.solution->input)
                where += QStringLiteral("; Eingabe %1")
                             .arg(fromStd(lesson::formatNumber(*step.solution->input, ",")));
            html += QStringLiteral("<p><b>%1Musterlösung:</b> %2</p>").arg(lead.toHtmlEscaped(), where);
        } else {
            html += QStringLiteral("<p><b>%1Musterlösung:</b> Das Blatt nennt keine.</p>")
                        .arg(lead.toHtmlEscaped());
        }
        // The thead marks this row as the heading that Qt repeats when the table runs on to
        // another page.
        html += QStringLiteral(
            "<table border=\"1\" cellspacing=\"0\" cellpadding=\"3\" width=\"100%\"><thead><tr>"
            "<th>Bedingung</th><th>geprüft wird</th><th>bei der Musterlösung</th></tr></thead>");
        for (const lesson::ConditionKey& c : step.conditions) {
            // `holds` is optional: the first test asks whether there is a result at all, the
            // second what it is. Without a result the cell shows a dash and not a failure.
            const QString state = !c.holds   ? QStringLiteral("–")
                                  : *c.holds ? QStringLiteral("✓ erfüllt")
                                             : QStringLiteral("✗ nicht erfüllt");
            html += QStringLiteral("<tr><td>%1</td><td>%2</td><td>%3%4</td></tr>")
                        .arg(htmlText(c.text), htmlText(c.words), state,
                             c.values.empty() ? QString() : QStringLiteral("<br>") + htmlText(c.values));
        }
        html += QStringLiteral("</table>");
    }
    if (task.confirm)
        html += QStringLiteral("<p>Erledigt erst, wenn die Bedingungen bei „Prüfen“ gelten.</p>");
    if (!task.disable.empty()) {
        QStringList tools;
        for (const std::string& tool : task.disable)
            tools << QString::fromUtf8(toolName(tool));
        html += QStringLiteral("<p>Ausgeschaltet, solange die Aufgabe gezeigt wird: %1.</p>")
                    .arg(tools.join(QStringLiteral(", ")).toHtmlEscaped());
    }
    // An ordered list, as the hints are given out one after another in this order.
    if (!task.hints.empty()) {
        html += QStringLiteral("<p><b>Tipps</b> (einer mehr nach jedem Fehlversuch):</p><ol>");
        for (const std::string& hint : task.hints)
            html += QStringLiteral("<li>%1</li>")
                        .arg(htmlText(hint).replace(QLatin1Char('\n'), QStringLiteral("<br>")));
        html += QStringLiteral("</ol>");
    }
    // Tested here because an empty explanation would otherwise leave its heading standing alone.
    if (!task.explanation.empty())
        html += htmlParagraphs(fromStd(task.explanation), bold(QStringLiteral("Erklärung:")));
    return html + QStringLiteral("</div>");
}

} // namespace

QString sheetHtml(const lesson::Sheet& sheet, bool solutions) {
    QString html = QStringLiteral("<html><body><h1>%1%2</h1>")
                       .arg(htmlText(sheet.title), solutions ? QStringLiteral(" – Lösungen") : QString());
    // The line for name and date is only on the sheet that students fill in.
    if (!solutions)
        html += QStringLiteral("<p>Name: ______________________________ &nbsp; Datum: ______________</p>");
    html += htmlParagraphs(fromStd(sheet.description));
    // Worked out only for the solutions. The loop reads keys[k] unchecked, so answerKey() has to
    // return one key for each task, in the tasks' order. The "," is the decimal separator, as in
    // the numbers formatted above.
    const std::vector<lesson::TaskKey> keys =
        solutions ? lesson::answerKey(sheet, ",") : std::vector<lesson::TaskKey>();
    for (std::size_t k = 0; k < sheet.tasks.size(); ++k) {
        // Tasks are numbered from 1: the one at index 0 is "Aufgabe 1".
        html += taskHtml(sheet.tasks[k], static_cast<int>(k) + 1);
        if (solutions) html += keyHtml(sheet.tasks[k], keys[k]);
    }
    return html + QStringLiteral("</body></html>");
}

std::optional<QString> writeSheetPdf(const QString& path, const lesson::Sheet& sheet, bool solutions) {
    const QString title = QString::fromStdString(sheet.title);
    // The last argument opens the failure message, so a failed save says which of the two sheets
    // was not written.
    return writeDocumentFile(
        path, sheetHtml(sheet, solutions), solutions ? QStringLiteral("Lösungen: ") + title : title,
        solutions ? QStringLiteral("Das Lösungsblatt") : QStringLiteral("Das Aufgabenblatt"));
}

namespace {

// The file's bytes within a sheet's bounds, or why not.
std::variant<QByteArray, QString> sheetBytes(const QString& path) {
    // Filled by readWholeFile() when it returns nothing, and then passed on as the variant's text.
    QString why;
    auto bytes = readWholeFile(path, static_cast<qint64>(lesson::MaxSheetBytes),
                               QStringLiteral("ein Aufgabenblatt"), why);
    if (!bytes) return why;
    // Moved out of the optional, which a plain return of *bytes would copy.
    return std::move(*bytes);
}

// Only borrows the bytes: the array must stay alive and unchanged while the view is in use, so
// both callers keep it in a local variable.
std::string_view view(const QByteArray& bytes) {
    return {bytes.constData(), static_cast<std::size_t>(bytes.size())};
}

} // namespace

std::variant<lesson::Sheet, QString> readSheetFile(const QString& path) {
    auto bytes = sheetBytes(path);
    // A file that could not be read ends here with the loader's reason; one that was read but is
    // not a valid sheet ends below with the parser's.
    if (auto* why = std::get_if<QString>(&bytes)) return *why;
    auto read = lesson::readSheet(view(std::get<QByteArray>(bytes)));
    if (auto* error = std::get_if<lesson::SheetError>(&read)) return QString::fromStdString(error->text());
    // Taken out by moving, as the parsed result is not needed any more.
    return std::get<lesson::Sheet>(std::move(read));
}

lesson::SheetCheck checkSheetFile(const QString& path) {
    auto bytes = sheetBytes(path);
    if (auto* why = std::get_if<QString>(&bytes)) {
        lesson::SheetCheck check;
        // A file that cannot be read is reported as a sheet error with only its text filled in, so
        // callers deal with one kind of result and checkMessage() can present it like the others.
        check.error = lesson::SheetError{{}, "", why->toStdString()};
        return check;
    }
    return lesson::checkSheetText(view(std::get<QByteArray>(bytes)));
}

QString checkMessage(const lesson::SheetCheck& check) {
    QStringList lines;
    for (const std::string& line : lesson::checkReport(check))
        lines << QString::fromStdString(line);
    // An empty line parts the report's entries, so that one wrapping over several lines stays
    // recognisable as one.
    return lines.join(QStringLiteral("\n\n"));
}

} // namespace wb::sheetprint
