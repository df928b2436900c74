// SPDX-License-Identifier: GPL-2.0-or-later
#include "screen/infopage.h"

#include "screen/formzoom.h"
#include "screen/userinput.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

namespace wb {
namespace {

// The widgets a shortcut works in: a QShortcut's parent, a QAction's widgets.
QList<QWidget*> shortcutOwners(QObject* shortcut) {
    QList<QWidget*> owners;
    if (auto* action = qobject_cast<QAction*>(shortcut)) {
        for (QObject* object : action->associatedObjects())
            if (auto* widget = qobject_cast<QWidget*>(object)) owners << widget;
    } else if (auto* widget = qobject_cast<QWidget*>(shortcut->parent())) {
        owners << widget;
    }
    return owners;
}

bool isBacktab(const QKeyEvent* key) {
    return key->key() == Qt::Key_Backtab ||
           (key->key() == Qt::Key_Tab && (key->modifiers() & Qt::ShiftModifier));
}

} // namespace

InfoPageGuard::InfoPageGuard(QWidget* page, QAbstractButton* back) : page_(page), back_(back) {
    page_->installEventFilter(this);
    if (!page_->isHidden()) engage();
}

bool InfoPageGuard::onPage(const QWidget* widget) const {
    return widget == page_ || page_->isAncestorOf(widget);
}

void InfoPageGuard::engage() {
    if (engaged_) return;
    engaged_ = true;
    QWidget* focus = QApplication::focusWidget();
    focusBefore_ = focus && focus->window() == page_->window() && !onPage(focus) ? focus : nullptr;
    qApp->installEventFilter(this);
    if (!onPage(QApplication::focusWidget())) moveFocus(true);
}

void InfoPageGuard::release() {
    if (!engaged_) return;
    engaged_ = false;
    qApp->removeEventFilter(this);
    if (focusBefore_ && focusBefore_->isVisible() && focusBefore_->isEnabled())
        focusBefore_->setFocus(Qt::OtherFocusReason);
    focusBefore_ = nullptr;
}

void InfoPageGuard::moveFocus(bool forward) {
    // The page's tab stops in the window's keyboard order, round and round.
    QList<QWidget*> stops;
    QWidget* window = page_->window();
    for (QWidget* w = window->nextInFocusChain(); w != window; w = w->nextInFocusChain())
        if (onPage(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(window) && w->isEnabled())
            stops << w;
    if (stops.isEmpty()) {
        page_->setFocus(Qt::OtherFocusReason);
        return;
    }
    const qsizetype at = stops.indexOf(QApplication::focusWidget());
    const qsizetype count = stops.size();
    const qsizetype next = at < 0 ? (forward ? 0 : count - 1) : (at + (forward ? 1 : count - 1)) % count;
    stops[next]->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

bool InfoPageGuard::filterInput(QObject* receiver, QEvent* event) {
    if (event->type() == QEvent::FocusIn) return keepFocus(receiver, static_cast<QFocusEvent*>(event));
    const UserInput kind = userInputOf(event->type());
    // The pointer's moves without a press go where they go.
    if (kind == UserInput::None || kind == UserInput::Motion) return false;
    QWidget* window = page_->window();
    if (kind == UserInput::Shortcut) {
        // Zooming works over the page too.
        if (receiver->property("wbOverInformationPage").toBool()) return false;
        for (QWidget* owner : shortcutOwners(receiver))
            if (owner->window() == window && !onPage(owner)) return true;
        return false;
    }
    if (!receiver->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(receiver);
    if (widget->window() != window) return false;

    if (event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if (key->key() == Qt::Key_Escape && key->modifiers() == Qt::NoModifier) {
            back_->click();
            return true;
        }
        if (key->key() == Qt::Key_Tab || isBacktab(key)) {
            moveFocus(!isBacktab(key));
            return true;
        }
    }
    if (onPage(widget)) return false;
    // The window's own scroll bars bring the rest of the page into view.
    if (isDecoration(widget)) return false;
    // The window beneath the page may still scroll, but offers nothing else.
    if (widget->isAncestorOf(page_)) return event->type() == QEvent::ContextMenu;
    return true;
}

bool InfoPageGuard::keepFocus(QObject* receiver, const QFocusEvent* event) {
    // The keyboard's own moves (Tab, arrows between buttons, mnemonics) stay
    // on the page; a program may still set the focus where it likes.
    const Qt::FocusReason reason = event->reason();
    if (reason != Qt::TabFocusReason && reason != Qt::BacktabFocusReason && reason != Qt::ShortcutFocusReason)
        return false;
    if (!receiver->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(receiver);
    if (widget->window() != page_->window() || onPage(widget)) return false;
    moveFocus(reason != Qt::BacktabFocusReason);
    return true;
}

bool InfoPageGuard::eventFilter(QObject* watched, QEvent* event) {
    if (watched == page_ && event->type() == QEvent::ShowToParent) engage();
    if (watched == page_ && event->type() == QEvent::HideToParent) release();
    return engaged_ && filterInput(watched, event);
}

} // namespace wb
