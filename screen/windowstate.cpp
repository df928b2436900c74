// SPDX-License-Identifier: GPL-2.0-or-later
#include "screen/windowstate.h"

#include "screen/formscroller.h"
#include "screen/formzoom.h"

#include <QEvent>
#include <QScreen>
#include <QSettings>
#include <QStyle>
#include <QWidget>

namespace wb {
namespace {

const char* const GeometryKey = "Fenster/Geometrie";
const char* const ZoomKey = "Fenster/Zoom"; // a factor, or FitToWindow
const char* const FitToWindow = "anpassen";

// The object is a child of the window and is deleted with it. The scroller and the settings are
// held by reference, so both must still exist when the window closes.
class SaveOnClose : public QObject {
public:
    SaveOnClose(QWidget* window, FormScroller& scroller, QSettings& settings)
        : QObject(window), window_(window), scroller_(scroller), settings_(settings) {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        // The filter runs before the window handles the event, so the state is read while the
        // window is still open. Returning false lets the close go on.
        if (watched == window_ && event->type() == QEvent::Close)
            saveWindowState(window_, scroller_, settings_);
        return false;
    }

private:
    QWidget* window_;
    FormScroller& scroller_;
    QSettings& settings_;
};

} // namespace

void showMainWindow(QWidget* window, FormScroller& scroller, QSettings& settings) {
    bool chosen = false;
    // A missing value and the word stored for a fitted window both leave chosen false, so they end
    // in fitToWindow(), as does a factor outside ZoomSteps.
    const qreal zoom = settings.value(QLatin1String(ZoomKey)).toDouble(&chosen);
    if (chosen && zoom >= ZoomSteps.front() && zoom <= ZoomSteps.back())
        scroller.setZoom(zoom);
    else
        scroller.fitToWindow();

    // An empty or unreadable value makes restoreGeometry() return false; only then is a place
    // worked out below.
    if (window->restoreGeometry(settings.value(QLatin1String(GeometryKey)).toByteArray())) {
        window->show(); // maximised again if it was
        return;
    }
    const QScreen* screen = window->screen();
    const QRect room = screen ? screen->availableGeometry().marginsRemoved(windowFrame(window)) : QRect();
    const QSize design = scroller.designSize();
    const QRect middle = QStyle::alignedRect(Qt::LeftToRight, Qt::AlignCenter, design, room);
    // Both sides must fit: a design of 1280 x 800 in a room of 1366 x 728 fails on its height and
    // opens maximised.
    if (!screen || (design.width() <= room.width() && design.height() <= room.height())) {
        if (screen) window->setGeometry(middle);
        window->show();
        return;
    }
    // Where it goes when no longer maximised.
    window->setGeometry(fitIntoScreen(middle, room));
    window->showMaximized();
}

void saveWindowState(const QWidget* window, const FormScroller& scroller, QSettings& settings) {
    settings.setValue(QLatin1String(GeometryKey), window->saveGeometry());
    // Storing the word instead of the present factor makes the next start fit again to whatever
    // size the window then has.
    if (scroller.fitsWindow())
        settings.setValue(QLatin1String(ZoomKey), QLatin1String(FitToWindow));
    else
        settings.setValue(QLatin1String(ZoomKey), scroller.zoom());
}

void saveWindowStateOnClose(QWidget* window, FormScroller& scroller, QSettings& settings) {
    new SaveOnClose(window, scroller, settings);
}

} // namespace wb
