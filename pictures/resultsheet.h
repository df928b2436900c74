// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "physics/fit.h"
#include "physics/modelstate.h"
#include "pictures/drawdiagrams.h"

#include <QDateTime>
#include <QList>
#include <QSizeF>
#include <QString>

#include <functional>
#include <optional>

class QIODevice;
class QPainter;

// The result sheet that a student hands in: an A4 page with the velocity
// diagram, the parameters, the mass budget and the goodness of fit as the
// window shows them, then as many pages as the added sections (the tasks)
// need, each with the name and its number.
namespace wb::sheet {

// A part of the sheet beyond the result itself (a task, an answer): a
// heading and its text, whose lines are separated by line breaks. Two leading
// spaces indent a line; a leading "● " or "○ " is a check's dot, met or not.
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
    // The ranges of the fit's sliders over which chi^2 stays within 1 of its
    // least value, each with its slider's name; "<" or ">" an open end.
    QStringList fitRanges;
    QString mondReducedChiSquare, mondVerdict;
    std::optional<fit::Verdict> mondVerdictKind;
    fit::Readout readout; // the residual strip

    QList<Section> sections; // after the result, on the pages that follow
};

// The page in points (1/72 inch).
inline constexpr QSizeF A4Points(595.276, 841.89);

// Paints the sheet's pages on A4 pages whose top left corner is the
// painter's origin, one unit a point: the first on the page the painter is
// on, each further one after `newPage` (false: stop, the sheet is not whole).
// Returns whether every page was painted.
bool paintPages(QPainter& painter, const Contents& contents, const std::function<bool()>& newPage);
// How many pages the sheet takes on the painter's device.
int pageCount(QPainter& painter, const Contents& contents);

// The sheet's velocity diagram alone, in the chart's pixels (770 x 520): the
// chart, the curves as lines through the values the window rounds to its
// pixels, and the legend.
void paintDiagram(QPainter& painter, const Contents& contents);

// Writes the sheet as an A4 PDF; false if the painter could not start or
// finish.
bool writePdf(QIODevice* device, const Contents& contents);

} // namespace wb::sheet
