// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/commandline.h"


#include <QCommandLineParser>
#include <QCoreApplication>
#include <QFileInfo>
#include <QRegularExpression>
#include <QStringList>

#include <cstdio>

namespace wb::commandline {
namespace {

// Turns the program's arguments into one answer: an exit status, a result sheet, a teacher command
// or the window. judge() drives it: it defines the options, parses, answers help and version on
// the spot and hands the parsed options to read(), which checks how they combine and fills the
// request. A mistake found in read() travels back as a German QString; judge() prints it and turns
// it into BadOptions. Teacher options are defined and read by functions of their own, which read()
// asks first. The option names are constants so that defining and reading an option cannot drift
// apart.
const QString SheetOption = QStringLiteral("sheet");
const QString PositionsOption = QStringLiteral("positions");
const QString LawOption = QStringLiteral("law");
const QString GasOption = QStringLiteral("gas");
const QString MondOption = QStringLiteral("mond");
const QString WorkOption = QStringLiteral("work");

// Takes the file name out of argument 0, so "/usr/bin/wirbelbahn" gives "wirbelbahn". arguments()
// needs an application object; value(0) gives an empty string where the list is empty, instead of
// reading past its end.
QString programName() {
    return QFileInfo(QCoreApplication::arguments().value(0)).fileName();
}

} // namespace

void printError(const QString& message) {
    // The message is an argument of the format, not the format itself, so a percent sign in a path
    // is printed as it stands. Both texts are converted to the locale's encoding for the terminal.
    std::fprintf(stderr, "%s: %s\n", qPrintable(programName()), message.toLocal8Bit().constData());
}

namespace {

// Qt's own options of a GUI application, which the application takes before
// the program sees its arguments: known here, and hidden from --help, so that
// the command line is judged whole before anything needs a display. --help-all
// lists them, in German as everything else (Qt's catalogue leaves some of
// their texts in English, and only a GUI application would list them).
struct QtOption {
    // Without dashes, as QCommandLineOption expects it. Names are read as Latin-1, the two texts
    // as UTF-8 because of their umlauts.
    const char* name;
    const char* value; // nullptr: takes none
    const char* description;
};
// clang-format off
const QtOption QtOptions[] = {
    {"platform",           "Name[:Optionen]", "Plattform-Plugin von Qt (QPA), etwa xcb, wayland oder offscreen, mit seinen Optionen."},
    {"platformpluginpath", "Pfad",            "Ordner der Plattform-Plugins."},
    {"platformtheme",      "Thema",           "Plattform-Thema."},
    {"plugin",             "Plugin",          "Lädt ein weiteres Plugin; mehrfach möglich."},
    {"qwindowgeometry",    "Geometrie",       "Größe und Lage des Fensters in der Schreibweise von X11, etwa 1280x800+50+50."},
    {"qwindowicon",        "Symbol",          "Symbol der Fenster."},
    {"qwindowtitle",       "Titel",           "Titel des ersten Fensters."},
    {"geometry",           "Geometrie",       "Wie --qwindowgeometry."},
    {"title",              "Titel",           "Wie --qwindowtitle."},
    {"icon",               "Symbol",          "Wie --qwindowicon."},
    {"display",            "Anzeige",         "Die Anzeige des X-Servers, statt der in $DISPLAY."},
    {"name",               "Name",            "Name der Instanz für die Fensterverwaltung (ICCCM)."},
    {"visual",             "Nummer",          "Das Visual des X-Servers, das Qt verwendet."},
    {"session",            "Sitzung",         "Stellt eine frühere Sitzung wieder her."},
    {"style",              "Stil",            "Stil der Bedienelemente; das Programm behält seinen eigenen."},
    {"stylesheet",         "Datei",           "Ein Stylesheet für alle Bedienelemente."},
    {"qmljsdebugger",      "Wert",            "Startet den Debugger für QML und JavaScript (port:1234[,block]); das Programm enthält kein QML."},
    {"reverse",            nullptr,           "Ordnet die Oberfläche von rechts nach links an (zur Fehlersuche)."},
    {"widgetcount",        nullptr,           "Nennt am Ende die Zahl der Bedienelemente (zur Fehlersuche)."},
    {"testability",        nullptr,           "Lädt die Testschnittstelle von Qt."},
    {"sync",               nullptr,           "Arbeitet mit dem X-Server im Gleichschritt (zur Fehlersuche)."},
    {"nograb",             nullptr,           "Hält die Maus nie fest (hilfreich im Debugger)."},
    {"dograb",             nullptr,           "Hält die Maus fest, auch im Debugger."},
};
// clang-format on

// The argument as the user typed it that names an unknown option.
QString typedOption(const QStringList& arguments, const QString& name) {
    // mid(1) leaves out the program's own name, which is no option.
    for (const QString& argument : arguments.mid(1)) {
        // Cuts a value that is attached: "--foo=3" becomes "--foo" and matches the name "foo". An
        // argument without an equals sign stays whole.
        const QString bare = argument.section(QLatin1Char('='), 0, 0);
        if (bare == QLatin1String("--") + name || bare == QLatin1Char('-') + name) return bare;
    }
    // No argument matched literally, but the message still needs a spelling to show.
    return QLatin1String("--") + name;
}

// "143,44,-380,180": four whole positions, each in its slider's range.
std::variant<sliders::Positions, QString> readPositions(const QString& text) {
    // split() keeps empty parts: "1,2,,4" has four of them and passes the count, then fails below
    // because the empty one is no whole number.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return QStringLiteral("--positions braucht vier Reglerstellungen, durch Kommas getrennt (etwa "
                              "143,44,-380,180), nicht „%1“.")
            .arg(text);
    sliders::Positions positions{};
    for (int i = 0; i < 4; ++i) {
        bool whole = false;
        // toInt() gives 0 on failure, which could lie within a range, so the flag has to be tested
        // before the limits. It is false for an empty part, for "1.5" and for a number too large
        // for int.
        const int position = parts[i].trimmed().toInt(&whole);
        const sliders::SliderRange& range = sliders::Ranges[static_cast<std::size_t>(i)];
        if (!whole) return QStringLiteral("--positions: „%1“ ist keine ganze Zahl.").arg(parts[i].trimmed());
        // Both limits belong to the range. The message counts the sliders from 1, the loop from 0.
        if (position < range.minimum || position > range.maximum)
            return QStringLiteral("--positions: Regler %1 reicht von %2 bis %3, nicht bis %4.")
                .arg(i + 1)
                .arg(range.minimum)
                .arg(range.maximum)
                .arg(position);
        positions[static_cast<std::size_t>(i)] = position;
    }
    return positions;
}

} // namespace

