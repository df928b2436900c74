// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/errorreport.h"

#include <QAction>
#include <QApplication>
#include <QEvent>
#include <QFileInfo>
#include <QWidget>

namespace wb {

// Helpers for message boxes and for holding back input while one is open. Two functions shape the
// text and title, one tells whether another window's modal box covers a control. The blocker works
// by lifetime: its constructor hooks the application's event stream, its filter swallows input
// bound for one window, and its destructor unhooks it.
QString messageWithPeriod(const QString& text) {
    if (!text.isEmpty() && text.back() > QLatin1Char('.')) return text + QLatin1Char('.');
    return text;
}

QString applicationTitle(const QString& programPath) {
    // "/opt/wirbelBAHN.v2.exe" gives "Wirbelbahn"; a name starting with a period gives an empty
    // title.
    QString name = QFileInfo(programPath).fileName();
    name.truncate(name.indexOf(QLatin1Char('.')) < 0 ? name.size() : name.indexOf(QLatin1Char('.')));
    if (name.isEmpty()) return name;
    return name.left(1).toUpper() + name.mid(1).toLower();
}

bool blockedByModalWindow(const QWidget* control) {
    const QWidget* modal = QApplication::activeModalWidget();
    // Controls inside the modal window itself are not blocked, nor is a null control.
    return modal && control && modal != control->window();
}

namespace {

bool isUserInput(QEvent::Type type) {
    switch (type) {
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::ContextMenu:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::ShortcutOverride:
    case QEvent::Shortcut:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
    case QEvent::DragEnter:
    case QEvent::DragMove:
    case QEvent::Drop:
        return true;
    // Painting, timers and the rest pass, so the window still redraws while blocked.
    default:
        return false;
    }
}

} // namespace

InputBlocker::InputBlocker(QWidget* window) : window_(window) {
    qApp->installEventFilter(this);
}

InputBlocker::~InputBlocker() {
    qApp->removeEventFilter(this);
}

bool InputBlocker::eventFilter(QObject* watched, QEvent* event) {
    if (!isUserInput(event->type())) return false;
    // A shortcut goes to its QShortcut or QAction, not to a widget.
    if (event->type() == QEvent::Shortcut) {
        QObjectList owners{watched->parent()};
        // An action counts for the widgets it was added to, not its parent; one of them in the
        // window is enough.
        if (const auto* action = qobject_cast<QAction*>(watched)) owners = action->associatedObjects();
        for (const QObject* owner : owners)
            if (owner && owner->isWidgetType() && static_cast<const QWidget*>(owner)->window() == window_)
                return true;
        return false;
    }
    // A dialog is its own window(), so a box parented to the blocked window still gets its input.
    return watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == window_;
}

} // namespace wb
