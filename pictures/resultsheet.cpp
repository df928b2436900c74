// SPDX-License-Identifier: GPL-2.0-or-later
#include "pictures/resultsheet.h"

#include "physics/fault.h"
#include "physics/gasdisk.h"
#include "physics/laws.h"
#include "pictures/chartpictures.h"
#include "pictures/fitpictures.h"
#include "pictures/palette.h"

#include <QCoreApplication>
#include <QFontMetricsF>
#include <QLocale>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QTextLayout>

#include <algorithm>
#include <array>
#include <functional>

namespace wb::sheet {
namespace {

using M = DiagramMapping;

// Layout in points.
constexpr qreal Left = 45, Right = A4Points.width() - 45;
constexpr qreal Top = 40, Bottom = A4Points.height() - 36;
constexpr qreal Width = Right - Left;
constexpr qreal ColumnWidth = 245;
constexpr qreal RightColumn = Right - ColumnWidth;
constexpr qreal ChartScale = 0.6; // points per chart pixel
constexpr qreal StripScale = 1.05;
// The added sections (the tasks) on the pages after the result.
constexpr qreal SectionText = 10;
constexpr qreal SectionTitle = 11.5;
constexpr qreal Indent = 14;    // per two leading spaces of a line
constexpr qreal MarkWidth = 13; // a check's dot before its text
constexpr qreal PageTop = 78;   // below the running header of a following page

const QString NoBreak = QStringLiteral("\u00a0");

// Text is laid out ten times finer than a point, so that the advances of the
// glyphs, which the font rounds to whole units, are exact to a tenth of one.
constexpr qreal Fine = 10;

QFont sheetFont(qreal points, bool bold, bool italic = false) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(qRound(points * Fine));
    font.setBold(bold);
    font.setItalic(italic);
    return font;
}

// Paper versions of the verdict colours: darker than the panel's, which are
// made for dark grey.
QColor paperColour(std::optional<fit::Verdict> verdict) {
    return verdict ? QColor::fromRgb(palette::verdictOnPaper(*verdict)) : QColor(Qt::black);
}

QString orDash(const QString& text) {
    return text.trimmed().isEmpty() ? QStringLiteral("–") : text;
}

QString withUnit(const QString& value, const char* unit) {
    if (value.trimmed().isEmpty()) return QStringLiteral("–");
    return value + NoBreak + QString::fromUtf8(unit);
}

// Writes text into a box of points; returns the height it took.
// Measuring, it only tells the heights the texts would take.
class Writer {
public:
    explicit Writer(QPainter& painter, bool measuring = false) : p_(painter), measuring_(measuring) {}

    bool drawing() const { return !measuring_; }

    qreal text(const QRectF& box, int flags, const QString& text, qreal points, bool bold = false,
               const QColor& colour = Qt::black, bool italic = false) {
        const QFont font = sheetFont(points, bold, italic);
        if (measuring_) {
            const QRectF fine(0, 0, box.width() * Fine, box.height() * Fine);
            return QFontMetricsF(font).boundingRect(fine, flags, text).height() / Fine;
        }
        p_.save();
        p_.scale(1 / Fine, 1 / Fine);
        p_.setFont(font);
        p_.setPen(colour);
        QRectF used;
        const QRectF fine(box.x() * Fine, box.y() * Fine, box.width() * Fine, box.height() * Fine);
        p_.drawText(fine, flags, text, &used);
        p_.restore();
        return used.height() / Fine;
    }

