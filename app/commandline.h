// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "app/teacheroptions.h"
#include "physics/halolaw.h"
#include "physics/sliders.h"

#include <QString>

#include <variant>

class QCommandLineParser;

// The program's command line: --help, --version, and the result sheet
// written without a window, for teachers who prepare sheets:
//   wirbelbahn --sheet FILE.pdf [--positions P1,P2,P3,P4] [--law iso|nfw|burkert] [--mond] [--gas]
//   wirbelbahn --sheet FILE.pdf --work WORK.wirbelbahn
// and a saved work to open: wirbelbahn [WORK.wirbelbahn]
namespace wb::commandline {

// Exit statuses.
inline constexpr int Success = 0;
inline constexpr int Failure = 1;    // the sheet could not be made or written, the work not read
inline constexpr int BadOptions = 2; // the command line is wrong

// A sheet to write.
struct SheetRequest {
    QString path;
    sliders::Positions positions = sliders::DesignPositions;
    HaloLaw law = HaloLaw::Isothermal;
    bool mond = false;
    bool gas = false; // "Gas (HI) einbeziehen"
    QString work;     // a saved work whose sheet it is; the model then is the work's
};

// Open the window, with a saved work where one is given.
struct OpenWindow {
    QString work;
};

// Options, descriptions and the help text, in German. Qt's own options are
// known either way; --help-all lists them.
enum class QtOptionsInHelp { Hidden, Listed };
void defineOptions(QCommandLineParser& parser, QtOptionsInHelp qtOptions = QtOptionsInHelp::Hidden);

// What the parsed options ask for, or a German message where they are wrong.
std::variant<OpenWindow, SheetRequest, TeacherRequest, QString> read(const QCommandLineParser& parser);

// Prints a message to standard error after the program's name.
void printError(const QString& message);

// Prints a message about a wrong command line to standard error, with the
// usage and a pointer to --help.
void reportBadOptions(const QString& message);

// Judges the whole command line (Qt's own GUI options included) before the
// GUI application, which would need a display, exists: --help, --help-all and
// --version answer here; a wrong command line is reported and gives its exit status.
std::variant<int, SheetRequest, OpenWindow, TeacherRequest> judge(const QStringList& arguments);

} // namespace wb::commandline
