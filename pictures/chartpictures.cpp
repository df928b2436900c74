// SPDX-License-Identifier: GPL-2.0-or-later
#include "pictures/chartpictures.h"

#include "pictures/palette.h"

#include "pictures/devicepixels.h"
#include "pictures/drawdiagrams.h"
#include "physics/constants.h"
#include "physics/measurements.h"

#include <QFile>
#include <QFont>
#include <QFontMetrics>
#include <QPainter>
#include <QTextDocument>
#include <QUrl>

#include <cmath>

namespace wb::charts {
namespace {

using M = DiagramMapping;

using palette::Black;
using palette::PlotGrey;
using palette::White;
constexpr QRgb MarkerBlue = qRgb(0, 0, 132);
constexpr QRgb LabelledGrid = qRgb(131, 131, 131);
constexpr QRgb PlainGrid = qRgb(181, 181, 181);

constexpr int ChartWidth = 770;
constexpr int ChartHeight = 520;
// The grey plot area and its black frame, inclusive bounds.
constexpr int FrameLeft = Frame::Left, FrameRight = Frame::Right;
constexpr int FrameTop = Frame::Top, FrameBottom = Frame::Bottom;
constexpr int PlotLeft = FrameLeft + 1, PlotRight = FrameRight - 1, PlotTop = FrameTop + 1,
              PlotBottom = FrameBottom - 1;

constexpr int LastRadiusTick = 40;   // kpc; the axis ends at 44.5 kpc
constexpr int RadiusCaptionAt = 35;  // kpc; the caption takes this label's place
// Grid lines from this unit up would cross the mass chart's legend and begin
// to the right of it.
constexpr int FirstGridUnitBesideLegend = 23;
constexpr int GridStartBesideLegend = 197;

QFont serifFont(int pixels) {
    QFont font(QStringLiteral("Liberation Serif"));
    font.setPixelSize(pixels);
    return font;
}

// Device pixels [first, last) of logical pixels first .. last (inclusive).
struct DeviceSpan {
    long long first, last;
};

// A span one logical pixel across is a line and keeps a line's width; longer
// ones run from edge to edge.
DeviceSpan deviceSpan(int first, int last, qreal ratio, bool line) {
    const long long start = deviceEdge(first, ratio);
    if (line && first == last) return {start, start + deviceLineWidth(1, ratio)};
    return {start, deviceEdge(last + 1, ratio)};
}

void fillSnapped(QPainter& p, int left, int top, int right, int bottom, QRgb colour, bool lines) {
    const qreal ratio = p.device()->devicePixelRatioF();
    const DeviceSpan across = deviceSpan(left, right, ratio, lines);
    const DeviceSpan down = deviceSpan(top, bottom, ratio, lines);
    // The painter works in logical pixels: device pixels divided by the ratio
    // land back on the device pixels' edges.
    p.fillRect(QRectF(across.first / ratio, down.first / ratio, (across.last - across.first) / ratio,
                      (down.last - down.first) / ratio),
               QColor::fromRgb(colour));
}

// Pixels left .. right, top .. bottom (inclusive). At ratio 1 the plain fill.
void fill(QPainter& p, int left, int top, int right, int bottom, QRgb colour) {
    if (p.device()->devicePixelRatioF() == 1) {
        p.fillRect(QRect(QPoint(left, top), QPoint(right, bottom)), QColor::fromRgb(colour));
        return;
    }
    fillSnapped(p, left, top, right, bottom, colour, true);
}

// The same for rows of a shape, which must tile without gaps.
void fillArea(QPainter& p, int left, int top, int right, int bottom, QRgb colour) {
    if (p.device()->devicePixelRatioF() == 1) {
        p.fillRect(QRect(QPoint(left, top), QPoint(right, bottom)), QColor::fromRgb(colour));
        return;
    }
    fillSnapped(p, left, top, right, bottom, colour, false);
}

// Draws `text` with its inked pixels aligned to `anchor` as `alignment` says,
// so that labels centre on their ticks whatever the glyphs' side bearings.
void drawInk(QPainter& p, const QFont& font, const QString& text, QPoint anchor, Qt::Alignment alignment) {
    const QRect ink = QFontMetrics(font).tightBoundingRect(text);
    int x = anchor.x() - ink.left();
    if (alignment & Qt::AlignRight) x = anchor.x() - ink.right();
    if (alignment & Qt::AlignHCenter) x = anchor.x() - (ink.left() + ink.right()) / 2;
    int y = anchor.y() - ink.top();
    if (alignment & Qt::AlignBottom) y = anchor.y() - ink.bottom();
    if (alignment & Qt::AlignVCenter) y = anchor.y() - (ink.top() + ink.bottom()) / 2;
    p.setFont(font);
    p.setPen(QColor::fromRgb(Black));
    p.drawText(x, y, text);
}

// Text reading upwards, centred on `centre`.
void drawUpwards(QPainter& p, const QFont& font, const QString& text, QPoint centre) {
    p.save();
    p.translate(centre);
    p.rotate(-90);
    drawInk(p, font, text, QPoint(0, 0), Qt::AlignCenter);
    p.restore();
}

void drawLegend(QPainter& p, int left, std::initializer_list<const char*> lines) {
    p.setFont(sansFont(13, false));
    p.setPen(QColor::fromRgb(Black));
    int line = 0;
    for (const char* text : lines)
        p.drawText(left, Legend::baseline(line++), QString::fromUtf8(text));
}

QImage blankPicture(int width, int height, qreal ratio, QRgb colour) {
    QImage image(int(deviceEdge(width, ratio)), int(deviceEdge(height, ratio)), QImage::Format_RGB32);
    image.setDevicePixelRatio(ratio);
    image.fill(colour);
    return image;
}

QImage blankChart(qreal ratio) {
    return blankPicture(ChartWidth, ChartHeight, ratio, White);
}

// The grey plot area, its frame, and the radius axis with its ticks, labels
// and caption.
void drawFrame(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::TextAntialiasing, true);

