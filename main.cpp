// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/Unit1.h"
#include "ui/formscroller.h"

#include <QApplication>

int main(int argc, char* argv[]) {
    QApplication app(argc, argv);
    wb::prepareApplication();
    Form1 = new wb::TForm1;
    Form1->setAttribute(Qt::WA_DeleteOnClose);
    wb::placeOnScreen(Form1); // where it goes when no longer maximized
    Form1->showMaximized();
    return app.exec();
}
