// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "lesson/lesson.h"
#include "lesson/workfile.h"
#include "physics/halolaw.h"
#include "physics/numberdisplay.h"
#include "physics/sliders.h"
#include "pictures/resultsheet.h"

#include <QString>

#include <optional>

// The result sheet made from the model's settings alone: the window, the
// command line and a batch over saved work all make it here, without a
// window, so that each says what the window says for the same settings.
namespace wb::sheet {

// What the window holds that the sheet shows.
struct Settings {
    sliders::Positions positions = sliders::DesignPositions;
    HaloLaw law = HaloLaw::Isothermal;
    bool gas = false;  // "Gas (HI) einbeziehen"
    bool mond = false; // "MOND-Vergleich (ohne Halo)"
    // Whether the window has computed the model: before its first update its
    // fields are empty and no curves are drawn.
    bool computed = true;
    std::optional<work::KeptCurve> kept; // "Kurve festhalten"
    QString endNote;                     // which sliders a fit left at their ends
    QStringList fitRanges;               // "Skalenlänge des Halos: 11,20 (<3,10 … 14,55) kpc"
};

// The halo law as its radio button names it, with single spaces.
QString lawTitle(HaloLaw law);

// The kept curve of these settings with its chi^2/nu as the field shows it;
// none where the model faults or the fit has no value there.
struct KeptComparison {
    KeptCurve curve;
    QString reducedChiSquare;
};
std::optional<KeptComparison> keptCurveAt(const work::KeptCurve& settings, const NumberDisplay& display);

// The sheet's contents at these settings, the numbers written as the window's
// fields write them with `display`; without name, time and added sections.
// Where the model faults, the fields it does not reach stay empty and
// `fault` (when given) receives the fault's text.
Contents contentsAt(const Settings& settings, const NumberDisplay& display, QString* fault = nullptr);

// The tasks of a lesson as the sheet's sections, one a task after a line on
// the sheet: the prediction (and whether it came true), each step's checks
// with the values when they were met, the number typed, hints and failed
// attempts, the question and the answer; a task not begun as such.
QList<Section> taskSections(const lesson::Lesson& lesson, const NumberDisplay& display);

// The sheet of a saved work as the window shows it once the work is open:
// its model, its name and its tasks. `fault` as for contentsAt.
Contents contentsOfWork(const work::Work& work, const NumberDisplay& display, QString* fault = nullptr);

} // namespace wb::sheet
