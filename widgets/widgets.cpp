// SPDX-License-Identifier: GPL-2.0-or-later
#include "widgets/widgets.h"

#include "pictures/devicepixels.h"
#include "screen/drawingscale.h"
#include "screen/formzoom.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QVarLengthArray>
#include <QtMath>

#include <algorithm>
#include <cmath>

namespace wb {

// Panels and bars fill every pixel of themselves, so nothing beneath them
// needs painting when they change.
namespace {

// Styles clear the attribute when they polish some kinds of widget (fields
// and scroll bars among them), and the widget's own handling of the polish
// event comes after any filter; so it is set again when the widget is shown
// and whenever its style changes.
class OpaqueAfterPolish : public QObject {
public:
    explicit OpaqueAfterPolish(QWidget* widget) : QObject(widget) {
        widget->installEventFilter(this);
        widget->setAttribute(Qt::WA_OpaquePaintEvent);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() == QEvent::Show || event->type() == QEvent::StyleChange)
            static_cast<QWidget*>(watched)->setAttribute(Qt::WA_OpaquePaintEvent);
        return false;
    }
};

} // namespace

void keepOpaque(QWidget* widget) {
    new OpaqueAfterPolish(widget);
}

namespace {

// The logical width of a one-pixel line of the design on a screen that scales
// or zoomed: whole device pixels, so that every edge of a frame is equally wide.
qreal lineWidthOn(const QWidget* widget) {
    return deviceLineWidth(1, drawingScale(widget)) / widget->devicePixelRatioF();
}

} // namespace

BevelPanel::BevelPanel(QColor fill, Bevel bevel, QWidget* parent)
    : QWidget(parent), fill_(fill), bevel_(bevel) {
    markAsContainer(this);
    setAttribute(Qt::WA_OpaquePaintEvent, fill.alpha() == 255);
}

void BevelPanel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.fillRect(rect(), fill_);
    if (bevel_ == Bevel::None) return;
    const QColor light(255, 255, 255);
    const QColor shadow(160, 160, 160);
    const QColor topLeft = bevel_ == Bevel::Raised ? light : shadow;
    const QColor bottomRight = bevel_ == Bevel::Raised ? shadow : light;
    if (drawingScale(this) != 1) {
        const qreal line = lineWidthOn(this);
        const qreal w = width(), h = height();
        painter.fillRect(QRectF(0, 0, w, line), topLeft);
        painter.fillRect(QRectF(0, 0, line, h), topLeft);
        painter.fillRect(QRectF(w - line, 0, line, h), bottomRight);
        painter.fillRect(QRectF(0, h - line, w, line), bottomRight);
        return;
    }
    const int r = width() - 1;
    const int b = height() - 1;
    painter.setPen(topLeft);
    painter.drawLine(0, 0, r, 0);
    painter.drawLine(0, 0, 0, b);
    painter.setPen(bottomRight);
    painter.drawLine(r, 0, r, b);
    painter.drawLine(0, b, r, b);
}

BarShape::BarShape(QColor fill, QWidget* parent) : QWidget(parent), fill_(fill) {
    setAttribute(Qt::WA_OpaquePaintEvent, fill.alpha() == 255);
}

void BarShape::setBarHeight(long long height) {
    barHeight_ = height;
    // The widget itself cannot grow without bound; anything past the parent
    // is cut off anyway.
    resize(width(), zoomedHeight(this, height));
}

void BarShape::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    if (drawingScale(this) != 1) {
        const qreal line = lineWidthOn(this);
        painter.fillRect(rect(), Qt::black);
        const QRectF inside = QRectF(rect()).adjusted(line, line, -line, -line);
        if (inside.isValid()) painter.fillRect(inside, fill_);
        return;
    }
    painter.setPen(Qt::black);
    painter.setBrush(fill_);
    painter.drawRect(0, 0, width() - 1, height() - 1);
}

PictureBox::PictureBox(QWidget* parent) : QWidget(parent) {}

void PictureBox::setPicture(QImage picture) {
    picture_ = std::move(picture);
    showOpaque();
    update();
    emit pictureChanged();
}

