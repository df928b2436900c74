// SPDX-License-Identifier: GPL-2.0-or-later
#include "screen/formscroller.h"

#include <QAction>
#include <QApplication>
#include <QFocusEvent>
#include <QScreen>
#include <QScrollBar>
#include <QSignalBlocker>
#include <QStyle>
#include <QWheelEvent>
#include <QWidget>
#include <QWindow>

#include <algorithm>

namespace wb {
namespace {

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
                [this] {
                    // An axis without its bar keeps its offset: centred, when fitted.
                    scrollTo(QPoint(horizontal_->isVisibleTo(form_) ? horizontal_->value() : offset_.x(),
                                    vertical_->isVisibleTo(form_) ? vertical_->value() : offset_.y()));
                });
    }
    horizontal_->setObjectName(QStringLiteral("FormScrollerHorizontal"));
    vertical_->setObjectName(QStringLiteral("FormScrollerVertical"));
    createActions();
    form_->installEventFilter(this);
    qApp->installEventFilter(this); // focus changes anywhere in the window
    relayout();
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
        bounds |= designGeometry(control, zoom_, offset_);
    }
    return {bounds.right() + 1 + Margin, bounds.bottom() + 1 + Margin};
}

void FormScroller::relayout() {
    const QSize design = designSize();
    const QSize area = form_->size();
    const qreal zoom = fit_ ? fittingZoom(design, area) : fixedZoom_;
    const QSize content(zoomedEdge(design.width(), zoom), zoomedEdge(design.height(), zoom));
    const int extent = form_->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, vertical_);
    // A bar for one direction takes room from the other, which may then need one too.
    bool horizontal = area.width() < content.width();
    bool vertical = area.height() < content.height();
    vertical = vertical || (horizontal && area.height() - extent < content.height());
    horizontal = horizontal || (vertical && area.width() - extent < content.width());
    const QSize view(area.width() - (vertical ? extent : 0), area.height() - (horizontal ? extent : 0));

    // Zoomed, the design point at the top left of the view stays there.
    const bool zoomChanges = zoom != zoom_;
    const QPointF corner = QPointF(std::max(0, offset_.x()), std::max(0, offset_.y())) / zoom_;

    const QSignalBlocker blockHorizontal(horizontal_);
    const QSignalBlocker blockVertical(vertical_);
    horizontal_->setGeometry(0, view.height(), view.width(), extent);
    horizontal_->setPageStep(std::max(1, view.width()));
    horizontal_->setRange(0, horizontal ? content.width() - view.width() : 0);
    vertical_->setGeometry(view.width(), 0, extent, view.height());
    vertical_->setPageStep(std::max(1, view.height()));
    vertical_->setRange(0, vertical ? content.height() - view.height() : 0);
    showBar(horizontal_, horizontal);
    showBar(vertical_, vertical);
    if (zoomChanges) {
        horizontal_->setValue(qRound(corner.x() * zoom));
        vertical_->setValue(qRound(corner.y() * zoom));
    }

    // A content fitted to the window lies in its middle; one of a chosen
    // size at its top left, as the design does.
    const auto origin = [&](bool scrolls, int value, int room) {
        return scrolls || !fit_ ? value : -room / 2;
    };
    const QPoint offset(origin(horizontal, horizontal_->value(), view.width() - content.width()),
                        origin(vertical, vertical_->value(), view.height() - content.height()));
    placeControls(form_, zoom, offset, zoom_, offset_);
    zoom_ = zoom;
    offset_ = offset;
    if (zoomChanges) {
        showZoomInActions();
        emit zoomChanged(zoom);
    }
}

void FormScroller::scrollTo(QPoint offset) {
    if (offset == offset_) return;
    placeControls(form_, zoom_, offset, zoom_, offset_);
    offset_ = offset;
}

void FormScroller::setZoom(qreal zoom) {
    fit_ = false;
    fixedZoom_ = std::clamp(zoom, ZoomSteps.front(), ZoomSteps.back());
    relayout();
    showZoomInActions();
}

void FormScroller::fitToWindow() {
    fit_ = true;
    relayout();
    showZoomInActions();
}

void FormScroller::zoomIn() {
    setZoom(nextZoomStep(zoom_));
}