    // Wrapped text from `top` down, line by line, as far as `bottom`: no line
    // is drawn that would reach past it (text cut off by a clip would still
    // be read by a PDF reader). Returns where the next line would start;
    // `cut` is set when lines were left out.
    qreal lines(qreal x, qreal top, qreal width, qreal bottom, const QString& text, qreal points, bool bold,
                bool* cut) {
        const QFont font = sheetFont(points, bold);
        qreal y = top * Fine;
        p_.save();
        p_.scale(1 / Fine, 1 / Fine);
        p_.setPen(Qt::black);
        for (const QString& paragraph : text.split(QLatin1Char('\n'))) {
            QTextLayout layout(paragraph, font, p_.device());
            QTextOption option;
            option.setWrapMode(QTextOption::WordWrap);
            layout.setTextOption(option);
            layout.beginLayout();
            for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
                line.setLineWidth(width * Fine);
                line.setPosition(QPointF(0, 0));
            }
            layout.endLayout();
            for (int i = 0; i < layout.lineCount(); ++i) {
                const QTextLine line = layout.lineAt(i);
                if (y + line.height() > bottom * Fine) {
                    *cut = true;
                    p_.restore();
                    return bottom;
                }
                line.draw(&p_, QPointF(x * Fine, y - line.y()));
                y += line.height();
            }
        }
        p_.restore();
        return y / Fine;
    }

    // The height a text takes in a box of this width.
    static qreal height(qreal width, int flags, const QString& text, qreal points, bool bold = false,
                        bool italic = false) {
        const QFontMetricsF metrics(sheetFont(points, bold, italic));
        return metrics.boundingRect(QRectF(0, 0, width * Fine, 1e6), flags, text).height() / Fine;
    }

    static qreal lineHeight(qreal points, bool bold = false) {
        return QFontMetricsF(sheetFont(points, bold)).lineSpacing() / Fine;
    }

    // A row of a table: the label on the left, the value at the right edge.
    qreal row(qreal x, qreal y, qreal width, const QString& label, const QString& value, qreal points = 9) {
        const qreal line = lineHeight(points);
        const qreal valueWidth = QFontMetricsF(sheetFont(points, true)).horizontalAdvance(value) / Fine;
        text(QRectF(x, y, width - valueWidth - 6, line * 3), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
             label, points);
        text(QRectF(x, y, width, line), Qt::AlignRight | Qt::AlignTop, value, points, true);
        return std::max(line, height(width - valueWidth - 6, Qt::TextWordWrap, label, points)) + 2;
    }

    void rule(qreal y, qreal x0 = Left, qreal x1 = Right) {
        if (measuring_) return;
        p_.save();
        p_.setPen(QPen(QColor(150, 150, 150), 0.5));
        p_.drawLine(QPointF(x0, y), QPointF(x1, y));
        p_.restore();
    }

private:
    QPainter& p_;
    bool measuring_;
};

// The curves of the velocity diagram in chart pixels, unrounded: the values
// the window rounds to its pixels, drawn on paper at the printer's resolution.
// A point lies in the middle of the pixel the window draws it on.
QPointF chartPoint(int step, long double velocity) {
    return {M::OriginX + step + 0.5, M::OriginY + 0.5 - static_cast<double>(velocity * M::VelocityScale)};
}

struct Curve {
    QPolygonF points;
    QColor colour;
    qreal width = 1;
    QList<qreal> dashes; // empty: solid
};

