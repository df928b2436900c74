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
    // Qt fills letters larger than 64 device pixels from their outlines at
    // every paint; the presentation view's readout is 75 to 300 pixels tall
    // and repainted at every step of a drag. Cached they are copied. Read
    // when the first text is drawn; a value set by the user is kept.
    if (!qEnvironmentVariableIsSet("QT_MAX_CACHED_GLYPH_SIZE")) qputenv("QT_MAX_CACHED_GLYPH_SIZE", "320");
    loadPictureResources();
    QApplication::setStyle(createZoomingStyle());
    QApplication::setFont(pixelFont(11, false));
    accessibility::installInterfaces();
    installGermanTranslations();
}

} // namespace wb
