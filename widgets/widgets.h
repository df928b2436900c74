// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "screen/formzoom.h"

#include <QHash>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QWidget>

#include <functional>

class QPainter;

namespace wb {

// A plain panel: one fill colour and an optional one-pixel bevel.
class BevelPanel : public QWidget {
    Q_OBJECT
public:
    enum class Bevel { None, Lowered, Raised };
    BevelPanel(QColor fill, Bevel bevel, QWidget* parent);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
    Bevel bevel_;
};

// A filled rectangle with a black one-pixel outline whose height changes;
// the top stays where it is, and the parent cuts off what reaches past it.
class BarShape : public QWidget, public RunTimeHeight {
    Q_OBJECT
public:
    BarShape(QColor fill, QWidget* parent);
    void setBarHeight(long long height);
    long long barHeight() const { return barHeight_; }
    long long designHeight() const override { return barHeight_; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QColor fill_;
    long long barHeight_ = 0;
};

// A fixed picture drawn from the top left corner, cut off at the control's
// edges; an empty picture leaves what lies beneath visible.
class PictureBox : public QWidget {
    Q_OBJECT
    Q_PROPERTY(QImage picture READ picture NOTIFY pictureChanged)
public:
    // Draws a picture at a device pixel ratio.
    using Source = std::function<QImage(qreal devicePixelRatio)>;

    explicit PictureBox(QWidget* parent);
    void setPicture(QImage picture);
    // The picture drawn by `source`, at the resolution of the screen that
    // shows the control times the window's zoom, now and whenever either
    // changes.
    void setPictureSource(Source source);
    // Drawn again first if the control's screen or zoom has changed since.
    const QImage& picture() const;

    // Draws the same picture in logical pixels with any painter, for pages
    // that keep lines and text as such (PDF, the printer).
    using VectorSource = std::function<void(QPainter& painter)>;
    void setVectorSource(VectorSource source) { vectorSource_ = std::move(source); }
    // Paints what the control shows onto `painter`, its top left corner at the
    // painter's origin and cut at its edges: from the vector source where
    // there is one, else the picture.
    void paintOnPage(QPainter& painter) const;

signals:
    void pictureChanged();

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    bool isStale() const;
    void showOpaque();

    Source source_;
    VectorSource vectorSource_;
    mutable QImage picture_;
};

// A horizontal scroll bar with the keys of a form's scroll bar: Left and Up
// step down, Right and Down step up, PageUp and PageDown page, Home and End
// jump to the ends. The wheel steps one position per notch. It takes the
// focus by click and by Tab.
class FormScrollBar : public QScrollBar {
    Q_OBJECT
public:
    explicit FormScrollBar(QWidget* parent);

    // Ends a mouse press on the bar as if the button had been released. A
    // message box that opens during the press takes the release away, and
    // the bar must then neither repeat its step nor go on following the mouse.
    void cancelPress();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void sliderChange(SliderChange change) override;

private:
    QRect handleAt(int position) const;

    int wheelRemainder_ = 0;
    int lastValue_ = 0; // as of the last change
};

// The presentation view's slider: the form's bar drawn flat, in rectangles
// of solid colour (groove, handle, arrow buttons) and small arrows, with a
// frame in the highlight colour while it has the focus. Large on a projector,
// plain to see from the back of a room, and cheap to repaint at every step:
// the style's antialiased outlines are blended in batches that Qt hands to its
// thread pool and waits for.
class FlatScrollBar : public FormScrollBar {
    Q_OBJECT
public:
    using FormScrollBar::FormScrollBar;

protected:
    void paintEvent(QPaintEvent* event) override;
};

// A label of one line of plain text in type larger than Qt keeps in its glyph
// cache (64 device pixels): Qt fills such letters from their outlines at every
// paint. Here each character is filled once, into a picture kept for the
// font, colour and scale, and copied at its place, a whole device pixel, at
// every paint. Placed as a label places its text (alignment, contents).
class LargeTextLabel : public QLabel {
    Q_OBJECT
public:
    using QLabel::QLabel;

    // The ink of the text as painted, in widget pixels.
    QRectF inkRect() const;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Glyph {
        QImage picture; // device pixels
        QPoint origin;  // the pen's position in it, device pixels
        QRect ink;      // of the character relative to the pen, device pixels
        qreal advance;  // to the next character's pen, widget pixels
    };
    // Calls place(glyph, the pen's position in device pixels) for each character.
    template <class Place>
    void forEachGlyph(Place&& place) const;
    const Glyph& glyph(const QString& character) const;

    mutable QHash<QString, Glyph> glyphs_; // filled for this font, colour and scale
    mutable QFont glyphFont_;
    mutable QColor glyphColour_;
    mutable qreal glyphRatio_ = 0;
};

// Marks a widget that paints every pixel of itself as opaque, for good: what
// lies beneath is not painted when it changes.
void keepOpaque(QWidget* widget);

// Sets the text of a field unless the field already shows it in the state
// setText leaves (cursor at the end, nothing selected, no undo history), so
// that an unchanged field is not repainted.
void setTextIfChanged(QLineEdit* edit, const QString& text);

} // namespace wb
