// SPDX-License-Identifier: GPL-2.0-or-later
#include "pictures/resultsheet.h"

#include "pictures/chartpictures.h"
#include "pictures/fitpictures.h"
#include "pictures/palette.h"
#include "physics/fault.h"
#include "physics/gasdisk.h"
#include "physics/laws.h"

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

namespace wb::sheet {
namespace {

using M = DiagramMapping;

// Layout in points.
constexpr qreal Left = 45, Right = A4Points.width() - 45;
constexpr qreal Top = 40, Bottom = A4Points.height() - 36;
constexpr qreal Width = Right - Left;
constexpr qreal ColumnWidth = 245;
constexpr qreal RightColumn = Right - ColumnWidth;
constexpr qreal ChartScale = 0.6;          // points per chart pixel
constexpr qreal SmallestChartScale = 0.42; // to make room for added sections
constexpr qreal StripScale = 1.05;
constexpr qreal SectionText = 9.5;
constexpr qreal SmallestSectionText = 6.5;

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
            total.points << chartPoint(step, gas ? TotalVelocityWithGas(r, mass, (*gas)[step]) : TotalVelocity(r, mass));
        }
        if (contents.mond)
            for (int step = 1; step <= M::LastStep; ++step) {
                const long double r = M::radiusAtStep(step);
                mond.points << chartPoint(
                    step, gas ? MondVelocityOfSquared(r, diskVelocity[step] * diskVelocity[step] + (*gas)[step])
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
    const auto next = [&](const QString& text) { p.drawText(Legend::RightLeft, Legend::baseline(line++), text); };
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

// The sections others add, in the room left; their text shrinks down to a
// smallest size, and what does not fit even then is cut off with a note.
// The height the sections take with their text at `points`.
qreal sectionsHeight(const QList<Section>& sections, qreal points) {
    qreal h = 0;
    for (const Section& section : sections)
        h += Writer::height(Width, Qt::TextWordWrap, section.title, points + 1.5, true) + 2 +
             Writer::height(Width, Qt::TextWordWrap, section.text, points) + 8;
    return h;
}

void drawSections(Writer& write, const QList<Section>& sections, qreal top, qreal bottom) {
    if (sections.isEmpty() || bottom - top < 20) return;
    qreal points = SectionText;
    while (points > SmallestSectionText && sectionsHeight(sections, points) > bottom - top)
        points -= 0.5;
    qreal y = top;
    bool cut = false;
    for (const Section& section : sections) {
        if (cut) break;
        y = write.lines(Left, y, Width, bottom, section.title, points + 1.5, true, &cut) + 2;
        if (cut) break;
        y = write.lines(Left, y, Width, bottom, section.text, points, false, &cut) + 8;
    }
    if (cut)
        write.text(QRectF(Left, bottom, Width, 10), Qt::AlignRight | Qt::AlignTop,
                   QStringLiteral("(nicht alles passte auf die Seite)"), 7, false, QColor(110, 110, 110),
                   true);
}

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

void paint(QPainter& p, const Contents& c) {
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
    write.text(QRectF(Left, y, Width, 14), Qt::AlignLeft | Qt::AlignTop, QStringLiteral("Name:"), 10, true);
    const qreal labelWidth =
        QFontMetricsF(sheetFont(10, true)).horizontalAdvance(QStringLiteral("Name: ")) / Fine;
    // Without a name, a line to write it on.
    if (c.name.trimmed().isEmpty())
        write.rule(y + 12, Left + labelWidth, Left + 300);
    else
        write.text(QRectF(Left + labelWidth, y, Width - labelWidth, 14), Qt::AlignLeft | Qt::AlignTop, c.name,
                   10);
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
    write.text(QRectF(Left, Bottom - 10, Width, 10), Qt::AlignRight | Qt::AlignTop,
               QStringLiteral("Erstellt mit Wirbelbahn %1").arg(QCoreApplication::applicationVersion()), 7,
               false, QColor(110, 110, 110));

    // The diagram, centred, as large as the columns and the added sections leave room for.
    Writer measure(p, true);
    const qreal columns = drawColumns(p, measure, c, 0);
    const qreal sections = c.sections.isEmpty() ? 0 : sectionsHeight(c.sections, SectionText) + 14;
    const qreal scale =
        std::clamp((footer - 14 - sections - columns - 12 - y) / 520, SmallestChartScale, ChartScale);
    const QSizeF chart(770 * scale, 520 * scale);
    p.save();
    p.translate(Left + (Width - chart.width()) / 2, y);
    p.scale(scale, scale);
    paintDiagram(p, c);
    p.restore();
    y += chart.height() + 12;

    y = drawColumns(p, write, c, y);
    drawSections(write, c.sections, y + 14, footer - 14);
    p.restore();
}

bool writePdf(QIODevice* device, const Contents& contents) {
    QPdfWriter writer(device);
    writer.setCreator(QStringLiteral("Wirbelbahn"));
    writer.setTitle(QStringLiteral("Ergebnis: Die Wirbelbahn der Galaxie NGC 3198"));
    writer.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait, QMarginsF()));
    writer.setResolution(1200);
    QPainter painter;
    if (!painter.begin(&writer)) return false;
    painter.scale(writer.resolution() / 72.0, writer.resolution() / 72.0);
    paint(painter, contents);
    return painter.end();
}

} // namespace wb::sheet
