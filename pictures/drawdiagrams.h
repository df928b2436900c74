// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "physics/update.h"

#include <QRect>

#include <vector>

namespace wb {

class PlotCanvas;

enum class Diagram { Velocity, Mass, Density };

// A total velocity curve kept for comparison: the velocities at the radius
// steps 1 to 718 (index step - 1), m/s.
struct KeptCurve {
    std::vector<long double> velocity;
};

// The total velocity curve of the model as the velocity diagram draws it.
// Raises the model's faults.
KeptCurve totalVelocityCurve(const ModelState& state);

// The window as the plotter sees it, on top of what the model update uses.
class DiagramView : public ModelView {
public:
    virtual bool diagramChecked(Diagram diagram) const = 0;
    virtual PlotCanvas& plotCanvas() = 0;
    // Heights of the halo bar (Shape1) and the disk bar (Shape2) in pixels.
    virtual void setBarHeights(long long halo, long long disk) = 0;
    // Height of the gas bar (Shape3), set with the gas only.
    virtual void setGasBarHeight(long long) {}
    // Whether the velocity diagram adds the disk's curve under modified
    // Newtonian dynamics, after its three curves.
    virtual bool mondComparisonShown() const { return false; }
    // A kept curve that the velocity diagram draws first, grey and dashed,
    // under its own curves; none unless kept.
    virtual const KeptCurve* keptCurve() const { return nullptr; }
};

// Where a curve point lands on the surface: radius step `step` (62 pc each)
// at x = 41 + step, value q at y = 487 - round(q * scale).
struct DiagramMapping {
    static constexpr int OriginX = 41;
    static constexpr int OriginY = 487;
    static constexpr int LastStep = 718;
    static constexpr long double VelocityScale = 0.002375L; // px per m/s
    static constexpr long double MassScale = 8.95e-40L;     // px per kg
    static constexpr long double DensityScale = 440.0L;     // px per display unit
    static constexpr long double BarScale = 6e-40L;         // px per kg of the mass bars

    // Where the curves may paint: from the value axis out to the frame's right
    // line, and down to the zero row with a wide pen's row below it, so that
    // a curve below zero (the gas's, where it pulls outward) ends at the
    // radius axis instead of running into its labels. Above the plot area the
    // chart's margin is blank, and curves run up to the surface's edge there
    // (the NFW density's first steps, drawn as the window always has).
    static QRect curveArea() { return {OriginX, 0, LastStep + 2, OriginY + 2}; }

    static long double radiusAtStep(int step);
    static long long x(int step) { return OriginX + step; }
    // Raises an invalid operation where the pixel row would leave the range
    // of a 62-bit integer.
    static long long y(long double q, long double scale);
    // The same row unrounded, for a view that draws the curves at another scale.
    static double fineY(long double q, long double scale) {
        return static_cast<double>(OriginY - q * scale);
    }
};

// Erases the curves, shows the budget at 30 kpc again, sets the two bars and
// draws the curves of the selected diagram. `step` is the running point
// index, kept by the window for the whole run.
void DrawDiagrams(ModelState& state, int& step, const NumberDisplay& display, DiagramView& view);

} // namespace wb
