// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "diagrams/drawdiagrams.h"

#include <QString>

class QWidget;

namespace wb::accessibility {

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
    QString kept;                 // chi^2/nu of a kept curve in the velocity diagram; empty: none
};
QString diagramDescription(const DiagramSummary& summary);

} // namespace wb::accessibility
