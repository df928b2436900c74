// SPDX-License-Identifier: GPL-2.0-or-later
#include "screen/formzoom.h"

#include <QCoreApplication>
#include <QFont>
#include <QFontMetricsF>
#include <QFrame>
#include <QGroupBox>
#include <QPainter>
#include <QProxyStyle>
#include <QRegularExpression>
#include <QStyleFactory>
#include <QVariant>
#include <QWidget>

#include <algorithm>
#include <cmath>

namespace wb {
namespace {

// What the window knows of each control, as dynamic properties of it: its
// design, and what it last gave the control (to tell a change made by code).
const char* const DesignRect = "wbDesignRect";
const char* const PlacedRect = "wbPlacedRect";
const char* const DesignFont = "wbDesignFont";
const char* const DesignSheet = "wbDesignSheet";
// The window's: where the content's top left lies from its own.
const char* const OriginProperty = "wbZoomOrigin";
const char* const ContainerProperty = "wbHoldsControls";
const char* const DecorationProperty = "wbDecoration";

// Widgets whose children are controls: panels, group boxes and plain widgets.
// The children of any other widget are its own parts, which it lays out.
void collectControls(const QWidget* parent, QList<QWidget*>& controls) {
    for (QObject* child : parent->children()) {
        auto* widget = qobject_cast<QWidget*>(child);
        if (!widget || widget->isWindow() || isDecoration(widget) ||
            widget->objectName().startsWith(QLatin1String("qt_")))
            continue;
        controls << widget;
        if (holdsControls(widget)) collectControls(widget, controls);
    }
}

int readBack(int zoomed, qreal zoom) {
    return static_cast<int>(std::lround(zoomed / zoom));
}

// Fonts are given in pixels; zoomed, they take the exact size in points at
// the screen's resolution, which a pixel size cannot (it is whole).
QFont zoomedFont(const QFont& design, qreal zoom, int dpi) {
    if (zoom == 1) return design;
    QFont font = design;
    if (design.pixelSize() > 0)
        font.setPointSizeF(design.pixelSize() * zoom * 72.0 / dpi);
    else if (design.pointSizeF() > 0)
        font.setPointSizeF(design.pointSizeF() * zoom);
    return font;
}

// Every length of a style sheet in pixels, zoomed; a line stays a line.
QString zoomedSheet(const QString& design, qreal zoom) {
    if (zoom == 1) return design;
    static const QRegularExpression pixels(QStringLiteral("(\\d+)px"));
    QString sheet;
    qsizetype from = 0;
    for (const QRegularExpressionMatch& match : pixels.globalMatch(design)) {
        const int length = match.captured(1).toInt();
        sheet += design.mid(from, match.capturedStart() - from);
        sheet += QString::number(length == 0 ? 0 : std::max(1, qRound(length * zoom))) + QLatin1String("px");
        from = match.capturedEnd();
    }
    return sheet + design.mid(from);
}

// Fonts and style sheets are the design's from the first time the window
// sees the control.
void zoomFont(QWidget* control, qreal zoom) {
    QVariant design = control->property(DesignFont);
    if (!design.isValid()) {
        if (!control->testAttribute(Qt::WA_SetFont)) return; // it takes its parent's
        design = control->font();
        control->setProperty(DesignFont, design);
    }
    const QFont font = zoomedFont(design.value<QFont>(), zoom, control->logicalDpiY());
    if (control->font() != font) control->setFont(font);
}

void zoomSheet(QWidget* control, qreal zoom) {
    QVariant design = control->property(DesignSheet);
    if (!design.isValid()) {
        if (control->styleSheet().isEmpty()) return;
        design = control->styleSheet();
        control->setProperty(DesignSheet, design);
    }
    const QString sheet = zoomedSheet(design.toString(), zoom);
    if (control->styleSheet() != sheet) control->setStyleSheet(sheet);
}

// Whether the text, laid out in `room` as `flags` say, lies inside it with
// its ink: a glyph's ink can reach a little beyond its advance, and a line's
// ascent and descent beyond the ink (a label's design height leaves room for
// the ink only). A line's ink is measured; lines of a wrapped text keep a
// pixel's room for it on the right.
bool textFits(const QFontMetricsF& metrics, const QRectF& room, int flags, const QString& text) {
    const QRectF laidOut = metrics.boundingRect(room, flags, text);
    const QRectF ink = metrics.tightBoundingRect(text);
    constexpr qreal slack = 0.25; // of a pixel: an antialiased edge, not a cut
    const qreal top = laidOut.top() + metrics.ascent() + ink.top();
    const qreal bottom = laidOut.bottom() - metrics.descent() + ink.bottom();
    if (top < room.top() - slack || bottom > room.bottom() + slack) return false;
    if (laidOut.left() < room.left() - slack || laidOut.right() > room.right() + slack) return false;
    const bool oneLine = laidOut.height() < 1.5 * metrics.lineSpacing();
    if (!oneLine) return laidOut.right() <= room.right() - 1 + slack;
    return laidOut.left() + ink.left() >= room.left() - slack && laidOut.left() + ink.right() <= room.right() + slack;
}

// The font, made smaller until the text fits the room, in steps of 3 %, to
// no less than half its size.
QFont fittedFont(const QFont& font, const QPaintDevice* device, const QRectF& room, int flags,
                 const QString& text) {
    QFont smaller = font;
    const bool inPixels = font.pixelSize() > 0;
    const qreal size = inPixels ? font.pixelSize() : font.pointSizeF();
    for (qreal scale = 0.97; scale >= 0.5; scale *= 0.97) {
        if (inPixels)
            smaller.setPixelSize(std::max(1, qRound(size * scale)));
        else
            smaller.setPointSizeF(size * scale);
        if (textFits(QFontMetricsF(smaller, device), room, flags, text)) break;
    }
    return smaller;
}

class ZoomingStyle : public QProxyStyle {
public:
    explicit ZoomingStyle(QStyle* base) : QProxyStyle(base) {}