// The curves the window draws, each up to where the model faults there; a
// fault ends the curves after it, as it ends the window's update.
QList<Curve> modelCurves(const Contents& contents) {
    QList<Curve> curves;
    if (contents.kept) {
        Curve kept{{chartPoint(0, 0)}, QColor::fromRgb(palette::KeptGrey), 2, {3, 2}};
        for (std::size_t i = 0; i < contents.kept->velocity.size(); ++i)
            kept.points << chartPoint(static_cast<int>(i) + 1, contents.kept->velocity[i]);
        curves << kept;
    }
    if (!contents.curves) return curves;

    ModelState s = contents.model;
    std::array<long double, M::LastStep + 1> diskVelocity{}, haloMass{};
    Curve disk{{chartPoint(0, 0)}, QColor::fromRgb(palette::Red), 1, {}};
    Curve halo{{chartPoint(0, 0)}, QColor::fromRgb(palette::Blue), 1, {}};
    Curve total{{chartPoint(0, 0)}, QColor::fromRgb(palette::Black), 2, {}};
    Curve mond{{chartPoint(0, 0)}, QColor::fromRgb(palette::MondGreen), 2, {2, 2}};
    Curve gasCurve{{chartPoint(0, 0)}, QColor::fromRgb(palette::GasViolet), 2, {1, 3}};
    const auto* gas = s.Gas ? &gas::velocitySquaredAtSteps() : nullptr;
    const auto finish = [&] {
        for (Curve* curve : {&disk, &halo, &gasCurve, &total, &mond})
            if (curve->points.size() > 1) curves << *curve;
        return curves;
    };
    try {
        for (int step = 1; step <= M::LastStep; ++step) {
            const long double r = M::radiusAtStep(step);
            diskVelocity[step] = DiskVelocity(s, r);
            disk.points << chartPoint(step, diskVelocity[step]);
        }
        for (int step = 1; step <= M::LastStep; ++step) {
            const long double r = M::radiusAtStep(step);
            haloMass[step] = HaloMass(s, r);
            halo.points << chartPoint(step, HaloVelocity(r, haloMass[step]));
        }
        if (gas)
            for (int step = 1; step <= M::LastStep; ++step)
                gasCurve.points << chartPoint(step, gas::signedVelocity((*gas)[step]));
        for (int step = 1; step <= M::LastStep; ++step) {
            const long double r = M::radiusAtStep(step);
            const long double mass = DiskMassFromVelocity(r, diskVelocity[step]) + haloMass[step];
            total.points << chartPoint(step, gas ? TotalVelocityWithGas(r, mass, (*gas)[step])
                                                 : TotalVelocity(r, mass));
        }
        if (contents.mond)
            for (int step = 1; step <= M::LastStep; ++step) {
                const long double r = M::radiusAtStep(step);
                mond.points << chartPoint(
                    step,
                    gas ? MondVelocityOfSquared(r, diskVelocity[step] * diskVelocity[step] + (*gas)[step])
                        : MondVelocity(r, diskVelocity[step]));
            }
    } catch (const ModelFault&) {
        // What was computed before the fault is drawn, as in the window.
    }
    return finish();
}

void drawCurve(QPainter& p, const Curve& curve) {
    // A solid curve covers its last pixel whole, as the window's does.
    QPen pen(curve.colour, curve.width, Qt::SolidLine, curve.dashes.isEmpty() ? Qt::SquareCap : Qt::FlatCap,
             Qt::RoundJoin);
    if (!curve.dashes.isEmpty()) pen.setDashPattern(curve.dashes);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Far outside values would make numbers no page reader wants.
    QPolygonF shown;
    for (const QPointF& point : curve.points)
        shown << QPointF(point.x(), std::clamp(point.y(), -1000.0, 2000.0));
    p.drawPolyline(shown);
}

// The window's legend lines below the chart's own three.
void drawLegendLines(QPainter& p, const Contents& contents) {
    using charts::Legend;
    int line = 3; // below the chart's three
    const auto next = [&](const QString& text) {
        p.drawText(Legend::RightLeft, Legend::baseline(line++), text);
    };
    p.setFont(charts::sansFont(13, false));
    if (contents.mond) {
        p.setPen(QColor::fromRgb(palette::MondGreen));
        next(QStringLiteral("MOND = grün"));
    }
    if (contents.curves && contents.model.Gas) {
        p.setPen(QColor::fromRgb(palette::GasViolet));
        next(QStringLiteral("Gas = violett"));
    }
    if (contents.kept) {
        p.setPen(QColor::fromRgb(palette::KeptGrey));
        next(QStringLiteral("Festgehalten = grau"));
        next(QStringLiteral("χ²/ν = %1").arg(orDash(contents.keptReducedChiSquare)));
    }
}

} // namespace

void paintDiagram(QPainter& p, const Contents& contents) {
    p.save();
    charts::paintVelocityChart(p);
    p.save();
    // The curves within the frame: one below zero (the gas's, where it pulls
    // outward) ends at the radius axis as in the window, one above 200 km/s
    // at the frame's top line.
    QRect area = DiagramMapping::curveArea();
    area.setTop(charts::Frame::Top);
    p.setClipRect(area, Qt::IntersectClip);
    p.setRenderHint(QPainter::Antialiasing, true);
    for (const Curve& curve : modelCurves(contents))
        drawCurve(p, curve);
    p.restore();
    drawLegendLines(p, contents);
    p.restore();
}

