// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QObject>
#include <QString>

class QWidget;

namespace wb {

// A message ends with a period unless its last character sorts at or before
// "." (so "...)" and "..." stay as they are).
QString messageWithPeriod(const QString& text);

// The title of the message boxes: the program file's name without directory
// and without everything from its first "." on, capitalised ("Wirbelbahn").
QString applicationTitle(const QString& programPath);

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
