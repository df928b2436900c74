// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/Unit1.h"
#include "ui/appidentity.h"
#include "ui/formscroller.h"

#include <QApplication>
#include <QCommandLineParser>
#include <QTimer>

#include <cstdio>

namespace {

// The program takes no options beyond these two and Qt's own (-platform, ...),
// and a saved work to open.
void defineOptions(QCommandLineParser& parser) {
    parser.setApplicationDescription(
        QStringLiteral("Fits a thin disk and a dark-matter halo to the measured rotation curve of the\n"
                       "galaxy NGC 3198 (German user interface)."));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addPositionalArgument(QStringLiteral("work"),
                                 QStringLiteral("A saved work (.wirbelbahn) to open."),
                                 QStringLiteral("[work]"));
}

// --help and --version answer without a display: they are read before the
// GUI application, which would need one, exists.
void answerHelpOrVersion(int argc, char* argv[]) {
    const QCoreApplication console(argc, argv);
    QCommandLineParser parser;
    defineOptions(parser);
    if (!parser.parse(QCoreApplication::arguments())) return; // Qt's GUI options; judged later
    if (parser.isSet(QStringLiteral("help"))) parser.showHelp();
    if (parser.isSet(QStringLiteral("version"))) parser.showVersion();
}

} // namespace

int main(int argc, char* argv[]) {
    wb::describeApplication();
    if (argc > 1) answerHelpOrVersion(argc, argv);

    QApplication app(argc, argv);
    QString work;
    if (argc > 1) {
        QCommandLineParser parser;
        defineOptions(parser);
        parser.process(app); // an unknown option ends the program with a message
        if (parser.positionalArguments().size() > 1) {
            std::fprintf(stderr, "%s: unexpected argument '%s'\n",
                         qPrintable(QCoreApplication::applicationName()),
                         qPrintable(parser.positionalArguments().at(1)));
            return 1;
        }
        work = parser.positionalArguments().value(0);
    }
    wb::prepareApplication();
    QApplication::setWindowIcon(wb::applicationIcon());
    Form1 = new wb::TForm1;
    Form1->setAttribute(Qt::WA_DeleteOnClose);
    wb::placeOnScreen(Form1); // where it goes when no longer maximized
    Form1->showMaximized();
    // Once the window is up: the work given, or the work of a session that
    // ended without closing.
    QTimer::singleShot(0, Form1, [work] { Form1->startWork(work); });
    return app.exec();
}