namespace {

// The two columns beneath the diagram from `top`: the model and its mass
// budget, the goodness of fit and the residual strip. Returns the lower end.
qreal drawColumns(QPainter& p, Writer& write, const Contents& c, qreal top) {
    // Left column: the model and its mass budget.
    qreal left = top;
    write.text(QRectF(Left, left, ColumnWidth, 14), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Modell"),
               11, true);
    left += 17;
    left += write.row(Left, left, ColumnWidth, QStringLiteral("Anfangsflächendichte der Scheibe"),
                      withUnit(c.diskDensity, "kg/m²"));
    left += write.row(Left, left, ColumnWidth, QStringLiteral("Skalenlänge der Scheibe"),
                      withUnit(c.diskScale, "kpc"));
    left += write.row(Left, left, ColumnWidth, QStringLiteral("Dicke der Scheibe"),
                      QStringLiteral("0,5") + NoBreak + QStringLiteral("kpc"));
    left += write.row(Left, left, ColumnWidth, QStringLiteral("Anfangsdichte des Halos"),
                      withUnit(c.haloDensity, "kg/m³"));
    left += write.row(Left, left, ColumnWidth, QStringLiteral("Skalenlänge des Halos"),
                      withUnit(c.haloScale, "kpc"));
    left += write.text(QRectF(Left, left, ColumnWidth, 30), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                       QStringLiteral("Halo: ") + c.haloLaw, 9) +
            10;
    write.text(QRectF(Left, left, ColumnWidth, 14), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("Massenverteilung bei 30") + NoBreak + QStringLiteral("kpc"), 11, true);
    left += 17;
    const auto budget = [&](const QString& part, const QString& mass, const QString& share) {
        return write.row(Left, left, ColumnWidth, part,
                         QStringLiteral("%1 Mrd.%2Sonnenmassen, %3")
                             .arg(orDash(mass), NoBreak,
                                  share.trimmed().isEmpty() ? QStringLiteral("–")
                                                            : share + NoBreak + QStringLiteral("%")));
    };
    left += budget(QStringLiteral("Scheibe"), c.diskMass, c.diskShare);
    left += budget(QStringLiteral("Dunkle Materie"), c.haloMass, c.haloShare);
    if (c.model.Gas) left += budget(QStringLiteral("Gas (HI mit Helium)"), c.gasMass, c.gasShare);

    // Right column: the goodness of fit and the residual strip.
    qreal right = top;
    write.text(QRectF(RightColumn, right, ColumnWidth, 14), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("Anpassung an die Messwerte"), 11, true);
    right += 17;
    right += write.row(RightColumn, right, ColumnWidth, QStringLiteral("χ²/Freiheitsgrad"),
                       orDash(c.reducedChiSquare));
    right += write.row(RightColumn, right, ColumnWidth,
                       QStringLiteral("mittlere quadratische Abweichung (RMS)"), withUnit(c.rms, "km/s"));
    if (!c.verdict.isEmpty())
        right += write.text(QRectF(RightColumn, right, ColumnWidth, 30),
                            Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, c.verdict, 10, true,
                            paperColour(c.verdictKind)) +
                 2;
    if (!c.endNote.isEmpty())
        right += write.text(QRectF(RightColumn, right, ColumnWidth, 30),
                            Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, c.endNote, 8.5, false, Qt::black,
                            true) +
                 2;
    if (!c.fitRanges.isEmpty()) {
        right += write.text(QRectF(RightColumn, right, ColumnWidth, 14), Qt::AlignLeft | Qt::AlignTop,
                            QStringLiteral("Bereiche der Anpassung (χ² höchstens um 1 über dem kleinsten):"),
                            8.5, true) +
                 1;
        for (const QString& range : c.fitRanges)
            right += write.text(QRectF(RightColumn, right, ColumnWidth, 30),
                                Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, range, 8.5) +
                     1;
        right += 1;
    }
    if (c.mond) {
        right += 4;
        right +=
            write.row(RightColumn, right, ColumnWidth, QStringLiteral("MOND (ohne Halo): χ²/Freiheitsgrad"),
                      orDash(c.mondReducedChiSquare));
        if (!c.mondVerdict.isEmpty())
            right += write.text(QRectF(RightColumn, right, ColumnWidth, 30),
                                Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap, c.mondVerdict, 10, true,
                                paperColour(c.mondVerdictKind)) +
                     2;
    }
    if (c.kept) {
        right += 4;
        right += write.row(RightColumn, right, ColumnWidth,
                           QStringLiteral("Festgehaltene Kurve: χ²/Freiheitsgrad"),
                           orDash(c.keptReducedChiSquare));
    }
    right += 6;
    write.text(QRectF(RightColumn, right, ColumnWidth, 14), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("Abweichung in Einheiten von σ"), 9, true);
    right += 14;
    if (write.drawing()) {
        p.save();
        p.translate(RightColumn + ColumnWidth - fitpictures::StripMapping::Width * StripScale, right);
        p.scale(StripScale, StripScale);
        fitpictures::paintResidualStripOnPaper(p, c.readout);
        p.restore();
    }
    right += fitpictures::StripMapping::Height * StripScale + 3;
    right += write.text(QRectF(RightColumn, right, ColumnWidth, 40),
                        Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                        QStringLiteral("Rot: Modell zu schnell, blau: zu langsam. σᵢ ist die halbe Länge des "
                                       "Fehlerbalkens; der wahre Wert liegt in etwa 68") +
                            NoBreak + QStringLiteral("% der Fälle innerhalb von ±σᵢ."),
                        7.5, false, QColor(60, 60, 60));

    return std::max(left, right);
}

} // namespace

