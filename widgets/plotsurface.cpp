// SPDX-License-Identifier: GPL-2.0-or-later
#include "widgets/plotsurface.h"

#include "pictures/devicepixels.h"
#include "screen/drawingscale.h"

#include <QEvent>
#include <QMetaProperty>
#include <QPaintEvent>
#include <QPainter>

namespace wb {

PlotSurface::PlotSurface(QWidget* parent) : QWidget(parent) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    resize(PlotCanvas::Width, PlotCanvas::Height); // zoomed with the window's content
    canvas_.setSeen(false);                        // until shown
}

void PlotSurface::lieOver(const QList<QWidget*>& pictures) {
    const int followSlot = metaObject()->indexOfMethod("followChart()");
    for (QWidget* picture : pictures) {
        beneath_.append(picture);
        picture->installEventFilter(this);
        const QMetaObject* const meta = picture->metaObject();
        const QMetaProperty property = meta->property(meta->indexOfProperty("picture"));
        Q_ASSERT(property.hasNotifySignal());
        connect(picture, property.notifySignal(), this, metaObject()->method(followSlot));
    }
    followChart();
}

void PlotSurface::followChart() {
    canvas_.setDevicePixelRatio(drawingScale(this));
    // The topmost shown picture is the one that would be seen beneath.
    QWidget* shown = nullptr;
    const QObjectList& stacking = parentWidget() ? parentWidget()->children() : QObjectList();
    for (const QPointer<QWidget>& picture : beneath_)
        if (picture && !picture->isHidden() &&
            (!shown || stacking.indexOf(picture.data()) > stacking.indexOf(shown)))
            shown = picture;
    canvas_.setChart(shown ? shown->property("picture").value<QImage>() : QImage());
    // Over a chart every pixel is the canvas's own; without one, what lies
    // beneath shows through.
    setAttribute(Qt::WA_OpaquePaintEvent, canvas_.hasChart());
    showChanges();
}

void PlotSurface::showChanges() {
    // Hidden (the window gave its place to the presentation view), the
    // picture is composed when it is next painted, whole.
    if (!isVisible()) return;
    const QRegion changes = canvas_.takeChanges(devicePixelRatioF(), rect());
    if (!changes.isEmpty()) update(changes);
}

bool PlotSurface::event(QEvent* event) {
    // Hidden (the window gave its place to the presentation view), the
    // canvas composes nothing until it is painted again.
    if (event->type() == QEvent::Show || event->type() == QEvent::Hide)
        canvas_.setSeen(event->type() == QEvent::Show);
    // Moved to a screen of another scale, or zoomed: chart and curves at the
    // new resolution.
    if (event->type() == QEvent::ScreenChangeInternal || event->type() == zoomChangeEvent()) followChart();
    return QWidget::event(event);
}

bool PlotSurface::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent) followChart();
    return QWidget::eventFilter(watched, event);
}

void PlotSurface::paintEvent(QPaintEvent* event) {
    // The scale may have changed without telling the widget.
    if (drawingScale(this) != canvas_.devicePixelRatio()) followChart();
    QPainter painter(this);
    // One call per rectangle: a single one clipped to the whole region goes
    // through the slow path of a complex clip.
    const qreal ratio = devicePixelRatioF();
    if (ratio == 1 && canvas_.devicePixelRatio() == 1) {
        for (const QRect& rect : event->region())
            painter.drawImage(rect.topLeft(), canvas_.image(), rect);
        return;
    }
    for (const QRect& rect : event->region())
        paintDevicePixels(painter, canvas_.image(), rect, ratio);
}

} // namespace wb