void PictureBox::showOpaque() {
    // A picture that covers the control hides whatever lies beneath, which
    // then need not be painted first: that matters on every update of the chart.
    bool covers = !picture_.isNull() && !picture_.hasAlphaChannel();
    if (source_) {
        // Drawn for the control: zoomed, the last device pixel may be left to
        // rounding, and painting continues the picture into it.
        const qreal ratio = devicePixelRatioF();
        const int sliver = drawingScale(this) == 1 ? 0 : 1;
        covers = covers && picture_.width() + sliver >= std::ceil(width() * ratio - 1e-6) &&
                 picture_.height() + sliver >= std::ceil(height() * ratio - 1e-6);
    } else {
        const QSizeF size = picture_.deviceIndependentSize() * zoomOf(this);
        covers = covers && size.width() >= width() && size.height() >= height();
    }
    setAttribute(Qt::WA_OpaquePaintEvent, covers);
}

void PictureBox::setPictureSource(Source source) {
    source_ = std::move(source);
    setPicture(source_(drawingScale(this)));
}

bool PictureBox::isStale() const {
    return source_ && (picture_.isNull() || picture_.devicePixelRatio() != drawingScale(this));
}

const QImage& PictureBox::picture() const {
    if (isStale()) picture_ = source_(drawingScale(this));
    return picture_;
}

void PictureBox::paintOnPage(QPainter& painter) const {
    painter.save();
    // In the design's pixels, whatever the window's zoom.
    painter.setClipRect(QRectF(QPointF(), QSizeF(size()) / zoomOf(this)), Qt::IntersectClip);
    if (vectorSource_) {
        vectorSource_(painter);
    } else if (const QImage& shown = picture(); !shown.isNull()) {
        painter.drawImage(QPointF(0, 0), shown);
    }
    painter.restore();
}

bool PictureBox::event(QEvent* event) {
    // Moved to a screen of another scale, or zoomed: drawn again at the new
    // scale, at once where it is seen; a hidden one only when it is needed.
    if ((event->type() == QEvent::ScreenChangeInternal || event->type() == zoomChangeEvent()) && isStale()) {
        if (isVisible())
            setPicture(source_(drawingScale(this)));
        else
            picture_ = QImage();
    }
    if (event->type() == QEvent::Resize) showOpaque();
    return QWidget::event(event);
}

void PictureBox::paintEvent(QPaintEvent* event) {
    const QImage& shown = picture();
    if (shown.isNull()) return;
    QPainter painter(this);
    if (!source_ && zoomOf(this) != 1) {
        // A picture given once cannot be drawn again: it is scaled.
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.scale(zoomOf(this), zoomOf(this));
        painter.drawImage(QPointF(), shown);
        return;
    }
    // Drawn at the screen's scale (and the zoom): device pixel for device pixel.
    paintDevicePixels(painter, shown, event->rect(),
                      source_ ? devicePixelRatioF() : shown.devicePixelRatio());
}

FormScrollBar::FormScrollBar(QWidget* parent) : QScrollBar(Qt::Horizontal, parent) {
    setFocusPolicy(Qt::StrongFocus);
    // The style paints the groove over the whole bar: what lies beneath need
    // not be painted when the slider moves.
    keepOpaque(this);
}

void FormScrollBar::keyPressEvent(QKeyEvent* event) {
    // Qt's scroll bar inverts its arrow keys; these follow the form's bar.
    SliderAction action = SliderNoAction;
    switch (event->key()) {
    case Qt::Key_Left:
    case Qt::Key_Up:
        action = SliderSingleStepSub;
        break;
    case Qt::Key_Right:
    case Qt::Key_Down:
        action = SliderSingleStepAdd;
        break;
    case Qt::Key_PageUp:
        action = SliderPageStepSub;
        break;
    case Qt::Key_PageDown:
        action = SliderPageStepAdd;
        break;
    case Qt::Key_Home:
        action = SliderToMinimum;
        break;
    case Qt::Key_End:
        action = SliderToMaximum;
        break;
    default:
        QScrollBar::keyPressEvent(event);
        return;
    }
    triggerAction(action);
    event->accept();
}

void FormScrollBar::wheelEvent(QWheelEvent* event) {
    // One position per notch, as an arrow click: a fast wheel must not skip
    // positions (the toolkit's default moves three at a time).
    const QPoint delta = event->angleDelta();
    wheelRemainder_ += delta.y() != 0 ? delta.y() : delta.x();
    constexpr int notch = 120;
    while (wheelRemainder_ >= notch) {
        wheelRemainder_ -= notch;
        triggerAction(SliderSingleStepSub);
    }
    while (wheelRemainder_ <= -notch) {
        wheelRemainder_ += notch;
        triggerAction(SliderSingleStepAdd);
    }
    event->accept();
}