    fill(p, PlotLeft, PlotTop, PlotRight, PlotBottom, PlotGrey);
    fill(p, FrameLeft, FrameTop, FrameLeft, FrameBottom, Black);
    fill(p, FrameRight, FrameTop, FrameRight, FrameBottom, Black);
    fill(p, FrameLeft, FrameTop, FrameRight, FrameTop, Black);
    fill(p, FrameLeft, FrameBottom, FrameRight, FrameBottom, Black);

    for (int r = 0; r <= LastRadiusTick; r += 5) {
        const int x = ChartMapping::x(r);
        fill(p, x, M::OriginY, x, M::OriginY + 3, Black);
        if (r == RadiusCaptionAt)
            drawInk(p, sansFont(14, true), QStringLiteral("Radius  (kpc)"), QPoint(x, 498), Qt::AlignHCenter);
        else
            drawInk(p, sansFont(12, true), QString::number(r), QPoint(x, 508),
                    Qt::AlignHCenter | Qt::AlignBottom);
    }
}

// A tick of the value axis at row y, with its label to the left unless empty.
void valueTick(QPainter& p, int y, const QString& label) {
    fill(p, FrameLeft - 4, y, FrameLeft - 1, y, Black);
    if (!label.isEmpty())
        drawInk(p, sansFont(12, true), label, QPoint(FrameLeft - 7, y), Qt::AlignRight | Qt::AlignVCenter);
}

// A filled diamond over an error bar with caps, all pixel-exact.
void drawMeasurement(QPainter& p, const MeasuredVelocity& m) {
    const int x = ChartMapping::x(m.radius);
    const int y = ChartMapping::velocityY(m.velocity);
    const int top = ChartMapping::velocityY(m.barTop);
    const int bottom = ChartMapping::velocityY(m.barBottom);
    fill(p, x, top, x, bottom, Black);
    fill(p, x - 3, top, x + 3, top, Black);
    fill(p, x - 3, bottom, x + 3, bottom, Black);
    for (int dy = -3; dy <= 3; ++dy) {
        const int half = 3 - std::abs(dy);
        fillArea(p, x - half, y + dy, x + half, y + dy, MarkerBlue);
    }
}

// "kumulative Masse  (10^10 · M_Sonne)" reading upwards, centred on `centre`.
// Set by hand: rich text shrinks its indices too far at this size.
void drawMassCaption(QPainter& p, QPoint centre) {
    struct Piece {
        const char* text;
        int pixels;
        int raise;
    };
    const Piece pieces[] = {{"kumulative Masse  (10", 15, 0},
                            {"10", 10, 6},
                            {" \u00b7 M", 15, 0},
                            {"Sonne", 10, -3},
                            {")", 15, 0}};
    int width = 0;
    for (const Piece& piece : pieces)
        width += QFontMetrics(serifFont(piece.pixels)).horizontalAdvance(QString::fromUtf8(piece.text));

    p.save();
    p.translate(centre);
    p.rotate(-90);
    p.setPen(QColor::fromRgb(Black));
    const int baseline = QFontMetrics(serifFont(15)).capHeight() / 2;
    int x = -width / 2;
    for (const Piece& piece : pieces) {
        const QFont font = serifFont(piece.pixels);
        const QString text = QString::fromUtf8(piece.text);
        p.setFont(font);
        p.drawText(x, baseline - piece.raise, text);
        x += QFontMetrics(font).horizontalAdvance(text);
    }
    p.restore();
}

} // namespace

