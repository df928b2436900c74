// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QIcon>
#include <QImage>
#include <QList>

namespace wb {

// The reverse-DNS id under which the desktop entry, the icon and the AppStream
// data are installed.
inline constexpr const char* ApplicationId = "io.github.wirbelbahn.Wirbelbahn";

// Name, version and desktop file of the application; may run before the
// QApplication exists.
void describeApplication();

// Installs Qt's own German texts (the qtbase catalogue of the system's Qt
// translations) for dialogs, menus, message box buttons, shortcut names and
// the command line's help: the program speaks German whatever the user's
// language. Once per application; false where the catalogue is missing,
// and Qt's texts then stay English.
bool installGermanTranslations();

// The sizes at which the icon is drawn and installed (hicolor theme).
QList<int> applicationIconSizes();

// The galaxy photograph in a rounded square with its measured rotation curve
// over it, drawn for `pixels` × `pixels`. Needs the resources
// (prepareApplication).
QImage applicationIconImage(int pixels);

QIcon applicationIcon();

} // namespace wb