void defineOptions(QCommandLineParser& parser, QtOptionsInHelp qtOptions) {
    // "-platform" is one word, as Qt's own options are; -h and -v still work.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Has to come before defineTeacherOptions(), which extends the description it finds here.
    parser.setApplicationDescription(
        QStringLiteral("Passt eine dünne Scheibe und einen Halo aus Dunkler Materie an die gemessene\n"
                       "Rotationskurve der Galaxie NGC 3198 an.\n\n"
                       "Ohne Optionen öffnet sich das Programmfenster. Mit --sheet schreibt das Programm\n"
                       "ohne Fenster und ohne Bildschirm ein Ergebnisblatt (A4 als PDF) und endet: mit 0,\n"
                       "wenn es geschrieben ist, mit 1, wenn nicht, mit 2 bei falschen Optionen. Mit\n"
                       "--work ist es das Blatt einer gespeicherten Arbeit, mit allen ihren Aufgaben."));
    // Adds help and, next to it, help-all; judge() asks for both by these names.
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("Arbeit"),
                                 QStringLiteral("Eine gespeicherte Arbeit (.wirbelbahn), die sich öffnet."),
                                 QStringLiteral("[Arbeit]"));
    parser.addOption({SheetOption,
                      QStringLiteral("Schreibt das Ergebnisblatt in die PDF-Datei <Datei> und endet, ohne "
                                     "ein Fenster zu öffnen."),
                      QStringLiteral("Datei")});
    parser.addOption({PositionsOption,
                      QStringLiteral("Stellungen der vier Regler für --sheet, durch Kommas getrennt: "
                                     "Dichte und Skalenlänge der Scheibe, Dichte und Skalenlänge des Halos "
                                     "(ohne die Option: 120,34,-1000,-245, wie beim Start)."),
                      QStringLiteral("P1,P2,P3,P4")});
    parser.addOption(
        {LawOption,
         QStringLiteral("Dichtefunktion des Halos für --sheet: iso (isotherme Gaskugel, ohne die "
                        "Option), nfw (Navarro-Frenk-White) oder burkert (Burkert)."),
         QStringLiteral("iso|nfw|burkert")});
    parser.addOption(
        {MondOption, QStringLiteral("Zeigt auf dem Ergebnisblatt den Vergleich mit MOND (ohne Halo).")});
    parser.addOption({GasOption, QStringLiteral("Bezieht auf dem Ergebnisblatt das Gas (HI) mit ein.")});
    parser.addOption({WorkOption,
                      QStringLiteral("Schreibt mit --sheet das Ergebnisblatt der gespeicherten Arbeit <Arbeit> "
                                     "(.wirbelbahn), wie das Fenster es für sie schriebe: ihr Modell, ihr Name, "
                                     "ihre Aufgaben."),
                      QStringLiteral("Arbeit")});
    defineTeacherOptions(parser);
    // The options are defined whether or not they are listed, as parse() would otherwise refuse
    // them as unknown.
    for (const QtOption& qt : QtOptions) {
        QCommandLineOption option(QString::fromLatin1(qt.name), QString::fromUtf8(qt.description));
        // A value name is what makes the parser expect a value. Without it, "-platform offscreen"
        // would leave "offscreen" behind as a positional argument, and read() would take it for a
        // saved work.
        if (qt.value) option.setValueName(QString::fromUtf8(qt.value));
        // Hidden affects the help text alone; the option is parsed all the same.
        if (qtOptions == QtOptionsInHelp::Hidden) option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

std::variant<OpenWindow, SheetRequest, TeacherRequest, QString> read(const QCommandLineParser& parser) {
    // An empty optional means that no teacher option is set, and all that follows relies on it.
    // Otherwise it holds either a message or a request, and the message is looked for first, since
    // std::get would throw on the wrong one.
    if (auto teacher = readTeacherOptions(parser)) {
        if (auto* message = std::get_if<QString>(&*teacher)) return std::move(*message);
        return std::get<TeacherRequest>(std::move(*teacher));
    }
    // What is neither an option nor an option's value. The test below is true only when there is
    // at least one such argument, so constLast() has something to name: for the two works "a" and
    // "b" it names "b".
    const QStringList positional = parser.positionalArguments();
    // One saved work may open in the window; the sheet takes none.
    if (positional.size() > 1 || (!positional.isEmpty() && parser.isSet(SheetOption)))
        return QStringLiteral("unerwartetes Argument „%1“").arg(positional.constLast());
    // Gathered once because these four options are refused in two places: without --sheet, and
    // together with --work.
    const bool modelOptions = parser.isSet(PositionsOption) || parser.isSet(LawOption) ||
                              parser.isSet(MondOption) || parser.isSet(GasOption);
    if (!parser.isSet(SheetOption)) {
        // Options without effect are refused, not ignored, so that nobody waits for a sheet while
        // the window opens.
        if (modelOptions)
            return QStringLiteral("--positions, --law, --mond und --gas gelten nur zusammen mit --sheet.");
        if (parser.isSet(WorkOption))
            return QStringLiteral("--work gilt nur zusammen mit --sheet; eine Arbeit öffnet sich im Fenster, "
                                  "wenn sie ohne Option genannt ist.");
        // value(0) is empty where no work is named; the window then opens without one.
        return OpenWindow{positional.value(0)};
    }
    // Starts from the defaults of the struct, and each option given replaces one of them: "--sheet
    // a.pdf" alone keeps the design positions and the isothermal halo.
    SheetRequest request;
    request.path = parser.value(SheetOption);
    // "--sheet=" parses without an error and gives an empty value, so it has to be caught here.
    // Trimming serves the test only; the path is kept as typed.
    if (request.path.trimmed().isEmpty()) return QStringLiteral("--sheet braucht den Namen der PDF-Datei.");
    if (parser.isSet(WorkOption)) {
        // The work brings its own model.
        if (modelOptions)
            return QStringLiteral("--positions, --law, --mond und --gas gelten nicht zusammen mit --work: "
                                  "das Blatt zeigt das Modell der Arbeit.");
        request.work = parser.value(WorkOption);
        // An empty name must not get through: writeSheet() reads an empty work as a sheet without
        // a saved work and would draw the default model.
        if (request.work.trimmed().isEmpty()) return QStringLiteral("--work braucht den Namen der Arbeit.");
        // Returns before the model options are read. Positions, law, mond and gas keep their
        // defaults, which writeSheet() does not look at when a work is given.
        return request;
    }
    if (parser.isSet(PositionsOption)) {
        auto positions = readPositions(parser.value(PositionsOption));
        // A message from readPositions() is passed on unchanged; it already names the option and
        // the part that is wrong.
        if (auto* message = std::get_if<QString>(&positions)) return *message;
        request.positions = std::get<sliders::Positions>(positions);
    }
    if (parser.isSet(LawOption)) {
        // Spaces around the name and its case do not matter: " NFW " is read as "nfw". The message
        // below quotes the value as it was typed.
        const QString law = parser.value(LawOption).trimmed().toLower();
        if (law == QLatin1String("iso"))
            request.law = HaloLaw::Isothermal;
        else if (law == QLatin1String("nfw"))
            request.law = HaloLaw::Nfw;
        else if (law == QLatin1String("burkert"))
            request.law = HaloLaw::Burkert;
        else
            return QStringLiteral("--law: „%1“ ist keine Dichtefunktion; möglich sind iso, nfw und burkert.")
                .arg(parser.value(LawOption));
    }
    request.mond = parser.isSet(MondOption);
    request.gas = parser.isSet(GasOption);
    return request;
}

void reportBadOptions(const QString& message) {
    printError(message);
    // arg() fills both places of %1 with the program's name. The teacher commands follow as
    // further usage lines.
    std::fprintf(stderr, "%s\n",
                 qPrintable(QStringLiteral("Aufruf: %1 [--help] [--version] [--sheet DATEI.pdf [--positions "
                                           "P1,P2,P3,P4] [--law iso|nfw|burkert] [--mond] [--gas] | --work ARBEIT.wirbelbahn]] [ARBEIT.wirbelbahn]\n„%1 "
                                           "--help“ nennt die Optionen.")
                                .arg(programName())));
    std::fprintf(stderr, "%s\n", qPrintable(teacherUsage(programName())));
}

std::variant<int, SheetRequest, OpenWindow, TeacherRequest> judge(const QStringList& arguments) {
    QCommandLineParser parser;
    defineOptions(parser);
    // parse() only reports failure. process() would print Qt's own message and end the program
    // itself, without the usage and without the status BadOptions.
    if (!parser.parse(arguments)) {
        // The parser lists unknown names without their dashes, so typedOption() looks up how the
        // first of them was written.
        if (!parser.unknownOptionNames().isEmpty()) {
            reportBadOptions(QStringLiteral("unbekannte Option „%1“")
                                 .arg(typedOption(arguments, parser.unknownOptionNames().constFirst())));
            return BadOptions;
        }
        const QRegularExpressionMatch missing =
            QRegularExpression(QStringLiteral("'(.+)'")).match(parser.errorText());
        reportBadOptions(missing.hasMatch() ? QStringLiteral("nach „%1“ fehlt ein Wert").arg(missing.captured(1))
                                            : QStringLiteral("ungültige Befehlszeile"));
        return BadOptions;
    }
    // showHelp() and showVersion() end the process with status 0 and do not return. They come
    // before read(), so "--help --law x" shows the help; an unknown option next to --help has
    // already been refused above.
    if (parser.isSet(QStringLiteral("help"))) parser.showHelp();
    if (parser.isSet(QStringLiteral("help-all"))) {
        // Needs a second parser because the flag that hides Qt's options was set when they were
        // added to the first. This one never parses; it only prints.
        QCommandLineParser withQtOptions;
        defineOptions(withQtOptions, QtOptionsInHelp::Listed);
        withQtOptions.showHelp();
    }
    if (parser.isSet(QStringLiteral("version"))) parser.showVersion();
    auto request = read(parser);
    if (const auto* message = std::get_if<QString>(&request)) {
        reportBadOptions(*message);
        return BadOptions;
    }
    // The result is a different variant from the one read() gives, so each alternative is unpacked
    // and wrapped again. With message, sheet and teacher request ruled out, only OpenWindow is
    // left; a new alternative in read() needs its own line here, or std::get throws.
    if (const auto* sheet = std::get_if<SheetRequest>(&request)) return *sheet;
    if (const auto* teacher = std::get_if<TeacherRequest>(&request)) return *teacher;
    return std::get<OpenWindow>(request);
}

} // namespace wb::commandline
