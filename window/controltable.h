// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QFont>

class QWidget;

// The window's controls as one table: name, kind, parent, geometry, text,
// font, colours and flags of every control, in creation order.
namespace wb {

// The program's sans-serif face at a pixel height.
QFont pixelFont(int pixels, bool bold);

// Creates every control under `form`, each named as its row (also the Qt
// object name).
void createControls(QWidget* form);

// The keyboard order of the controls that take the focus.
void setKeyboardOrder(QWidget* form);

} // namespace wb