int ChartMapping::round(long double pixels) {
    const long double snapped = std::round(pixels * 1e6L) / 1e6L;
    const long double below = std::floor(snapped);
    const long double fraction = snapped - below;
    long double result = below;
    if (fraction > 0.5L || (fraction == 0.5L && std::fmod(below, 2.0L) != 0.0L)) result = below + 1.0L;
    return static_cast<int>(result);
}

int ChartMapping::x(long double radiusKpc) {
    const long double kpcPerStep = M::radiusAtStep(1) / constants::MetresPerKiloparsec;
    return M::OriginX + round(radiusKpc / kpcPerStep);
}

int ChartMapping::velocityY(long double kmPerSecond) {
    return M::OriginY - round(kmPerSecond * 1000.0L * M::VelocityScale);
}

int ChartMapping::massY(long double units) {
    // One unit of 10^10 solar masses is ten of the model's mass units of 10^9.
    return M::OriginY - round(units * (10.0L * constants::KgPerMassUnit) * M::MassScale);
}

int ChartMapping::densityY(long double value) {
    return M::OriginY - round(value * M::DensityScale);
}

void paintVelocityChart(QPainter& p) {
    fill(p, 0, 0, ChartWidth - 1, ChartHeight - 1, White);
    drawFrame(p);
    for (int v = 0; v <= 200; v += 50)
        valueTick(p, ChartMapping::velocityY(v), v == 100 ? QString() : QString::number(v));
    drawUpwards(p, sansFont(14, true), QStringLiteral("Geschwindigkeit  (km/s)"),
                QPoint(12, ChartMapping::velocityY(100)));
    drawLegend(p, Legend::RightLeft, {"Disk = rot", "Halo = blau", "Gesamt = schwarz"});
    for (const MeasuredVelocity& m : MeasuredVelocities)
        drawMeasurement(p, m);
}

void paintDensityChart(QPainter& p) {
    fill(p, 0, 0, ChartWidth - 1, ChartHeight - 1, White);
    drawFrame(p);
    valueTick(p, ChartMapping::densityY(0), QStringLiteral("0"));
    valueTick(p, ChartMapping::densityY(0.5L), QString());
    valueTick(p, ChartMapping::densityY(1), QString());
    drawUpwards(p, sansFont(14, true), QStringLiteral("Dichte"), QPoint(12, 110));
    drawLegend(p, Legend::RightLeft, {"Disk = rot", "Halo = blau"});
}

void paintMassChart(QPainter& p) {
    fill(p, 0, 0, ChartWidth - 1, ChartHeight - 1, White);
    drawFrame(p);
    for (int unit = 1; ChartMapping::massY(unit) >= PlotTop; ++unit) {
        const int y = ChartMapping::massY(unit);
        const int left = unit >= FirstGridUnitBesideLegend ? GridStartBesideLegend : PlotLeft;
        fill(p, left, y, PlotRight, y, unit % 5 == 0 ? LabelledGrid : PlainGrid);
    }
    for (int unit = 0; unit <= 25; unit += 5)
        drawInk(p, sansFont(12, true), QString::number(unit),
                QPoint(FrameLeft - 7, ChartMapping::massY(unit)), Qt::AlignRight | Qt::AlignVCenter);

    drawMassCaption(p, QPoint(12, ChartMapping::massY(12.5L)));

    drawLegend(p, Legend::LeftLeft, {"Disk = rot", "Halo = blau", "Gesamt = schwarz"});
}

