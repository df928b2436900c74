// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "pictures/drawdiagrams.h"
#include "physics/fit.h"
#include "physics/modelstate.h"

#include <QDateTime>
#include <QList>
#include <QSizeF>
#include <QString>

#include <optional>

class QIODevice;
class QPainter;

// The result sheet: one A4 page that a student hands in, with the velocity
// diagram, the parameters, the mass budget and the goodness of fit as the
// window shows them.
namespace wb::sheet {

// A part of the sheet beyond the result itself (a task, an answer): a
// heading and its text, whose paragraphs are separated by line breaks.
struct Section {
    QString title;
    QString text;
};

// Everything the sheet shows. The texts are those of the window's fields;
// an empty one is shown as a dash.
struct Contents {
    QString name; // empty: a line to write the name on
    QDateTime created;

    // The velocity diagram: the model's curves (when it has been computed),
    // the MOND curve and a kept curve when the window shows them.
    ModelState model;
    bool curves = false;
    bool mond = false;
    std::optional<KeptCurve> kept;
    QString keptReducedChiSquare;

    QString diskDensity, diskScale, haloDensity, haloScale; // kg/m², kpc, kg/m³, kpc
    QString haloLaw;
    QString diskMass, haloMass;   // 10^9 solar masses within 30 kpc
    QString diskShare, haloShare; // percent
    QString gasMass, gasShare;    // with the gas (model.Gas) only

    QString reducedChiSquare, rms; // rms in km/s
    QString verdict;
    std::optional<fit::Verdict> verdictKind;
    QString endNote; // which sliders a fit left at their ends
    QString mondReducedChiSquare, mondVerdict;
    std::optional<fit::Verdict> mondVerdictKind;
    fit::Readout readout; // the residual strip

    QList<Section> sections; // after the result, as far as the page holds them
};

// The page in points (1/72 inch).
inline constexpr QSizeF A4Points(595.276, 841.89);

// Paints the sheet on an A4 page whose top left corner is the painter's
// origin, one unit a point.
void paint(QPainter& painter, const Contents& contents);

// The sheet's velocity diagram alone, in the chart's pixels (770 x 520): the
// chart, the curves as lines through the values the window rounds to its
// pixels, and the legend.
void paintDiagram(QPainter& painter, const Contents& contents);

// Writes the sheet as a one-page A4 PDF; false if the painter could not
// start or finish.
bool writePdf(QIODevice* device, const Contents& contents);

} // namespace wb::sheet
