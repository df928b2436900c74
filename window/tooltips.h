// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

class QWidget;

namespace wb {

// Gives the window's controls their short German tooltips: what a control
// does, and its range and unit where it has one. A label beside a control
// explains the same as the control. Controls the window does not have are
// left out.
void setToolTips(QWidget* form);

} // namespace wb
