// SPDX-License-Identifier: GPL-2.0-or-later
#include "ui/plainfield.h"

#include "ui/widgets.h"

#include <QCoreApplication>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
#include <QProxyStyle>
#include <QStyleOption>

#include <algorithm>

namespace wb {
namespace {

// White within a black line one pixel wide, in two opaque fills.
void fillPlainPanel(QPainter& painter, const QRect& r) {
    painter.fillRect(r, QColor(Qt::black));
    painter.fillRect(r.adjusted(1, 1, -1, -1), QColor(Qt::white));
}

class PlainFieldStyle : public QProxyStyle {
public:
    void drawPrimitive(PrimitiveElement element, const QStyleOption* option, QPainter* painter,
                       const QWidget* widget) const override {
        if (element == PE_PanelLineEdit)
            fillPlainPanel(*painter, option->rect);
        else
            QProxyStyle::drawPrimitive(element, option, painter, widget);
    }
    int pixelMetric(PixelMetric metric, const QStyleOption* option, const QWidget* widget) const override {
        return metric == PM_DefaultFrameWidth ? 1 : QProxyStyle::pixelMetric(metric, option, widget);
    }
};

// One style for all plain fields, owned by the application: a later
// application (a test's) gets a new one.
PlainFieldStyle* plainFieldStyle() {
    static QPointer<PlainFieldStyle> style;
    if (!style) {
        style = new PlainFieldStyle;
        style->setParent(QCoreApplication::instance());
    }
    return style;
}

// The line edit's space between the text area and the text's left edge.
constexpr int LineEditTextIndent = 2;

} // namespace

void drawAsPlainField(QLineEdit* edit) {
    edit->setStyle(plainFieldStyle());
    // The style sheet's padding of one pixel beside the line.
    edit->setTextMargins(1, 0, 1, 0);
    QPalette colours = edit->palette();
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, Qt::black);
    edit->setPalette(colours);
    keepOpaque(edit);
}

ResultField::ResultField(QWidget* parent) : QLineEdit(parent) {
    setReadOnly(true);
    drawAsPlainField(this);
    layout_.setCacheEnabled(true);
}

const QTextLayout& ResultField::layout() {
    if (!layoutValid_ || laidOut_ != text()) {
        // As the line edit lays out its text: one line, trailing spaces
        // included, in the field's direction and font.
        laidOut_ = text();
        layout_.setFont(font());
        layout_.setText(laidOut_);
        QTextOption option = layout_.textOption();
        option.setTextDirection(layoutDirection());
        option.setFlags(QTextOption::IncludeTrailingSpaces);
        layout_.setTextOption(option);
        layout_.beginLayout();
        layout_.createLine();
        layout_.endLayout();
        layoutValid_ = true;
    }
    return layout_;
}

std::pair<qreal, qreal> ResultField::inkOf(QChar c) {
    const auto known = ink_.constFind(c);
    if (known != ink_.cend()) return *known;
    const QRectF ink = QFontMetricsF(font()).boundingRect(c);
    return *ink_.insert(c, {ink.top(), ink.bottom()});
}

QRect ResultField::textArea() {
    if (!contentsValid_) {
        QStyleOptionFrame option;
        initStyleOption(&option);
        contents_ = style()->subElementRect(QStyle::SE_LineEditContents, &option, this);
        contentsValid_ = true;
    }
    return contents_.marginsRemoved(textMargins());
}

bool ResultField::drawsTextItself() {
    const QString shown = text();
    if (style() != plainFieldStyle() || !hasFrame() || !isReadOnly() || echoMode() != Normal ||
        hasSelectedText() || hasFocus() || !placeholderText().isEmpty() ||
        layoutDirection() != Qt::LeftToRight || shown.isRightToLeft() ||
        alignment() != (Qt::AlignLeft | Qt::AlignVCenter))
        return false;
    // The line edit makes its line as tall as the text's ink (from its
    // highest point down to the baseline or below) where that is taller than
    // the font. The union of the glyphs' ink bounds it, and a pixel to spare
    // covers its rounding.
    qreal top = 0, bottom = 0;
    for (const QChar c : shown) {
        // Characters the line edit shows otherwise than they are.
        if (c.unicode() < 0x20 || c == QChar::LineSeparator || c == QChar::ParagraphSeparator ||
            c == QChar::ObjectReplacementCharacter || !c.isPrint())
            return false;
        const auto [above, below] = inkOf(c);
        top = std::min(top, above);
        bottom = std::max(bottom, below);
    }
    if (bottom - top + 1 > fontMetrics().height()) return false;
    const int widthUsed = qRound(layout().lineAt(0).naturalTextWidth()) + 1;
    return widthUsed <= textArea().width() - 2 * LineEditTextIndent;
}

void ResultField::paintEvent(QPaintEvent* event) {
    if (!drawsTextItself()) {
        QLineEdit::paintEvent(event);
        return;
    }
    QPainter painter(this);
    fillPlainPanel(painter, rect());
    const QRect area = textArea();
    painter.setClipRect(area);
    // The line edit's placement of a line that fits, aligned left and
    // centred in height, its baseline where the font's would be.
    const QFontMetrics metrics = fontMetrics();
    const int lineTop = area.y() + (area.height() - metrics.height() + 1) / 2;
    const QTextLine line = layout().lineAt(0);
    const QPoint topLeft(area.x() + LineEditTextIndent, lineTop - (qRound(line.ascent()) - metrics.ascent()));
    painter.setPen(palette().text().color());
    layout_.draw(&painter, topLeft, {}, QRectF(area));
}

void ResultField::changeEvent(QEvent* event) {
    switch (event->type()) {
    case QEvent::FontChange:
        ink_.clear();
        layoutValid_ = false;
        contentsValid_ = false;
        break;
    case QEvent::StyleChange:
    case QEvent::LayoutDirectionChange:
    case QEvent::ContentsRectChange:
        layoutValid_ = false;
        contentsValid_ = false;
        break;
    default:
        break;
    }
    QLineEdit::changeEvent(event);
}

void ResultField::resizeEvent(QResizeEvent* event) {
    contentsValid_ = false;
    QLineEdit::resizeEvent(event);
}

} // namespace wb
