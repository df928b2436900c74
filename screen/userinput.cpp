// SPDX-License-Identifier: GPL-2.0-or-later
#include "screen/userinput.h"

#include <QAction>
#include <QApplication>
#include <QWidget>

namespace wb {

// With no modal window open, or with a null control, the answer is false. A control inside the
// modal box stays usable, because its window() is that box.
bool blockedByModalWindow(const QWidget* control) {
    const QWidget* modal = QApplication::activeModalWidget();
    return modal && control && modal != control->window();
}

UserInput userInputOf(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return UserInput::Pointer;
    // Moves without a press act on nothing; only a box over the window takes them too.
    case QEvent::MouseMove:
    case QEvent::TabletMove:
        return UserInput::Motion;
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
        return UserInput::Key;
    case QEvent::Shortcut:
        return UserInput::Shortcut;
    // Paint, timer, focus and other events are no input; both event filters let None pass.
    default:
        break;
    }
    return UserInput::None;
}

// The filter sits on the application, so it sees an event before the receiving widget does.
InputBlocker::InputBlocker(QWidget* window) : window_(window) {
    qApp->installEventFilter(this);
}

InputBlocker::~InputBlocker() {
    qApp->removeEventFilter(this);
}

bool InputBlocker::eventFilter(QObject* watched, QEvent* event) {
    if (userInputOf(event->type()) == UserInput::None) return false;
    // A shortcut goes to its QShortcut or QAction, not to a widget.
    if (event->type() == QEvent::Shortcut) {
        // A QShortcut is matched by its parent, a QAction by the objects it is associated with.
        // One owner in the window is enough to drop the shortcut.
        QObjectList owners{watched->parent()};
        if (const auto* action = qobject_cast<QAction*>(watched)) owners = action->associatedObjects();
        for (const QObject* owner : owners)
            if (owner && owner->isWidgetType() && static_cast<const QWidget*>(owner)->window() == window_)
                return true;
        return false;
    }
    // A dialog is its own window(), so a box opened over the blocked window still gets its input.
    return watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == window_;
}

} // namespace wb