// A step repaints the handle where it was and where it is, not the whole
// groove: the style's lines along a long groove are blended a pixel at a
// time, in batches that Qt hands to its thread pool.
void FormScrollBar::sliderChange(SliderChange change) {
    const int was = lastValue_;
    lastValue_ = value();
    // At an end an arrow may change its look.
    const auto atEnd = [this](int position) { return position <= minimum() || position >= maximum(); };
    if (change != SliderValueChange || atEnd(was) || atEnd(value())) return QScrollBar::sliderChange(change);
    // The style draws the handle's outline a pixel beyond its rectangle.
    const auto around = [this](const QRect& handle) {
        return QRect(handle.left() - 2, 0, handle.width() + 4, height());
    };
    update(QRegion(around(handleAt(was))) + around(handleAt(value())));
}

QRect FormScrollBar::handleAt(int position) const {
    QStyleOptionSlider option;
    initStyleOption(&option);
    option.sliderPosition = position;
    option.sliderValue = position;
    return style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
}

void FormScrollBar::cancelPress() {
    if (repeatAction() == SliderNoAction && !isSliderDown()) return;
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(), mapToGlobal(QPointF()), Qt::LeftButton,
                        Qt::NoButton, Qt::NoModifier);
    QCoreApplication::sendEvent(this, &release);
}

void FlatScrollBar::paintEvent(QPaintEvent* event) {
    QStyleOptionSlider option;
    initStyleOption(&option);
    const auto part = [&](QStyle::SubControl control) {
        return style()->subControlRect(QStyle::CC_ScrollBar, &option, control, this);
    };
    const QPalette& colours = palette();
    const QColor face = colours.color(QPalette::Window);
    const QColor ink = colours.color(QPalette::WindowText);
    const QColor groove = face.darker(118);
    const QColor greyed = face.darker(150);

    QPainter painter(this);
    painter.fillRect(rect(), groove);
    const qreal line = 1 / devicePixelRatioF() * std::max<qreal>(1, std::floor(devicePixelRatioF()));
    // The arrow buttons: a light face, a triangle pointing outward, greyed
    // where the bar is at that end.
    const auto button = [&](QStyle::SubControl control, bool atEnd, bool pointsRight) {
        const QRectF box = part(control);
        if (box.isEmpty() || !event->region().intersects(box.toAlignedRect())) return;
        painter.fillRect(box.adjusted(line, line, -line, -line), face);
        const qreal half = std::min(box.width(), box.height()) * 0.2;
        const QPointF centre = box.center();
        const qreal tip = pointsRight ? half : -half;
        const QPointF arrow[] = {centre + QPointF(tip, 0), centre + QPointF(-tip, -half * 1.6),
                                 centre + QPointF(-tip, half * 1.6)};
        painter.setPen(Qt::NoPen);
        painter.setBrush(!isEnabled() || atEnd ? greyed : ink);
        painter.drawPolygon(arrow, 3);
    };
    button(QStyle::SC_ScrollBarSubLine, value() <= minimum(), false);
    button(QStyle::SC_ScrollBarAddLine, value() >= maximum(), true);
    // The handle, darker while it is held.
    const QRectF handle = part(QStyle::SC_ScrollBarSlider);
    const QColor resting =
        QColor::fromRgbF(ink.redF() * 0.7f + face.redF() * 0.3f, ink.greenF() * 0.7f + face.greenF() * 0.3f,
                         ink.blueF() * 0.7f + face.blueF() * 0.3f);
    painter.fillRect(handle.adjusted(0, 2 * line, 0, -2 * line), !isEnabled()     ? greyed
                                                                 : isSliderDown() ? ink
                                                                                  : resting);
    if (hasFocus()) {
        const QColor focus = colours.color(QPalette::Highlight);
        const QRectF whole = QRectF(rect());
        const qreal w = 2 * line;
        painter.fillRect(QRectF(whole.left(), whole.top(), whole.width(), w), focus);
        painter.fillRect(QRectF(whole.left(), whole.bottom() + 1 - w, whole.width(), w), focus);
        painter.fillRect(QRectF(whole.left(), whole.top(), w, whole.height()), focus);
        painter.fillRect(QRectF(whole.right() + 1 - w, whole.top(), w, whole.height()), focus);
    }
}