namespace {

QImage chartPicture(qreal ratio, void (*paint)(QPainter&)) {
    QImage image = blankChart(ratio);
    QPainter p(&image);
    scaleBelowOne(p);
    paint(p);
    p.end();
    return image;
}

const QString& sourceNoteHtml() {
    static const QString html = QStringLiteral(
        "<p style='margin-bottom:6px'>Die eingetragenen Messpunkte sind die Rotationsgeschwindigkeiten der "
        "Galaxie NGC 3198. Sie wurden Mitte der 1980er Jahre mit den Radioteleskopen in Westerbork "
        "(WSRT, Niederlande) an der 21-cm-Linie des neutralen Wasserstoffs gemessen.</p>"
        "<p>Quelle: T. S. van Albada, J. N. Bahcall, K. Begeman, R. Sancisi: <i>Distribution of dark "
        "matter in the spiral galaxy NGC 3198.</i> The Astrophysical Journal <b>295</b> (1985), "
        "S. 305&#8211;313.</p>");
    return html;
}

// What a screen reader reads of a page: its text, paragraph by paragraph.
QString plainText(const QString& html) {
    QTextDocument document;
    document.setHtml(html);
    return document.toPlainText().replace(QChar::Nbsp, QLatin1Char(' ')).trimmed();
}

QString resourceText(const QString& resource) {
    QFile file(resource);
    return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
}

} // namespace

QImage velocityChart(qreal ratio) {
    return chartPicture(ratio, paintVelocityChart);
}

QImage densityChart(qreal ratio) {
    return chartPicture(ratio, paintDensityChart);
}

QImage massChart(qreal ratio) {
    return chartPicture(ratio, paintMassChart);
}

void paintSourceNote(QPainter& p) {
    constexpr int width = 418, height = 134;
    p.save();
    p.fillRect(QRect(0, 0, width, height), QColor::fromRgb(White));
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.translate(10, 9);
    QTextDocument document;
    document.setDocumentMargin(0);
    document.setDefaultFont(sansFont(13, false));
    document.setTextWidth(width - 20);
    document.setHtml(sourceNoteHtml());
    document.drawContents(&p);
    p.restore();
}

QImage sourceNote(qreal ratio) {
    constexpr int width = 418, height = 134;
    QImage image = blankPicture(width, height, ratio, White);
    QPainter p(&image);
    scaleBelowOne(p);
    paintSourceNote(p);
    return image;
}

QString sourceNoteText() {
    return plainText(sourceNoteHtml());
}

QImage galaxyPhoto(qreal ratio) {
    const QImage source(QStringLiteral(":/pictures/ngc3198-sdss.png"));
    constexpr int width = 241, height = 125;
    QImage image = blankPicture(width, height, ratio, Black);
    // The painter samples the photograph at the device's resolution.
    QPainter p(&image);
    scaleBelowOne(p);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    // Turned so that the galaxy's long axis, diagonal in the photograph, lies
    // along the wide frame.
    p.translate(width / 2.0, height / 2.0);
    p.rotate(-50);
    p.drawImage(QPointF(-source.width() / 2.0, -source.height() / 2.0), source);
    return image;
}

namespace {

// A page of the information panel: the HTML resource rendered at 13 px.
QImage informationPicture(const QString& resource, qreal ratio) {
    constexpr int width = 1017, height = 680;
    QImage image = blankPicture(width, height, ratio, White);

    const QString html = resourceText(resource);
    if (html.isEmpty()) return image;
    QTextDocument document;
    document.setDocumentMargin(0);
    // 13 px: the pages hold the gas, the third halo law and how sure a fit is.
    document.setDefaultFont(sansFont(13, false));
    // One style for both pages.
    QFile style(QStringLiteral(":/pages/infopage.css"));
    if (style.open(QIODevice::ReadOnly)) document.setDefaultStyleSheet(QString::fromUtf8(style.readAll()));
    document.addResource(QTextDocument::ImageResource, QUrl(QStringLiteral("galaxy.png")),
                         galaxyPhoto(ratio));
    document.setTextWidth(width - 2 * 24);
    document.setHtml(html);

    QPainter p(&image);
    scaleBelowOne(p);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setRenderHint(QPainter::TextAntialiasing, true);
    p.translate(24, 16);
    document.drawContents(&p);
    return image;
}

} // namespace

QImage informationPage(qreal ratio) {
    return informationPicture(QStringLiteral(":/pages/infopage.html"), ratio);
}

QImage fittingPage(qreal ratio) {
    return informationPicture(QStringLiteral(":/pages/infopage-fit.html"), ratio);
}

QString informationPageText() {
    return plainText(resourceText(QStringLiteral(":/pages/infopage.html")));
}

QString fittingPageText() {
    return plainText(resourceText(QStringLiteral(":/pages/infopage-fit.html")));
}

QFont sansFont(int pixels, bool bold) {
    QFont font(QStringLiteral("Liberation Sans"));
    font.setPixelSize(pixels);
    font.setBold(bold);
    return font;
}

} // namespace wb::charts
