// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QHash>
#include <QLineEdit>
#include <QTextLayout>

#include <utility>

namespace wb {

// Gives a field the look that the window's fields have from their style
// sheet (white, a black line around, black text one pixel in from it)
// through a light style instead: a field drawn by the style sheet engine
// takes nearly twice as long to paint, which matters for the fields whose
// text changes at every step of a drag.
void drawAsPlainField(QLineEdit* edit);

// A read-only plain field that shows a result changing at every step of a
// drag. It draws its text itself where nothing is unusual, to the same pixels
// as the line edit's own painting, which would measure the text's ink again
// at every paint (a third of its cost) to make room for tall glyphs. Anything
// else (a selection, focus, no frame, text that does not fit, another
// alignment or style, ink taller than the font) is painted by the line edit.
class ResultField : public QLineEdit {
    Q_OBJECT
public:
    explicit ResultField(QWidget* parent = nullptr);

    // Whether the next paint takes the short way (for tests).
    bool drawsTextItself();

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    // The text laid out as the line edit lays it out, for the current text.
    const QTextLayout& layout();
    // A glyph's ink, above (negative) and below the baseline.
    std::pair<qreal, qreal> inkOf(QChar c);
    QRect textArea(); // the contents within the text margins

    QTextLayout layout_;
    QString laidOut_;
    bool layoutValid_ = false;
    QRect contents_; // the style's contents rectangle, for the current size and style
    bool contentsValid_ = false;
    QHash<QChar, std::pair<qreal, qreal>> ink_;
};

} // namespace wb
