// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "pictures/drawdiagrams.h"
#include "pictures/fitpictures.h"
#include "physics/fit.h"
#include "physics/numberdisplay.h"

#include <QString>

class QWidget;

namespace wb::accessibility {

// What a window of the program tells a screen reader beyond its controls:
// the number display its fields use and the halo laws as its buttons name
// them. The program's windows implement it; controls in other windows get the
// plain interfaces of Qt.
class Provider {
public:
    virtual const NumberDisplay& numberDisplay() const = 0;
    virtual QString haloLawName(HaloLaw law) const = 0;

protected:
    ~Provider() = default;
};

// Installs the program's own accessible interfaces: the sliders speak their
// field's value, and neither they nor the buttons act while a box is open
// over the window. Qt keeps the interface it first made for a control, and
// with a screen reader running it makes one as soon as a slider is given its
// position: so this runs before the first control exists. Once is enough.
void installInterfaces();

// Gives the window's controls the names a screen reader announces (the label
// beside each control), the pictures their content in words, and the sliders
// a value in the units their field shows. Controls the window does not have
// are left out.
void describeControls(QWidget* form);

// The verdict of the fit panel as a screen reader names it.
QString verdictName(const QString& verdict);

// What the velocity chart shows beneath the curves: its axes, the 28 measured
// velocities with their error bars, and its legend.
QString velocityChartDescription(const NumberDisplay& display);

// What the residual strip shows now.
QString residualDescription(const fit::Readout& readout, const NumberDisplay& display);

// What the chi^2 map shows now: for which law and scale lengths, its axes and
// colours, and where the cross stands.
struct MapSummary {
    fitpictures::MapKey key;
    QString law;         // the halo law's name as its radio button says it
    int diskDensity = 0; // the cross: ScrollBar1 and ScrollBar3 positions
    int haloDensity = 0;
    bool stale = false; // a newer map is being computed
};
QString mapDescription(const MapSummary& summary, const NumberDisplay& display);

// The value a slider announces: its field's text and unit ("6,26E-22 kg/m³"),
// empty while the field is.
QString sliderValueText(const QWidget* slider);

// What the diagram shows, for a screen reader: the diagram, its curves and
// the mass budget at 30 kpc as the budget fields show it.
struct DiagramSummary {
    Diagram diagram = Diagram::Velocity;
    bool curves = false;
    QString diskMass, haloMass;   // 10^9 solar masses
    QString diskShare, haloShare; // percent
    bool mond = false;            // the MOND comparison's curve in the velocity diagram
    bool gas = false;             // the gas disk: its curve and its part of the budget
    QString gasMass, gasShare;
    QString kept;                 // chi^2/nu of a kept curve in the velocity diagram; empty: none
};
QString diagramDescription(const DiagramSummary& summary);

} // namespace wb::accessibility
