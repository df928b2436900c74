// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "diagrams/drawdiagrams.h"

#include <QString>

class QWidget;

namespace wb::accessibility {

// Installs the program's own accessible interfaces: the sliders speak their
// field's value, and neither they nor the buttons act while a box is open
// over the window. Qt keeps the interface it first made for a control, and
// with a screen reader running it makes one as soon as a slider is given its
// position: so this runs before the first control exists. Once is enough.
void installInterfaces();

// Gives the window's controls the names a screen reader announces (the label
// beside each control) and the sliders a value in the units their field
// shows. Controls the window does not have are left out.
void describeControls(QWidget* form);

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
};
QString diagramDescription(const DiagramSummary& summary);

} // namespace wb::accessibility