template <class Place>
void LargeTextLabel::forEachGlyph(Place&& place) const {
    const QString shown = text();
    if (shown.isEmpty()) return;
    const qreal ratio = devicePixelRatioF();
    const QColor colour = palette().color(foregroundRole());
    if (font() != glyphFont_ || colour != glyphColour_ || ratio != glyphRatio_) {
        glyphs_.clear();
        glyphFont_ = font();
        glyphColour_ = colour;
        glyphRatio_ = ratio;
    }
    // All found or filled first: filling one may move the others.
    QVarLengthArray<QString, 16> characters;
    qreal width = 0;
    for (qsizetype i = 0; i < shown.size();) {
        const qsizetype length =
            shown.at(i).isHighSurrogate() && i + 1 < shown.size() ? 2 : 1; // a pair as one
        characters.append(shown.mid(i, length));
        width += glyph(characters.back()).advance;
        i += length;
    }
    const QFontMetricsF metrics(font());
    const QRectF box = QRectF(contentsRect()).adjusted(margin(), margin(), -margin(), -margin());
    const Qt::Alignment align = QStyle::visualAlignment(layoutDirection(), alignment());
    qreal x = box.left();
    if (align & Qt::AlignRight) x = box.right() - width;
    if (align & Qt::AlignHCenter) x = box.left() + (box.width() - width) / 2;
    qreal top = box.top() + (box.height() - metrics.height()) / 2;
    if (align & Qt::AlignTop) top = box.top();
    if (align & Qt::AlignBottom) top = box.bottom() - metrics.height();
    const int baseline = qRound((top + metrics.ascent()) * ratio);
    for (const QString& character : characters) {
        const Glyph& kept = glyph(character);
        place(kept, QPoint(qRound(x * ratio), baseline));
        x += kept.advance;
    }
}

// The character's picture for the font, colour and scale the glyphs are kept for.
const LargeTextLabel::Glyph& LargeTextLabel::glyph(const QString& character) const {
    const auto found = glyphs_.constFind(character);
    if (found != glyphs_.constEnd()) return *found;
    // The character's bounds and two device pixels around them for the edges.
    const qreal ratio = glyphRatio_;
    const QFontMetricsF metrics(glyphFont_);
    const auto devicePixels = [ratio](const QRectF& rect) {
        return QRect(QPoint(qFloor(rect.left() * ratio), qFloor(rect.top() * ratio)),
                     QPoint(qCeil(rect.right() * ratio) - 1, qCeil(rect.bottom() * ratio) - 1));
    };
    const QRect device = devicePixels(metrics.boundingRect(character)).adjusted(-2, -2, 2, 2);
    Glyph glyph{QImage(device.size(), QImage::Format_ARGB32_Premultiplied), -device.topLeft(),
                devicePixels(metrics.tightBoundingRect(character)), metrics.horizontalAdvance(character)};
    glyph.picture.fill(Qt::transparent);
    glyph.picture.setDevicePixelRatio(ratio);
    QPainter painter(&glyph.picture);
    painter.setFont(glyphFont_);
    painter.setPen(glyphColour_);
    painter.drawText(QPointF(glyph.origin) / ratio, character);
    return *glyphs_.insert(character, std::move(glyph));
}

QRectF LargeTextLabel::inkRect() const {
    QRect ink;
    forEachGlyph([&](const Glyph& glyph, QPoint pen) { ink |= glyph.ink.translated(pen); });
    const qreal ratio = devicePixelRatioF();
    return QRectF(QPointF(ink.topLeft()) / ratio, QSizeF(ink.size()) / ratio);
}

void LargeTextLabel::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const qreal ratio = devicePixelRatioF();
    forEachGlyph([&](const Glyph& glyph, QPoint pen) {
        painter.drawImage(QPointF(pen - glyph.origin) / ratio, glyph.picture);
    });
}

void setTextIfChanged(QLineEdit* edit, const QString& text) {
    const bool asSetTextLeavesIt = edit->text() == text && edit->cursorPosition() == text.size() &&
                                   !edit->hasSelectedText() && !edit->isUndoAvailable() &&
                                   !edit->isRedoAvailable() && !edit->isModified();
    if (!asSetTextLeavesIt) edit->setText(text);
}

} // namespace wb
