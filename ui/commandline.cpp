// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/commandline.h"

#include "ui/Unit1.h"
#include "ui/errorreport.h"
#include "ui/resultexport.h"

#include <QCheckBox>
#include <QCommandLineParser>
#include <QCoreApplication>
#include <QStringList>

#include <cstdio>

namespace wb::commandline {
namespace {

// Covers a start from the command line: it declares the options, turns them into a window request,
// a sheet request or an error text, and writes the sheet through a form that stays hidden.
// defineOptions must have filled the parser before read queries it. read prints nothing and hands
// its error text back, which reportBadOptions can print; writeSheet reports its own failures on
// stderr and returns Success or Failure. mentionsSheet works on the raw arguments and needs no
// parser.
const QString SheetOption = QStringLiteral("sheet");
const QString PositionsOption = QStringLiteral("positions");
const QString LawOption = QStringLiteral("law");
const QString MondOption = QStringLiteral("mond");

void printError(const QString& message) {
    std::fprintf(stderr, "%s: %s\n", qPrintable(QCoreApplication::applicationName()),
                 message.toLocal8Bit().constData());
}

// "143,44,-380,180": four whole positions, each in its slider's range.
std::variant<sliders::Positions, QString> readPositions(const QString& text) {
    // Empty parts are kept and counted: "143,44,-380," has four, passes the count and then fails
    // in the loop, because its last part is no number.
    const QStringList parts = text.split(QLatin1Char(','));
    if (parts.size() != 4)
        return QStringLiteral("--positions braucht vier Reglerstellungen, durch Kommas getrennt (etwa "
                              "143,44,-380,180), nicht „%1“.")
            .arg(text);
    sliders::Positions positions{};
    for (int i = 0; i < 4; ++i) {
        bool whole = false;
        const int position = parts[i].trimmed().toInt(&whole);
        const sliders::SliderRange& range = sliders::Ranges[static_cast<std::size_t>(i)];
        // Tested before the range, because a failed toInt returns 0, which could lie within the
        // slider's limits. Parts such as "1.5" or a number too large for int end here.
        if (!whole) return QStringLiteral("--positions: „%1“ ist keine ganze Zahl.").arg(parts[i].trimmed());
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

void defineOptions(QCommandLineParser& parser) {
    // "-platform" is one word, as Qt's own options are; -h and -v still work.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    parser.setApplicationDescription(
        QStringLiteral("Passt eine dünne Scheibe und einen Halo aus Dunkler Materie an die gemessene\n"
                       "Rotationskurve der Galaxie NGC 3198 an.\n\n"
                       "Ohne Optionen öffnet sich das Programmfenster. Mit --sheet schreibt das Programm\n"
                       "ohne Fenster und ohne Bildschirm ein Ergebnisblatt (eine Seite A4 als PDF) und\n"
                       "endet: mit 0, wenn es geschrieben ist, mit 1, wenn nicht, mit 2 bei falschen\n"
                       "Optionen."));
    parser.addHelpOption();
    parser.addVersionOption();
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
                        "Option) oder nfw (Navarro-Frenk-White)."),
         QStringLiteral("iso|nfw")});
    // Without a value name this is a plain switch, so read needs no more than isSet.
    parser.addOption(
        {MondOption, QStringLiteral("Zeigt auf dem Ergebnisblatt den Vergleich mit MOND (ohne Halo).")});
}

// The first problem found is the one returned, as the QString alternative; later options are then
// not looked at.
std::variant<OpenWindow, SheetRequest, QString> read(const QCommandLineParser& parser) {
    if (!parser.positionalArguments().isEmpty())
        return QStringLiteral("Unerwartetes Argument „%1“.").arg(parser.positionalArguments().constFirst());
    if (!parser.isSet(SheetOption)) {
        if (parser.isSet(PositionsOption) || parser.isSet(LawOption) || parser.isSet(MondOption))
            return QStringLiteral("--positions, --law und --mond gelten nur zusammen mit --sheet.");
        return OpenWindow{};
    }
    SheetRequest request;
    request.path = parser.value(SheetOption);
    // Catches "--sheet=" and names made of blanks. Trimming serves the test alone; the path is
    // kept as typed.
    if (request.path.trimmed().isEmpty()) return QStringLiteral("--sheet braucht den Namen der PDF-Datei.");
    if (parser.isSet(PositionsOption)) {
        auto positions = readPositions(parser.value(PositionsOption));
        if (auto* message = std::get_if<QString>(&positions)) return *message;
        request.positions = std::get<sliders::Positions>(positions);
    }
    if (parser.isSet(LawOption)) {
        // " NFW " is accepted as nfw, while the error message quotes the value as it was typed.
        const QString law = parser.value(LawOption).trimmed().toLower();
        if (law == QLatin1String("iso"))
            request.law = HaloLaw::Isothermal;
        else if (law == QLatin1String("nfw"))
            request.law = HaloLaw::Nfw;
        else
            return QStringLiteral("--law: „%1“ ist keine Dichtefunktion; möglich sind iso und nfw.")
                .arg(parser.value(LawOption));
    }
    request.mond = parser.isSet(MondOption);
    return request;
}

// Skips the program's own name and accepts the option alone or with "=", so "--sheets" does not
// count. The spellings are written out here, so renaming SheetOption means changing them too.
bool mentionsSheet(const QStringList& arguments) {
    for (const QString& argument : arguments.mid(1))
        if (argument == QLatin1String("--sheet") || argument.startsWith(QLatin1String("--sheet=")) ||
            argument == QLatin1String("-sheet") || argument.startsWith(QLatin1String("-sheet=")))
            return true;
    return false;
}

void reportBadOptions(const QString& message) {
    printError(message);
    std::fprintf(
        stderr, "%s\n",
        qPrintable(
            QStringLiteral("Mehr dazu: %1 --help").arg(QCoreApplication::applicationName().toLower())));
}

// The form is a widget, so a QApplication must exist even though no window opens.
int writeSheet(const SheetRequest& request) {
    TForm1 form; // never shown
    QStringList failures;
    // Set before the first update, so that reported errors are collected for stderr.
    form.setErrorPresenter([&failures](const QString&, const QString& text) { failures << text; });
    form.resultExport().setName(QString());
    try {
        if (request.mond) form.CheckBox2->setChecked(true); // an update at the start positions
        // Faults arrive in two ways: an exception thrown here goes to the catch below, one passed
        // to the presenter lands in failures and is tested afterwards. Either way nothing is
        // saved.
        form.setWithOneUpdate(request.positions, request.law);
    } catch (const std::exception& fault) {
        printError(
            QStringLiteral("Das Ergebnisblatt wurde nicht geschrieben: Mit diesen Reglerstellungen lässt "
                           "sich das Modell nicht berechnen (%1)")
                .arg(messageWithPeriod(QString::fromUtf8(fault.what()))));
        return Failure;
    }
    if (!failures.isEmpty()) {
        // A fault of the update at the start positions, which the MOND switch runs.
        printError(failures.join(QLatin1Char('\n')));
        return Failure;
    }
    // failures is still empty at this point, so the lines printed after a failed save all come
    // from saving.
    if (!form.resultExport().saveTo(request.path)) {
        printError(failures.join(QLatin1Char('\n')));
        return Failure;
    }
    return Success;
}

} // namespace wb::commandline