void FormScroller::zoomOut() {
    setZoom(previousZoomStep(zoom_));
}

void FormScroller::createActions() {
    const auto add = [this](const char* name, const QString& text, QList<QKeySequence> keys, auto slot) {
        auto* action = new QAction(text, this);
        action->setObjectName(QString::fromLatin1(name));
        action->setShortcuts(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        // The information page lets them through: it zooms with the rest.
        action->setProperty("wbOverInformationPage", true);
        connect(action, &QAction::triggered, this, slot);
        form_->addAction(action);
        actions_ << action;
        return action;
    };
    // Ctrl+= too: on keyboards where "+" needs the shift key, it is the key beside.
    add("ZoomInAction", QStringLiteral("Vergrößern"),
        {QKeySequence(QKeySequence::ZoomIn), QKeySequence(Qt::CTRL | Qt::Key_Equal)}, &FormScroller::zoomIn);
    add("ZoomOutAction", QStringLiteral("Verkleinern"), {QKeySequence(QKeySequence::ZoomOut)},
        &FormScroller::zoomOut);
    add("ZoomResetAction", QStringLiteral("Originalgröße (100 %)"), {QKeySequence(Qt::CTRL | Qt::Key_0)},
        [this] { setZoom(1); });
    QAction* fit =
        add("ZoomFitAction", QStringLiteral("An Fenster anpassen"), {}, &FormScroller::fitToWindow);
    fit->setCheckable(true);
    showZoomInActions();
}

void FormScroller::showZoomInActions() {
    actions_[0]->setEnabled(zoom_ < ZoomSteps.back());
    actions_[1]->setEnabled(zoom_ > ZoomSteps.front());
    actions_[3]->setChecked(fit_);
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

bool FormScroller::holdsControlsOfTheWindow(const QObject* object) const {
    if (object == form_) return true;
    const auto* widget = qobject_cast<const QWidget*>(object);
    return widget && !widget->isWindow() && widget->window() == form_ && !isDecoration(widget) &&
           !widget->objectName().startsWith(QLatin1String("qt_")) && holdsControls(widget);
}

bool FormScroller::eventFilter(QObject* watched, QEvent* event) {
    switch (event->type()) {
    case QEvent::Resize:
    case QEvent::Show:
        if (watched == form_) relayout();
        break;
    case QEvent::ChildAdded:
    case QEvent::ChildRemoved:
        // Once the code that adds a control (to the window, a panel or a
        // group box) has given it its design geometry.
        if (!relayoutPending_ && holdsControlsOfTheWindow(watched)) {
            relayoutPending_ = true;
            QMetaObject::invokeMethod(
                this,
                [this] {
                    relayoutPending_ = false;
                    relayout();
                },
                Qt::QueuedConnection);
        }
        break;
    case QEvent::ScreenChangeInternal:
        // Fonts in points follow the new screen's resolution.
        if (watched == form_ && zoom_ != 1) {
            placeControls(form_, zoom_, offset_, zoom_, offset_, true);
        }
        break;
    case QEvent::Wheel:
        // With Ctrl it zooms, as in a browser.
        if (watched == form_ && (static_cast<QWheelEvent*>(event)->modifiers() & Qt::ControlModifier)) {
            // A step per notch (120); a touchpad's small turns add up to one.
            const int turn = static_cast<QWheelEvent*>(event)->angleDelta().y();
            if ((turn > 0) != (wheelTurn_ > 0)) wheelTurn_ = 0;
            wheelTurn_ += turn;
            for (; wheelTurn_ >= 120; wheelTurn_ -= 120)
                zoomIn();
            for (; wheelTurn_ <= -120; wheelTurn_ += 120)
                zoomOut();
            return true;
        }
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

QMargins windowFrame(const QWidget* window) {
    QMargins frame = window->windowHandle() ? window->windowHandle()->frameMargins() : QMargins();
    if (frame.isNull()) {
        const int border = window->style()->pixelMetric(QStyle::PM_DefaultFrameWidth);
        frame = QMargins(border, border + window->style()->pixelMetric(QStyle::PM_TitleBarHeight), border,
                         border);
    }
    return frame;
}

} // namespace wb
