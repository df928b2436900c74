// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/Unit1.h"
#include "ui/appidentity.h"
#include "ui/formscroller.h"
#include "ui/windowstate.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>

#include <cstdio>

namespace {

// Exit status of a wrong command line, as other command-line programs use it.
constexpr int UsageError = 2;

// Qt's own options of a GUI application, which the application takes before
// the program sees its arguments: known here, and hidden from --help, so that
// the command line is judged whole before anything needs a display.
struct QtOption {
    const char* name;
    bool takesValue;
};
const QtOption QtOptions[] = {
    {"platform", true},        {"platformpluginpath", true},
    {"platformtheme", true},   {"plugin", true},
    {"qwindowgeometry", true}, {"qwindowicon", true},
    {"qwindowtitle", true},    {"geometry", true},
    {"title", true},           {"icon", true},
    {"display", true},         {"name", true},
    {"visual", true},          {"session", true},
    {"style", true},           {"stylesheet", true},
    {"qmljsdebugger", true},   {"reverse", false},
    {"widgetcount", false},    {"testability", false},
    {"sync", false},           {"nograb", false},
    {"dograb", false},
};

void defineOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        QStringLiteral("Fits a thin disk and a dark-matter halo to the measured rotation curve of the\n"
                       "galaxy NGC 3198 (German user interface)."));
    parser.addHelpOption();
    parser.addVersionOption();
    // Qt writes its options with one dash: "-platform offscreen", "-style=fusion".
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    for (const QtOption& qt : QtOptions) {
        QCommandLineOption option(QString::fromLatin1(qt.name));
        if (qt.takesValue) option.setValueName(QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

// The argument as the user typed it that names an unknown option.
QString typedOption(const QStringList& arguments, const QString& name) {
    for (const QString& argument : arguments.mid(1)) {
        const QString bare = argument.section(QLatin1Char('='), 0, 0);
        if (bare == QLatin1String("--") + name || bare == QLatin1Char('-') + name) return bare;
    }
    return QLatin1String("--") + name;
}

int usageError(const QString& program, const QString& problem) {
    const QByteArray text = QStringLiteral("%1: %2\nAufruf: %1 [--help] [--version]\n"
                                           "„%1 --help“ nennt die Optionen.\n")
                                .arg(program, problem)
                                .toLocal8Bit();
    std::fputs(text.constData(), stderr);
    return UsageError;
}

// Judges the command line before the GUI application, which would need a
// display, exists: --help and --version answer here, and a wrong command line
// ends the program with a German message. Returns the exit status, or -1 to
// go on.
int judgeCommandLine(int argc, char* argv[]) {
    const QCoreApplication console(argc, argv);
    const QStringList arguments = QCoreApplication::arguments();
    const QString program = QFileInfo(arguments.value(0)).fileName();
    QCommandLineParser parser;
    defineOptions(parser);
    if (!parser.parse(arguments)) {
        if (!parser.unknownOptionNames().isEmpty())
            return usageError(program,
                              QStringLiteral("unbekannte Option „%1“")
                                  .arg(typedOption(arguments, parser.unknownOptionNames().constFirst())));
        const QRegularExpressionMatch missing =
            QRegularExpression(QStringLiteral("'(.+)'")).match(parser.errorText());
        return usageError(program, missing.hasMatch()
                                       ? QStringLiteral("nach „%1“ fehlt ein Wert").arg(missing.captured(1))
                                       : QStringLiteral("ungültige Befehlszeile"));
    }
    if (parser.isSet(QStringLiteral("help")) || parser.isSet(QStringLiteral("help-all"))) parser.showHelp();
    if (parser.isSet(QStringLiteral("version"))) parser.showVersion();
    if (!parser.positionalArguments().isEmpty())
        return usageError(
            program,
            QStringLiteral("unerwartetes Argument „%1“").arg(parser.positionalArguments().constFirst()));
    return -1;
}

} // namespace

int main(int argc, char* argv[]) {
    wb::describeApplication();
    if (argc > 1)
        if (const int status = judgeCommandLine(argc, argv); status >= 0) return status;

    QApplication app(argc, argv);
    wb::prepareApplication();
    QApplication::setWindowIcon(wb::applicationIcon());
    Form1 = new wb::TForm1;
    Form1->setAttribute(Qt::WA_DeleteOnClose);
    // The window's zoom and geometry as they were left.
    QSettings settings(QCoreApplication::applicationName(), QCoreApplication::applicationName());
    wb::showMainWindow(Form1, Form1->scroller(), settings);
    wb::saveWindowStateOnClose(Form1, Form1->scroller(), settings);
    return app.exec();
}
