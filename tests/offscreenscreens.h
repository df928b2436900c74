// SPDX-License-Identifier: GPL-2.0-or-later
// For tests that need screens of given sizes and device pixel ratios: the
// offscreen platform reads them from a file.
#pragma once

#include <QApplication>
#include <QByteArray>
#include <QGuiApplication>
#include <QScreen>
#include <QString>
#include <QTemporaryFile>
#include <QTest>

namespace wb::testing {

// Runs the test class on the offscreen platform with `screens`, its list in
// JSON (name, x, y, width and height in logical pixels, logicalDpi, dpr); the
// first is the primary screen, where windows open.
template <class Test>
int execOnScreens(const QByteArray& screens, int argc, char* argv[]) {
    QTemporaryFile file;
    if (!file.open() || file.write(screens) != screens.size() || !file.flush()) return 1;
    qputenv("QT_QPA_PLATFORM", "offscreen:configfile=" + file.fileName().toLocal8Bit());
    QApplication app(argc, argv);
    Test test;
    return QTest::qExec(&test, argc, argv);
}

inline QScreen* screenNamed(const QString& name) {
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->name() == name) return screen;
    return nullptr;
}

} // namespace wb::testing
