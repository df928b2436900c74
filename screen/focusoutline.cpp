// SPDX-License-Identifier: GPL-2.0-or-later
#include "screen/focusoutline.h"

#include "screen/drawingscale.h"
#include "screen/formzoom.h"

#include <QApplication>
#include <QPainter>
#include <QWidget>

#include <algorithm>

namespace wb {
namespace {

// An application-wide event filter watches one window's key presses, mouse presses and focus
// changes, and follow() turns them into the ring's position or hides it. keyboard_ holds which
// kind of input came last. follow() looks up the focus widget afresh on each call, so the events
// need not arrive in a particular order.
class Ring : public QWidget {
public:
    explicit Ring(QWidget* parent) : QWidget(parent) {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
        // FormScroller skips decorations; unmarked, the ring would count towards the design size.
        markAsDecoration(this);
    }
    int width_ = FocusOutline::Width;

protected:
    void paintEvent(QPaintEvent*) override {
        // Only the ring: what lies inside it shows through.
        QPainter painter(this);
        const QColor color = QColor::fromRgb(FocusOutline::Color);
        const int w = width_;
        painter.fillRect(0, 0, width(), w, color);
        painter.fillRect(0, height() - w, width(), w, color);
        painter.fillRect(0, w, w, height() - 2 * w, color);
        painter.fillRect(width() - w, w, w, height() - 2 * w, color);
    }
};

bool takesTabFocus(const QWidget* widget) {
    return widget && (widget->focusPolicy() & Qt::TabFocus);
}

} // namespace

FocusOutline::FocusOutline(QWidget* window) : window_(window) {
    qApp->installEventFilter(this);
}

QWidget* FocusOutline::target() const {
    return ring_ && ring_->isVisible() ? target_.data() : nullptr;
}

bool FocusOutline::inWindow(const QObject* object) const {
    return object->isWidgetType() && static_cast<const QWidget*>(object)->window() == window_;
}

void FocusOutline::follow() {
    QWidget* focus = QApplication::focusWidget();
    const bool show = keyboard_ && takesTabFocus(focus) && focus->window() == window_ &&
                      focus->parentWidget() && focus->isVisible();
    if (!show) {
        if (ring_) ring_->hide();
        target_ = nullptr;
        return;
    }
    target_ = focus;
    // The ring is a child of the control's parent and is deleted with it; the QPointer then turns
    // null and a new ring is made here.
    if (!ring_)
        ring_ = new Ring(focus->parentWidget());
    else if (ring_->parentWidget() != focus->parentWidget())
        ring_->setParent(focus->parentWidget());
    // As wide as the window's content is zoomed.
    const int w = std::max(1, qRound(FocusOutline::Width * zoomOf(window_)));
    static_cast<Ring*>(ring_.data())->width_ = w;
    // Both geometries are in the shared parent's coordinates. At zoom 1.5 w is 3, so a 100 x 30
    // control at (10, 20) gets a 106 x 36 ring at (7, 17).
    ring_->setGeometry(focus->geometry().adjusted(-w, -w, w, w));
    ring_->raise();
    // Needed after a change of parent too, since setParent() hides the widget.
    ring_->show();
}

bool FocusOutline::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::KeyPress:
        if (inWindow(watched) && !keyboard_) {
            keyboard_ = true;
            follow();
        }
        break;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonDblClick:
        if (inWindow(watched) && keyboard_) {
            keyboard_ = false;
            follow();
        }
        break;
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        if (inWindow(watched)) follow();
        break;
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        // The ring's own move and show events also pass through here; as it is not target_, they
        // don't call follow() again.
        if (watched == target_) follow();
        break;
    default:
        break;
    }
    return false;
}

} // namespace wb
