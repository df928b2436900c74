// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QEvent>
#include <QObject>

class QWidget;

namespace wb {

// The user's input as the program tells it apart: a press, click, wheel turn
// or drop of the pointer; a move of it; a key; a shortcut.
enum class UserInput { None, Pointer, Motion, Key, Shortcut };
UserInput userInputOf(QEvent::Type type);

// Whether a modal box or dialog of another window is open over the control's
// window: nothing there may act until it closes.
bool blockedByModalWindow(const QWidget* control);

// While it lives, the user's input to a window (mouse, keys, wheel, touch,
// shortcuts) is dropped, whatever way it takes: a message box over the
// window keeps it from acting while the box's event loop runs.
class InputBlocker : public QObject {
    Q_OBJECT
public:
    explicit InputBlocker(QWidget* window);
    ~InputBlocker() override;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* window_;
};

} // namespace wb
