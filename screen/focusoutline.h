// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>

class QWidget;

namespace wb {

// A ring around the control that has the keyboard focus, for as long as the
// user works the window with the keyboard: a key press shows it, a mouse
// press hides it again. A window only ever used with the mouse looks exactly
// as without it. The ring lies over the control's siblings, just outside the
// control, so the control itself is drawn unchanged.
class FocusOutline : public QObject {
    Q_OBJECT
public:
    static constexpr int Width = 2;
    static constexpr QRgb Color = qRgb(255, 140, 0);

    explicit FocusOutline(QWidget* window);

    // The control the ring is shown around, or none.
    QWidget* target() const;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void follow();
    bool inWindow(const QObject* object) const;

    QWidget* window_;
    QPointer<QWidget> ring_; // made when first needed, a sibling of its control
    QPointer<QWidget> target_;
    bool keyboard_ = false;
};

} // namespace wb