namespace {

// The footer every page has: the program and the page's number.
void drawPageNumber(Writer& write, int page, int pages) {
    write.text(QRectF(Left, Bottom - 10, Width, 10), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("Erstellt mit Wirbelbahn %1").arg(QCoreApplication::applicationVersion()), 7,
               false, QColor(110, 110, 110));
    write.text(QRectF(Left, Bottom - 11, Width, 11), Qt::AlignRight | Qt::AlignTop,
               QStringLiteral("Seite %1 von %2").arg(page).arg(pages), 9, false, QColor(60, 60, 60));
}

// The name as the sheet's header shows it, or a line to write it on.
void drawName(Writer& write, qreal x, qreal y, qreal width, const QString& name) {
    write.text(QRectF(x, y, width, 14), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Name:"), 10, true);
    const qreal labelWidth =
        QFontMetricsF(sheetFont(10, true)).horizontalAdvance(QStringLiteral("Name: ")) / Fine;
    if (name.trimmed().isEmpty())
        write.rule(y + 12, x + labelWidth, x + std::min(width, 255.0));
    else
        write.text(QRectF(x + labelWidth, y, width - labelWidth, 14), Qt::AlignLeft | Qt::AlignTop, name, 10);
}

// The page with the result itself: heading, diagram, model, fit, budget and
// the residual strip.
void paintResultPage(QPainter& p, const Contents& c, int pages) {
    p.save();
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    Writer write(p);
    const QLocale german(QLocale::German, QLocale::Germany);

    // Heading: title, date and time, name.
    qreal y = Top;
    write.text(QRectF(Left, y, Width, 24), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("Die Wirbelbahn der Galaxie NGC 3198"), 16, true);
    const QString when = QStringLiteral("%1, %2 Uhr")
                             .arg(german.toString(c.created.date(), QStringLiteral("dd.MM.yyyy")),
                                  german.toString(c.created.time(), QStringLiteral("HH:mm")));
    write.text(QRectF(Left, y + 4, Width, 14), Qt::AlignRight | Qt::AlignTop, when, 9);
    y += 24;
    write.text(QRectF(Left, y, Width, 14), Qt::AlignLeft | Qt::AlignTop,
               QStringLiteral("Ergebnis der Anpassung an die gemessene Rotationskurve"), 10);
    y += 20;
    drawName(write, Left, y, 300, c.name);
    y += 20;
    write.rule(y);
    y += 8;

    // The source of the measurements at the foot of the page.
    const QString source = QStringLiteral(
        "Messwerte: T. S. van Albada, J. N. Bahcall, K. Begeman, R. Sancisi: Distribution of dark "
        "matter in the spiral galaxy NGC 3198. The Astrophysical Journal 295 (1985), S. 305–313; "
        "gemessen an der 21-cm-Linie des neutralen Wasserstoffs mit den Radioteleskopen in Westerbork "
        "(WSRT, Niederlande).");
    const qreal sourceHeight = Writer::height(Width, Qt::TextWordWrap, source, 7.5);
    const qreal footer = Bottom - sourceHeight - 12;
    write.rule(footer - 4);
    write.text(QRectF(Left, footer, Width, sourceHeight + 1), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
               source, 7.5);
    drawPageNumber(write, 1, pages);

    // The diagram, centred, as large as the columns leave room for.
    Writer measure(p, true);
    const qreal columns = drawColumns(p, measure, c, 0);
    const qreal scale = std::min((footer - 14 - columns - 12 - y) / 520, ChartScale);
    const QSizeF chart(770 * scale, 520 * scale);
    p.save();
    p.translate(Left + (Width - chart.width()) / 2, y);
    p.scale(scale, scale);
    paintDiagram(p, c);
    p.restore();
    y += chart.height() + 12;

    drawColumns(p, write, c, y);
    p.restore();
}

// The added sections (the tasks) flowing over the pages after the result:
// never cut, a title kept with its first line. Measuring, it only counts the
// pages; drawing, `newPage` starts each one.
class SectionFlow {
public:
    SectionFlow(QPainter& painter, const Contents& contents, int pages, std::function<bool()> newPage)
        : p_(painter), write_(painter, !newPage), c_(contents), pages_(pages), newPage_(std::move(newPage)) {}

    // The pages the sections took; 0 without sections.
    int run() {
        if (c_.sections.isEmpty()) return 0;
        startPage();
        for (const Section& section : c_.sections) {
            const QStringList lines = section.text.split(QLatin1Char('\n'));
            // The title stays with the section's first line.
            const qreal first = lines.isEmpty() ? 0 : heightOf(lines.first());
            const qreal title =
                Writer::height(Width, Qt::TextWordWrap, section.title, SectionTitle, true) + 3;
            if (y_ > PageTop && y_ + title + first > Bottom - 24)
                startPage();
            else if (y_ > PageTop)
                y_ += 10;
            write_.text(QRectF(Left, y_, Width, title + 20), Qt::AlignLeft | Qt::AlignTop | Qt::TextWordWrap,
                        section.title, SectionTitle, true);
            y_ += title; // as measured, so that both passes break the pages alike
            for (const QString& line : lines)
                drawLine(line);
        }
        return page_ - 1;
    }

private:
    void startPage() {
        ++page_;
        y_ = PageTop;
        if (!write_.drawing()) return;
        newPage_();
        // The running header: whose sheet this is, on every page.
        write_.text(QRectF(Left, Top, Width, 14), Qt::AlignLeft | Qt::AlignTop,
                    QStringLiteral("Die Wirbelbahn der Galaxie NGC 3198 – Ergebnis"), 10, true);
        drawName(write_, Right - 255, Top, 255, c_.name);
        write_.rule(Top + 22);
        drawPageNumber(write_, page_, pages_);
    }

    // A line's indent and its mark: two leading spaces an indent, a leading
    // "● " (met) or "○ " (not met) a coloured dot.
    struct Shape {
        qreal indent = 0;
        QString text;
        int mark = 0; // 1 met, -1 not met
    };
    static Shape shapeOf(const QString& line) {
        Shape shape;
        qsizetype spaces = 0;
        while (spaces < line.size() && line.at(spaces) == QLatin1Char(' '))
            ++spaces;
        shape.indent = Indent * static_cast<qreal>(spaces / 2);
        shape.text = line.mid(spaces);
        if (shape.text.startsWith(QStringLiteral("● ")) || shape.text.startsWith(QStringLiteral("○ "))) {
            shape.mark = shape.text.startsWith(QStringLiteral("●")) ? 1 : -1;
            shape.text = shape.text.mid(2);
        }
        return shape;
    }

    qreal widthOf(const Shape& shape) const { return Width - shape.indent - (shape.mark ? MarkWidth : 0); }

    qreal heightOf(const QString& line) const {
        const Shape shape = shapeOf(line);
        if (shape.text.isEmpty()) return Writer::lineHeight(SectionText) / 2;
        return Writer::height(widthOf(shape), Qt::TextWordWrap, shape.text, SectionText);
    }

    // Line by line of its wrapped text, each on the page it fits on.
    void drawLine(const QString& line) {
        const Shape shape = shapeOf(line);
        if (shape.text.isEmpty()) {
            y_ += Writer::lineHeight(SectionText) / 2;
            return;
        }
        const QFont font = sheetFont(SectionText, false);
        QTextLayout layout(shape.text, font, p_.device());
        QTextOption option;
        option.setWrapMode(QTextOption::WordWrap);
        layout.setTextOption(option);
        layout.beginLayout();
        for (QTextLine l = layout.createLine(); l.isValid(); l = layout.createLine()) {
            l.setLineWidth(widthOf(shape) * Fine);
            l.setPosition(QPointF(0, 0));
        }
        layout.endLayout();
        const qreal x = Left + shape.indent + (shape.mark ? MarkWidth : 0);
        for (int i = 0; i < layout.lineCount(); ++i) {
            const QTextLine l = layout.lineAt(i);
            const qreal height = l.height() / Fine;
            if (y_ + height > Bottom - 24) startPage();
            if (write_.drawing()) {
                if (i == 0 && shape.mark) drawMark(Left + shape.indent, y_, height, shape.mark > 0);
                p_.save();
                p_.scale(1 / Fine, 1 / Fine);
                p_.setPen(Qt::black);
                l.draw(&p_, QPointF(x * Fine, y_ * Fine - l.y()));
                p_.restore();
            }
            y_ += height;
        }
    }

    void drawMark(qreal x, qreal y, qreal height, bool met) {
        p_.save();
        const QColor colour = met ? QColor(0, 128, 0) : QColor(176, 0, 0);
        p_.setPen(QPen(colour, 1));
        p_.setBrush(met ? QBrush(colour) : Qt::NoBrush);
        p_.drawEllipse(QPointF(x + 4.5, y + height / 2), 3.5, 3.5);
        p_.restore();
    }

    QPainter& p_;
    Writer write_;
    const Contents& c_;
    int pages_;
    std::function<bool()> newPage_;
    int page_ = 1; // the result's page comes first
    qreal y_ = PageTop;
};

} // namespace

int pageCount(QPainter& painter, const Contents& contents) {
    return 1 + SectionFlow(painter, contents, 0, {}).run();
}

bool paintPages(QPainter& painter, const Contents& contents, const std::function<bool()>& newPage) {
    const int pages = pageCount(painter, contents);
    paintResultPage(painter, contents, pages);
    bool started = true;
    SectionFlow(painter, contents, pages, [&] {
        started = started && newPage();
        return started;
    }).run();
    return started;
}

bool writePdf(QIODevice* device, const Contents& contents) {
    QPdfWriter writer(device);
    writer.setCreator(QStringLiteral("Wirbelbahn"));
    writer.setTitle(QStringLiteral("Ergebnis: Die Wirbelbahn der Galaxie NGC 3198"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    writer.setResolution(1200);
    QPainter painter;
    if (!painter.begin(&writer)) return false;
    const qreal points = writer.resolution() / 72.0;
    painter.scale(points, points);
    const bool whole = paintPages(painter, contents, [&] {
        if (!writer.newPage()) return false;
        painter.resetTransform();
        painter.scale(points, points);
        return true;
    });
    return painter.end() && whole;
}

} // namespace wb::sheet