    // A text zoomed with its control can be wider or taller than the control
    // zoomed, by the rounding of its glyphs at the new size: drawn a little
    // smaller then. At factor 1 every text is drawn as designed.
    void drawItemText(QPainter* painter, const QRect& rect, int flags, const QPalette& palette, bool enabled,
                      const QString& text, QPalette::ColorRole role) const override {
        const auto* control = dynamic_cast<const QWidget*>(painter->device());
        if (!control || text.isEmpty() || zoomOf(control) == 1 || isDecoration(control))
            return QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
        const QRectF room = QRectF(rect & control->rect());
        const QFont font = painter->font();
        if (room.isEmpty() || textFits(QFontMetricsF(font, control), room, flags, text))
            return QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
        painter->save();
        painter->setFont(fittedFont(font, control, room, flags, text));
        QProxyStyle::drawItemText(painter, rect, flags, palette, enabled, text, role);
        painter->restore();
    }

    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        const int size = QProxyStyle::pixelMetric(metric, option, widget);
        if (!widget || !zoomsWithTheContent(metric)) return size;
        const qreal zoom = zoomOf(widget);
        if (zoom == 1 || isDecoration(widget)) return size;
        // The scroll bars of a list or a text grow with the content but never
        // get thinner than the system's; the sliders of the design zoom as
        // the rest of it.
        if (metric == PM_ScrollBarExtent && !widget->property(DesignRect).isValid())
            return std::max(size, qRound(size * zoom));
        return qRound(size * zoom);
    }

private:
    static bool zoomsWithTheContent(PixelMetric metric) {
        switch (metric) {
        case PM_IndicatorWidth:
        case PM_IndicatorHeight:
        case PM_ExclusiveIndicatorWidth:
        case PM_ExclusiveIndicatorHeight:
        case PM_CheckBoxLabelSpacing:
        case PM_RadioButtonLabelSpacing:
        case PM_ScrollBarExtent:
        case PM_ScrollBarSliderMin:
            return true;
        default:
            return false;
        }
    }
};

} // namespace

qreal nextZoomStep(qreal zoom) {
    for (const qreal step : ZoomSteps)
        if (step > zoom + 1e-9) return step;
    return ZoomSteps.back();
}

qreal previousZoomStep(qreal zoom) {
    for (auto step = ZoomSteps.rbegin(); step != ZoomSteps.rend(); ++step)
        if (*step < zoom - 1e-9) return *step;
    return ZoomSteps.front();
}

qreal fittingZoom(QSize design, QSize area) {
    if (design.isEmpty()) return 1;
    const qreal fits = std::min(qreal(area.width()) / design.width(), qreal(area.height()) / design.height());
    const qreal hundredths = std::floor(fits * 100 + 1e-9) / 100;
    return std::clamp(hundredths, SmallestFittingZoom, ZoomSteps.back());
}

int zoomedEdge(long long design, qreal zoom) {
    const long double edge = std::floor(static_cast<long double>(design) * zoom + 0.5L);
    return static_cast<int>(std::clamp<long double>(edge, -QWIDGETSIZE_MAX, QWIDGETSIZE_MAX));
}

QRect zoomedRect(const QRect& design, qreal zoom) {
    if (zoom == 1) return design;
    const int left = zoomedEdge(design.x(), zoom), top = zoomedEdge(design.y(), zoom);
    return {left, top, zoomedEdge(static_cast<long long>(design.x()) + design.width(), zoom) - left,
            zoomedEdge(static_cast<long long>(design.y()) + design.height(), zoom) - top};
}

