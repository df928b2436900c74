// SPDX-License-Identifier: GPL-2.0-or-later
#include "app/appidentity.h"

#include "pictures/resources.h"
#include "screen/formzoom.h"
#include "window/accessibility.h"
#include "window/controltable.h"

#include <QApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>

// From CMakeLists.txt.
#ifndef WIRBELBAHN_VERSION
#error "WIRBELBAHN_VERSION is set by the build"
#endif

namespace wb {

void describeApplication() {
    // No explicit display name: Qt would append it to every window title on
    // X11 and Wayland. The display name falls back to this name.
    QCoreApplication::setApplicationName(QStringLiteral("Wirbelbahn"));
    QCoreApplication::setApplicationVersion(QStringLiteral(WIRBELBAHN_VERSION));
    QGuiApplication::setDesktopFileName(QString::fromLatin1(ApplicationId));
}

bool installGermanTranslations() {
    auto* const application = QCoreApplication::instance();
    if (!application) return false;
    // One translator per application object, which owns it: the console one
    // of --help and the GUI one come one after the other.
    const QString name = QStringLiteral("wbGermanTranslator");
    if (application->findChild<QTranslator*>(name, Qt::FindDirectChildrenOnly)) return true;
    auto* translator = new QTranslator(application);
    if (!translator->load(QLocale(QLocale::German, QLocale::Germany), QStringLiteral("qtbase"),
                          QStringLiteral("_"), QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
        delete translator;
        return false;
    }
    translator->setObjectName(name);
    QCoreApplication::installTranslator(translator);
    return true;
}

void prepareApplication() {
    loadPictureResources();
    QApplication::setStyle(createZoomingStyle());
    QApplication::setFont(pixelFont(11, false));
    accessibility::installInterfaces();
    installGermanTranslations();
}

} // namespace wb
