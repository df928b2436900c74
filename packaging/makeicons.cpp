// SPDX-License-Identifier: GPL-2.0-or-later
// Build tool: writes the application icon for the hicolor theme,
// DIR/<n>x<n>/apps/<id>.png for every installed size. Usage: makeicons DIR
#include "pictures/appicon.h"
#include "pictures/resources.h"

#include <QGuiApplication>
#include <QDir>

#include <cstdio>

int main(int argc, char* argv[]) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s DIR\n", argv[0]);
        return 2;
    }
    wb::loadPictureResources();
    for (int pixels : wb::applicationIconSizes()) {
        const QString directory =
            QStringLiteral("%1/%2x%2/apps").arg(QString::fromLocal8Bit(argv[1])).arg(pixels);
        const QString file =
            QStringLiteral("%1/%2.png").arg(directory, QString::fromLatin1(wb::ApplicationId));
        if (!QDir().mkpath(directory) || !wb::applicationIconImage(pixels).save(file, "PNG")) {
            std::fprintf(stderr, "makeicons: cannot write %s\n", qPrintable(file));
            return 1;
        }
    }
    return 0;
}
