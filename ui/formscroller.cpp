// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/formscroller.h"

#include <QApplication>
#include <QFocusEvent>
#include <QScreen>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace wb {
namespace {

const char* const DecorationProperty = "wbDecoration";

// Lays a bar over the controls, or puts it back beneath them, so that at the
// design size the window's children keep their order.
void showBar(QWidget* bar, bool shown) {
    bar->setVisible(shown);
    if (shown)
        bar->raise();
    else
        bar->lower();
}

// Where the scroll position must go so that the span [first, last] lies in a
// view of the given length: the least move, the start first if it cannot all.
int revealingShift(int first, int last, int length) {
    int shift = 0;
    if (last >= length) shift = last + 1 - length;
    if (first - shift < 0) shift = first;
    return shift;
}

} // namespace

FormScroller::FormScroller(QWidget* form)
    : form_(form), horizontal_(new QScrollBar(Qt::Horizontal, form)),
      vertical_(new QScrollBar(Qt::Vertical, form)) {
    for (QScrollBar* bar : {horizontal_, vertical_}) {
        markAsDecoration(bar);
        bar->setFocusPolicy(Qt::NoFocus); // the keyboard moves the focus, which scrolls
        bar->setSingleStep(20);
        showBar(bar, false);
        connect(bar, &QScrollBar::valueChanged, this,
                [this] { scrollTo(QPoint(horizontal_->value(), vertical_->value())); });
    }
    horizontal_->setObjectName(QStringLiteral("FormScrollerHorizontal"));
    vertical_->setObjectName(QStringLiteral("FormScrollerVertical"));
    form_->installEventFilter(this);
    qApp->installEventFilter(this); // focus changes anywhere in the window
    relayout();
}

bool FormScroller::isDecoration(const QWidget* child) {
    return child->property(DecorationProperty).toBool();
}

void FormScroller::markAsDecoration(QWidget* child) {
    child->setProperty(DecorationProperty, true);
}

bool FormScroller::isControl(const QObject* child) const {
    const auto* widget = qobject_cast<const QWidget*>(child);
    return widget && widget->parentWidget() == form_ && !widget->isWindow() && !isDecoration(widget);
}

QSize FormScroller::designSize() const {
    QRect bounds;
    // A control hidden on purpose (the task sheet's panel) takes no room
    // until it is shown.
    for (const QObject* child : form_->children()) {
        if (!isControl(child)) continue;
        const auto* control = static_cast<const QWidget*>(child);
        if (control->isHidden() && control->testAttribute(Qt::WA_WState_ExplicitShowHide)) continue;
        bounds |= control->geometry().translated(offset_);
    }
    return {bounds.right() + 1 + Margin, bounds.bottom() + 1 + Margin};
}

void FormScroller::relayout() {
    const QSize design = designSize();
    const QSize area = form_->size();
    const int extent = form_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, vertical_);
    // A bar for one direction takes room from the other, which may then need one too.
    bool horizontal = area.width() < design.width();
    bool vertical = area.height() < design.height();
    vertical = vertical || (horizontal && area.height() - extent < design.height());
    horizontal = horizontal || (vertical && area.width() - extent < design.width());
    const QSize view(area.width() - (vertical ? extent : 0), area.height() - (horizontal ? extent : 0));

    horizontal_->setGeometry(0, view.height(), view.width(), extent);
    horizontal_->setPageStep(std::max(1, view.width()));
    horizontal_->setRange(0, horizontal ? design.width() - view.width() : 0);
    vertical_->setGeometry(view.width(), 0, extent, view.height());
    vertical_->setPageStep(std::max(1, view.height()));
    vertical_->setRange(0, vertical ? design.height() - view.height() : 0);
    showBar(horizontal_, horizontal);
    showBar(vertical_, vertical);
    scrollTo(QPoint(horizontal_->value(), vertical_->value()));
}

void FormScroller::scrollTo(QPoint offset) {
    const QPoint shift = offset_ - offset;
    if (shift.isNull()) return;
    offset_ = offset;
    for (QObject* child : form_->children())
        if (isControl(child)) {
            auto* control = static_cast<QWidget*>(child);
            control->move(control->pos() + shift);
        }
}

void FormScroller::ensureVisible(const QWidget* control) {
    if (!form_->isAncestorOf(control)) return;
    // Room for the focus outline around the control.
    constexpr int around = 4;
    const QRect shown = QRect(control->mapTo(form_, QPoint(0, 0)), control->size())
                            .adjusted(-around, -around, around, around);
    const int width = vertical_->isVisible() ? vertical_->x() : form_->width();
    const int height = horizontal_->isVisible() ? horizontal_->y() : form_->height();
    horizontal_->setValue(offset_.x() + revealingShift(shown.left(), shown.right(), width));
    vertical_->setValue(offset_.y() + revealingShift(shown.top(), shown.bottom(), height));
}

bool FormScroller::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
        if (watched == form_) relayout();
        break;
    case QEvent::Wheel:
        // A wheel turn that no control took scrolls the window, if it can.
        if (watched == form_ && (horizontal_->isVisible() || vertical_->isVisible())) {
            const auto* wheel = static_cast<QWheelEvent*>(event);
            const bool sideways = wheel->angleDelta().x() != 0 || !vertical_->isVisible();
            QCoreApplication::sendEvent(sideways && horizontal_->isVisible() ? horizontal_ : vertical_,
                                        event);
            return true;
        }
        break;
    case QEvent::FocusIn:
        // As a scroll area does: the keyboard's focus is always in view.
        if (static_cast<QFocusEvent*>(event)->reason() != Qt::MouseFocusReason && watched->isWidgetType())
            ensureVisible(static_cast<QWidget*>(watched));
        break;
    default:
        break;
    }
    return false;
}

QRect fitIntoScreen(const QRect& wanted, const QRect& available, const QMargins& frame) {
    const QRect room = available.marginsRemoved(frame);
    const QSize size = wanted.size().boundedTo(room.size()).expandedTo(QSize(1, 1));
    const int x = std::max(room.left(), std::min(wanted.x(), room.left() + room.width() - size.width()));
    const int y = std::max(room.top(), std::min(wanted.y(), room.top() + room.height() - size.height()));
    return {QPoint(x, y), size};
}

void placeOnScreen(QWidget* window) {
    const QScreen* screen = window->screen();
    if (!screen) return;
    // The frame is known once the window manager has framed the window;
    // before that, a title bar and border of the style's sizes stand for it.
    QMargins frame = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    if (frame.isNull()) {
        const int border = window->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        frame = QMargins(border, border + window->style()->pixelMetric(QStyle::PM_TitleBarHeight), border,
                         border);
    }
    window->setGeometry(fitIntoScreen(window->geometry(), screen->availableGeometry(), frame));
}

} // namespace wb
