// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/Unit1.h"
#include "ui/appidentity.h"
#include "ui/commandline.h"
#include "ui/formscroller.h"
#include "ui/windowstate.h"

#include <QApplication>
#include <QSettings>
#include <QTimer>

#include <optional>

int main(int argc, char* argv[]) {
    using namespace wb::commandline;
    wb::describeApplication();
    std::optional<SheetRequest> sheet;
    QString work;
    if (argc > 1) {
        const QCoreApplication console(argc, argv);
        wb::installGermanTranslations();
        const auto answer = judge(QCoreApplication::arguments());
        if (const int* status = std::get_if<int>(&answer)) return *status;
        if (const auto* request = std::get_if<SheetRequest>(&answer)) sheet = *request;
        if (const auto* open = std::get_if<OpenWindow>(&answer)) work = open->work;
    }
    // The sheet is drawn without a window: no display is needed.
    if (sheet) qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    wb::installGermanTranslations();
    wb::prepareApplication();
    if (sheet) return writeSheet(*sheet);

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
