// SPDX-License-Identifier: GPL-2.0-or-later
#include "pictures/appicon.h"

#include "physics/measurements.h"

#include <QIconEngine>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

#include <algorithm>

// From CMakeLists.txt.
#ifndef WIRBELBAHN_ICON_SIZES
#error "WIRBELBAHN_ICON_SIZES is set by the build"
#endif

namespace wb {

QList<int> applicationIconSizes() {
    return {WIRBELBAHN_ICON_SIZES};
}

QImage applicationIconImage(int pixels) {
    if (pixels < 1) return {};
    QImage icon(pixels, pixels, QImage::Format_ARGB32_Premultiplied);
    icon.fill(Qt::transparent);
    QPainter p(&icon);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);

    // The theme's small sizes want a full square; the large ones some air.
    const qreal margin = pixels >= 48 ? pixels / 16.0 : 0.0;
    const QRectF square(margin, margin, pixels - 2 * margin, pixels - 2 * margin);
    QPainterPath frame;
    frame.addRoundedRect(square, square.width() * 0.18, square.width() * 0.18);
    p.fillPath(frame, QColor(41, 82, 84)); // the window's colour, should the photograph be missing
    p.setClipPath(frame);

    // The galaxy's bright disk, somewhat enlarged, fills the square.
    static const QImage photo(QStringLiteral(":/pictures/ngc3198-sdss.png")); // decoded once
    if (!photo.isNull()) {
        const qreal zoom = 1.35;
        const QRectF source(photo.width() * (1 - 1 / zoom) / 2, photo.height() * (1 - 1 / zoom) / 2,
                            photo.width() / zoom, photo.height() / zoom);
        p.drawImage(square, photo, source);
    }

    // The 28 measured velocities as a line: the flat rotation curve that
    // the program is about. Radius 0..30 kpc left to right, 0..170 km/s up.
    const QRectF plot = square.adjusted(square.width() * 0.1, square.height() * 0.2, -square.width() * 0.08,
                                        -square.height() * 0.14);
    QPainterPath curve;
    curve.moveTo(plot.left(), plot.bottom());
    for (const MeasuredVelocity& point : MeasuredVelocities)
        curve.lineTo(plot.left() + plot.width() * static_cast<double>(point.radius) / 30.0,
                     plot.bottom() - plot.height() * static_cast<double>(point.velocity) / 170.0);
    const qreal width = std::max(1.25, pixels / 26.0);
    p.strokePath(curve, QPen(QColor(0, 0, 0, 160), width * 2.2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    p.strokePath(curve, QPen(QColor(255, 214, 90), width, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    return icon;
}

namespace {

// Drawn when asked, at the size asked for: the window system asks for a few
// small sizes only, and drawing all of them ahead would lengthen the start.
class DrawnIconEngine final : public QIconEngine {
public:
    QPixmap pixmap(const QSize& size, QIcon::Mode, QIcon::State) override {
        return QPixmap::fromImage(applicationIconImage(std::min(size.width(), size.height())));
    }
    void paint(QPainter* painter, const QRect& rect, QIcon::Mode mode, QIcon::State state) override {
        painter->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
    QIconEngine* clone() const override { return new DrawnIconEngine; }
};

} // namespace

QIcon applicationIcon() {
    return QIcon(new DrawnIconEngine);
}

} // namespace wb
