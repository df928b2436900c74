// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

class QSettings;
class QWidget;

namespace wb {

class FormScroller;

// What the window keeps between runs: its zoom (fitted to the window or a
// chosen factor) and its geometry, in the user's settings.
//
// Shows the window as it was left. At the first start (or when the settings
// hold nothing usable) the content is fitted to the window, which opens
// maximised where the design at 100 % does not fit the screen's available
// area, and at the design's size in the middle of the screen otherwise.
void showMainWindow(QWidget* window, FormScroller& scroller, QSettings& settings);

// Keeps the window's zoom and geometry in the settings.
void saveWindowState(const QWidget* window, const FormScroller& scroller, QSettings& settings);

// Saves the window's state whenever it closes.
void saveWindowStateOnClose(QWidget* window, FormScroller& scroller, QSettings& settings);

} // namespace wb
