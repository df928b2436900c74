// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/Unit1.h"
#include "ui/appidentity.h"
#include "ui/commandline.h"
#include "ui/formscroller.h"

#include <QApplication>
#include <QCommandLineParser>

#include <optional>

namespace {

using namespace wb::commandline;

// --help, --version and the sheet's options are read before the GUI
// application, which would need a display, exists. Returns the exit status
// where the program ends here, a sheet to write, or nothing: then the window
// opens, and whatever Qt's own GUI options (-platform, ...) leave is judged
// once the GUI application has taken them.
std::variant<int, SheetRequest, OpenWindow> readWithoutDisplay(int argc, char* argv[]) {
    const QCoreApplication console(argc, argv);
    wb::installGermanTranslations();
    QCommandLineParser parser;
    defineOptions(parser);
    if (!parser.parse(QCoreApplication::arguments())) {
        // With --sheet only the sheet's options count: no window, no Qt options.
        if (mentionsSheet(QCoreApplication::arguments())) {
            reportBadOptions(parser.errorText());
            return BadOptions;
        }
        return OpenWindow{};
    }
    if (parser.isSet(QStringLiteral("help"))) parser.showHelp();
    if (parser.isSet(QStringLiteral("version"))) parser.showVersion();
    auto request = read(parser);
    if (auto* message = std::get_if<QString>(&request)) {
        reportBadOptions(*message);
        return BadOptions;
    }
    if (auto* sheet = std::get_if<SheetRequest>(&request)) return *sheet;
    return OpenWindow{};
}

} // namespace

int main(int argc, char* argv[]) {
    wb::describeApplication();
    std::optional<SheetRequest> sheet;
    if (argc > 1) {
        const auto answer = readWithoutDisplay(argc, argv);
        if (const int* status = std::get_if<int>(&answer)) return *status;
        if (const auto* request = std::get_if<SheetRequest>(&answer)) sheet = *request;
    }
    // The sheet is drawn without a window: no display is needed.
    if (sheet) qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    wb::installGermanTranslations();
    if (argc > 1 && !sheet) {
        QCommandLineParser parser;
        defineOptions(parser);
        if (!parser.parse(QApplication::arguments())) {
            reportBadOptions(parser.errorText());
            return BadOptions;
        }
        if (parser.isSet(QStringLiteral("help"))) parser.showHelp();
        if (parser.isSet(QStringLiteral("version"))) parser.showVersion();
        if (const auto request = read(parser); const auto* message = std::get_if<QString>(&request)) {
            reportBadOptions(*message);
            return BadOptions;
        }
    }
    wb::prepareApplication();
    if (sheet) return writeSheet(*sheet);

    QApplication::setWindowIcon(wb::applicationIcon());
    Form1 = new wb::TForm1;
    Form1->setAttribute(Qt::WA_DeleteOnClose);
    wb::placeOnScreen(Form1); // where it goes when no longer maximized
    Form1->showMaximized();
    return app.exec();
}
