// SPDX-License-Identifier: GPL-2.0-or-later
#include "pictures/resources.h"

#include <QFontDatabase>
#include <QString>

// The resources live in a static library, whose unreferenced objects the
// linker drops; this reference keeps them (fonts and pictures) in every
// program that loads them. The macro must stand outside any namespace.
static void registerResources() {
    Q_INIT_RESOURCE(assets);
}

namespace wb {

void loadPictureResources() {
    registerResources();
    for (const char* file : {":/fonts/LiberationSans-Regular.ttf", ":/fonts/LiberationSans-Bold.ttf",
                             ":/fonts/LiberationSerif-Regular.ttf", ":/fonts/LiberationSerif-Bold.ttf",
                             ":/fonts/LiberationSerif-Italic.ttf"})
        QFontDatabase::addApplicationFont(QString::fromLatin1(file));
}

} // namespace wb
