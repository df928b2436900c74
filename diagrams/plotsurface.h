// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QImage>
#include <QWidget>

namespace wb {

// The curves of the diagrams: a transparent 770 x 520 picture with a pen,
// move-to and line-to in surface pixels, aliased and clipped to the surface.
// Ends may lie anywhere in the 64-bit range.
class PlotCanvas {
public:
    static constexpr int Width = 770;
    static constexpr int Height = 520;

    PlotCanvas();

    // Removes every curve, uncovering the chart beneath.
    void refresh();

    void setPenWidth(int width) { penWidth_ = width; }
    void setPenColor(QRgb color) { penColor_ = color; }

    void moveTo(long long x, long long y);
    void lineTo(long long x, long long y);

    const QImage& image() const { return image_; }

private:
    QImage image_;
    long long penX_ = 0;
    long long penY_ = 0;
    int penWidth_ = 1;
    QRgb penColor_ = qRgb(0, 0, 0);
};

// The plot surface of the window. It keeps what was drawn and shows it over
// whatever chart lies beneath on every repaint, until the next refresh.
class PlotSurface : public QWidget {
    Q_OBJECT
public:
    explicit PlotSurface(QWidget* parent = nullptr);
    PlotCanvas& canvas() { return canvas_; }
    const PlotCanvas& canvas() const { return canvas_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    PlotCanvas canvas_;
};

} // namespace wb
