// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/teacheroptions.h"

#include <QCommandLineParser>

namespace wb::commandline {
namespace {

// Defines the options of the teacher commands on the shared parser and later turns the parsed ones
// into a single request. defineTeacherOptions() has to run on a parser before readTeacherOptions()
// can ask it for these names. Reading first settles which of --class, --print-sheet and
// --check-sheet is meant, then refuses options that belong to another command, then checks the
// values. Wrong combinations come back as a German message, and nothing is printed here.
const QString ClassOption = QStringLiteral("class");
const QString CsvOption = QStringLiteral("csv");
const QString PdfOption = QStringLiteral("pdf");
const QString PrintSheetOption = QStringLiteral("print-sheet");
const QString TasksOption = QStringLiteral("tasks");
const QString SolutionsOption = QStringLiteral("solutions");
const QString CheckSheetOption = QStringLiteral("check-sheet");

} // namespace

void defineTeacherOptions(QCommandLineParser& parser) {
    // Setting a description replaces the old one, so the present text is read and put in front.
    // Setting it again afterwards would drop this paragraph.
    parser.setApplicationDescription(
        parser.applicationDescription() +
        QStringLiteral("\n\nFür Lehrkräfte, ebenso ohne Fenster: --class liest die Arbeiten einer Klasse\n"
                       "(Ende mit 0, wenn wenigstens eine gelesen ist), --print-sheet schreibt ein\n"
                       "Aufgabenblatt zum Ausdrucken, --check-sheet prüft ein Aufgabenblatt (Ende mit 1\n"
                       "bei Fehlern)."));
    parser.addOption(
        {ClassOption,
         QStringLiteral("Klassenübersicht der Arbeiten und Ordner, die als Argumente folgen: als "
                        "Tabelle auf der Standardausgabe, mit --csv oder --pdf in eine Datei.")});
    parser.addOption({CsvOption, QStringLiteral("Schreibt die Klassenübersicht als CSV-Datei <Datei>."),
                      QStringLiteral("Datei")});
    parser.addOption({PdfOption, QStringLiteral("Schreibt die Klassenübersicht als PDF-Datei <Datei>."),
                      QStringLiteral("Datei")});
    parser.addOption({PrintSheetOption,
                      QStringLiteral("Schreibt das Aufgabenblatt zum Ausdrucken in die PDF-Datei <Datei>."),
                      QStringLiteral("Datei")});
    parser.addOption(
        {TasksOption,
         QStringLiteral("Das Aufgabenblatt für --print-sheet (ohne die Option: das eingebaute)."),
         QStringLiteral("Blatt.json")});
    parser.addOption({SolutionsOption, QStringLiteral("Druckt mit --print-sheet die Lösungen mit.")});
    parser.addOption({CheckSheetOption,
                      QStringLiteral("Prüft das Aufgabenblatt <Blatt.json>: Fehler und Warnungen auf der "
                                     "Standardfehlerausgabe, Ende mit 1 bei Fehlern."),
                      QStringLiteral("Blatt.json")});
}

// The result has three states: empty when no teacher option is set, a request, or a message about
// a mistake. TeacherRequest is a variant itself, so each request is wrapped in it explicitly
// before it is returned.
std::optional<std::variant<TeacherRequest, QString>> readTeacherOptions(const QCommandLineParser& parser) {
    const bool classSet = parser.isSet(ClassOption), print = parser.isSet(PrintSheetOption),
               check = parser.isSet(CheckSheetOption);
    // No command is set, but its companions may be: --csv or --solutions alone is a mistake and
    // must not quietly open the window.
    if (!classSet && !print && !check) {
        for (const QString& alone : {CsvOption, PdfOption})
            if (parser.isSet(alone)) return QStringLiteral("--%1 gilt nur zusammen mit --class.").arg(alone);
        for (const QString& alone : {TasksOption, SolutionsOption})
            if (parser.isSet(alone))
                return QStringLiteral("--%1 gilt nur zusammen mit --print-sheet.").arg(alone);
        // Tells read() to go on with the sheet and window options.
        return std::nullopt;
    }
    // The flags add up as integers: --class with --check-sheet gives 1 + 0 + 1 = 2 and is refused.
    // Past this point exactly one of the three is set.
    if (classSet + print + check > 1 || parser.isSet(QStringLiteral("sheet")))
        return QStringLiteral("--class, --print-sheet, --check-sheet und --sheet lassen sich nicht zusammen "
                              "verwenden.");
    // Spelled out because the constants for these names are local to the file that defines the
    // options; a renamed option has to be changed here as well.
    for (const QString& other :
         {QStringLiteral("positions"), QStringLiteral("law"), QStringLiteral("mond"), QStringLiteral("gas"),
          QStringLiteral("work")})
        if (parser.isSet(other)) return QStringLiteral("--%1 gilt nur zusammen mit --sheet.").arg(other);
    const QStringList positional = parser.positionalArguments();
    if (classSet) {
        if (parser.isSet(TasksOption) || parser.isSet(SolutionsOption))
            return QStringLiteral("--tasks und --solutions gelten nur zusammen mit --print-sheet.");
        if (positional.isEmpty())
            return QStringLiteral("--class braucht die Arbeiten oder Ordner, die es lesen soll.");
        // value() is empty for an option that is not set, and runClass() takes an empty name as a
        // file that is not wanted.
        ClassRequest request{positional, parser.value(CsvOption), parser.value(PdfOption)};
        // Only an option that is set can be wrong here: without --csv the empty name is fine, with
        // "--csv=" it is a mistake.
        if (parser.isSet(CsvOption) && request.csv.trimmed().isEmpty())
            return QStringLiteral("--csv braucht den Namen der CSV-Datei.");
        if (parser.isSet(PdfOption) && request.pdf.trimmed().isEmpty())
            return QStringLiteral("--pdf braucht den Namen der PDF-Datei.");
        return TeacherRequest(request);
    }
    // Only --class takes arguments of its own; the two commands below get their file as the
    // option's value.
    if (!positional.isEmpty())
        return QStringLiteral("unerwartetes Argument „%1“").arg(positional.constFirst());
    if (parser.isSet(CsvOption) || parser.isSet(PdfOption))
        return QStringLiteral("--csv und --pdf gelten nur zusammen mit --class.");
    if (print) {
        PrintSheetRequest request{parser.value(PrintSheetOption), parser.value(TasksOption),
                                  parser.isSet(SolutionsOption)};
        if (request.pdf.trimmed().isEmpty())
            return QStringLiteral("--print-sheet braucht den Namen der PDF-Datei.");
        // Without this test, "--tasks=" would print the built-in sheet, since runPrintSheet()
        // falls back to it for an empty name.
        if (parser.isSet(TasksOption) && request.tasks.trimmed().isEmpty())
            return QStringLiteral("--tasks braucht den Namen des Aufgabenblatts.");
        return TeacherRequest(request);
    }
    // Only --check-sheet is left here, and it takes no companions.
    if (parser.isSet(TasksOption) || parser.isSet(SolutionsOption))
        return QStringLiteral("--tasks und --solutions gelten nur zusammen mit --print-sheet.");
    const QString sheet = parser.value(CheckSheetOption);
    if (sheet.trimmed().isEmpty())
        return QStringLiteral("--check-sheet braucht den Namen des Aufgabenblatts.");
    return TeacherRequest(CheckSheetRequest{sheet});
}

QString teacherUsage(const QString& program) {
    // arg() replaces %1 wherever it stands, so one call puts the name into all three lines. The
    // last line has no break; reportBadOptions() adds it.
    return QStringLiteral("       %1 --class ARBEIT_ODER_ORDNER… [--csv DATEI.csv] [--pdf DATEI.pdf]\n"
                          "       %1 --print-sheet DATEI.pdf [--tasks BLATT.json] [--solutions]\n"
                          "       %1 --check-sheet BLATT.json")
        .arg(program);
}

} // namespace wb::commandline
