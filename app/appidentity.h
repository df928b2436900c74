// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "pictures/appicon.h"


namespace wb {


// Name, version and desktop file of the application; may run before the
// QApplication exists.
void describeApplication();

// Installs Qt's own German texts (the qtbase catalogue of the system's Qt
// translations) for dialogs, menus, message box buttons, shortcut names and
// the command line's help: the program speaks German whatever the user's
// language. Once per application; false where the catalogue is missing,
// and Qt's texts then stay English.
bool installGermanTranslations();

// Loads the pictures' fonts and resources and sets the style and the
// screen-reader interfaces that every window of the program uses, and Qt's
// German texts.
void prepareApplication();

} // namespace wb