QList<QWidget*> controlsOf(const QWidget* form) {
    QList<QWidget*> controls;
    collectControls(form, controls);
    return controls;
}

bool holdsControls(const QWidget* widget) {
    const QMetaObject* const meta = widget->metaObject();
    return qobject_cast<const QGroupBox*>(widget) || widget->property(ContainerProperty).toBool() ||
           meta == &QWidget::staticMetaObject || meta == &QFrame::staticMetaObject;
}

void markAsContainer(QWidget* widget) {
    widget->setProperty(ContainerProperty, true);
}

bool isDecoration(const QWidget* child) {
    return child->property(DecorationProperty).toBool();
}

void markAsDecoration(QWidget* child) {
    child->setProperty(DecorationProperty, true);
}

QRect designGeometry(const QWidget* control, qreal zoom, QPoint origin) {
    const QVariant design = control->property(DesignRect);
    const QRect now = control->geometry();
    // Not placed yet: made by the table or by code, in design pixels.
    if (!design.isValid()) return now;
    if (const auto* bar = dynamic_cast<const RunTimeHeight*>(control)) {
        // A bar sets its own height, in design pixels.
        QRect rect = design.toRect();
        rect.setHeight(static_cast<int>(std::clamp<long long>(bar->designHeight(), 0, QWIDGETSIZE_MAX)));
        return rect;
    }
    if (now == control->property(PlacedRect).toRect()) return design.toRect();
    // Moved by code since the window placed it: read back.
    const QRect shown =
        control->parentWidget() && control->parentWidget()->isWindow() ? now.translated(origin) : now;
    if (zoom == 1) return shown;
    return {readBack(shown.x(), zoom), readBack(shown.y(), zoom), readBack(shown.width(), zoom),
            readBack(shown.height(), zoom)};
}

void setDesignGeometry(QWidget* control, const QRect& design) {
    control->setProperty(DesignRect, design);
    QWidget* const parent = control->parentWidget();
    QRect target = zoomedRect(design, zoomOf(control));
    if (parent && parent->isWindow()) target.translate(-parent->property(OriginProperty).toPoint());
    control->setGeometry(target);
    control->setProperty(PlacedRect, control->geometry());
}

void placeControls(QWidget* form, qreal zoom, QPoint origin, qreal placedZoom, QPoint placedOrigin,
                   bool refresh) {
    const bool newZoom = zoom != placedZoom || refresh;
    if (newZoom || !form->property(ZoomProperty).isValid()) form->setProperty(ZoomProperty, zoom);
    form->setProperty(OriginProperty, origin);
    const QList<QWidget*> controls = controlsOf(form);
    // Every design is read before anything moves.
    QList<QRect> designs;
    designs.reserve(controls.size());
    for (const QWidget* control : controls)
        designs << designGeometry(control, placedZoom, placedOrigin);

    for (qsizetype i = 0; i < controls.size(); ++i) {
        QWidget* control = controls[i];
        control->setProperty(DesignRect, designs[i]);
        QRect target = zoomedRect(designs[i], zoom);
        if (control->parentWidget() == form) target.translate(-origin);
        if (control->geometry() != target) control->setGeometry(target);
        control->setProperty(PlacedRect, control->geometry());
        if (newZoom || (control->testAttribute(Qt::WA_SetFont) && !control->property(DesignFont).isValid()))
            zoomFont(control, zoom);
        if (newZoom || (!control->styleSheet().isEmpty() && !control->property(DesignSheet).isValid()))
            zoomSheet(control, zoom);
    }
    if (!newZoom) return;
    zoomFont(form, zoom);
    for (QWidget* control : controls) {
        QEvent changed(zoomChangeEvent());
        QCoreApplication::sendEvent(control, &changed);
    }
}

int zoomedHeight(const QWidget* control, long long designHeight) {
    const QVariant design = control->property(DesignRect);
    const long long top = design.isValid() ? design.toRect().y() : control->y();
    const qreal zoom = zoomOf(control);
    const long long height = std::clamp<long long>(designHeight, 0, QWIDGETSIZE_MAX);
    if (zoom == 1) return static_cast<int>(height);
    return std::clamp(zoomedEdge(top + height, zoom) - zoomedEdge(top, zoom), 0, QWIDGETSIZE_MAX);
}

void zoomLikeItsWindow(QWidget* popup, const QWidget* control) {
    const qreal zoom = zoomOf(control);
    popup->setProperty(ZoomProperty, zoom);
    popup->setFont(zoomedFont(popup->font(), zoom, control->logicalDpiY()));
}

QStyle* createZoomingStyle() {
    return new ZoomingStyle(QStyleFactory::create(QStringLiteral("Fusion")));
}

} // namespace wb
