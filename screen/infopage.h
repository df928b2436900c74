// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QObject>
#include <QPointer>

class QAbstractButton;
class QFocusEvent;
class QWidget;

namespace wb {

// While the information page is shown, it alone takes the user's input. It
// lies over the controls but leaves the window's other widgets beside it in
// view, so nothing is disabled (which would change their look): instead the
// mouse, the keys and the shortcuts meant for any widget of the window other
// than the page, its ancestors and the window's scroll bars (which bring the
// rest of the page into view in a small window) are dropped. Tab and Backtab cycle through
// the page's own controls, and Escape goes back exactly as the back button
// does. When the page goes, the focus returns to where it was.
class InfoPageGuard : public QObject {
    Q_OBJECT
public:
    InfoPageGuard(QWidget* page, QAbstractButton* back);

    bool engaged() const { return engaged_; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void engage();
    void release();
    bool filterInput(QObject* receiver, QEvent* event);
    bool keepFocus(QObject* receiver, const QFocusEvent* event);
    bool onPage(const QWidget* widget) const;
    void moveFocus(bool forward);

    QWidget* page_;
    QAbstractButton* back_;
    QPointer<QWidget> focusBefore_;
    bool engaged_ = false;
};

} // namespace wb
