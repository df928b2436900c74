// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/appidentity.h"
#include "app/commandline.h"
#include "app/sheetcommand.h"
#include "app/teachercommand.h"
#include "pictures/appicon.h"
#include "pictures/resources.h"
#include "screen/windowstate.h"
#include "window/Unit1.h"

#include <QApplication>
#include <QSettings>
#include <QTimer>

#include <functional>
#include <optional>

namespace {

// A command that draws without a window, so that no display is needed.
int runWithoutWindow(int argc, char* argv[], const std::function<int()>& command) {
    qputenv("QT_QPA_PLATFORM", "offscreen");
    const QGuiApplication app(argc, argv);
    wb::installGermanTranslations();
    wb::loadPictureResources();
    return command();
}

// The result sheet alone.
int writeSheetWithoutWindow(int argc, char* argv[], const wb::commandline::SheetRequest& request) {
    return runWithoutWindow(argc, argv, [&] { return wb::commandline::writeSheet(request); });
}

} // namespace

int main(int argc, char* argv[]) {
    using namespace wb::commandline;
    wb::describeApplication();
    QString work;
    if (argc > 1) {
        std::optional<SheetRequest> sheet;
        std::optional<TeacherRequest> teacher;
        {
            const QCoreApplication console(argc, argv);
            wb::installGermanTranslations();
            const auto answer = judge(QCoreApplication::arguments());
            if (const int* status = std::get_if<int>(&answer)) return *status;
            if (const auto* request = std::get_if<SheetRequest>(&answer)) sheet = *request;
            if (const auto* open = std::get_if<OpenWindow>(&answer)) work = open->work;
            if (const auto* request = std::get_if<TeacherRequest>(&answer)) teacher = *request;
        }
        if (sheet) return writeSheetWithoutWindow(argc, argv, *sheet);
        if (teacher) return runWithoutWindow(argc, argv, [&] { return runTeacherCommand(*teacher); });
    }

    QApplication app(argc, argv);
    wb::prepareApplication();
    QApplication::setWindowIcon(wb::applicationIcon());
    Form1 = new wb::TForm1;
    Form1->setAttribute(Qt::WA_DeleteOnClose);
    // The window's zoom and geometry as they were left.
    QSettings settings(QCoreApplication::applicationName(), QCoreApplication::applicationName());
    wb::showMainWindow(Form1, Form1->scroller(), settings);
    wb::saveWindowStateOnClose(Form1, Form1->scroller(), settings);
    // Once the window is up: the work given, or the work of a session that
    // ended without closing.
    QTimer::singleShot(0, Form1, [work] { Form1->startWork(work); });
    return app.exec();
}
