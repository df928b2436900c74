// SPDX-License-Identifier: GPL-2.0-or-later
#include "pictures/drawdiagrams.h"

#include "pictures/palette.h"

#include "physics/fault.h"
#include "physics/gasdisk.h"
#include "physics/laws.h"
#include "pictures/plotcanvas.h"

#include <algorithm>
#include <array>

namespace wb {
namespace {

using M = DiagramMapping;

using palette::Black;
using palette::Blue;
using palette::Red;

// The MOND curve is dashed: four steps drawn, four left out.
constexpr int DashSteps = 4;
// The gas curves are dotted: one step drawn, three left out.
constexpr int DotPeriod = 4;
// The kept curve has longer dashes: six steps drawn, four left out.
constexpr int KeptDashSteps = 6;
constexpr int KeptGapSteps = 4;

// A curve's row at a step, rounded for the surface and unrounded.
struct Row {
    long long y;
    double fine;
};

Row rowOf(long double q, long double scale) {
    return {M::y(q, scale), M::fineY(q, scale)};
}

void lineTo(PlotCanvas& canvas, long long x, const Row& row) {
    canvas.lineTo(x, row.y, row.fine);
}

void moveTo(PlotCanvas& canvas, long long x, const Row& row) {
    canvas.moveTo(x, row.y, row.fine);
}

// Traces one curve from the pen's current point: for each step up to the
// last, set the radius, evaluate q there and draw a line to its pixel.
template <class Value>
void traceCurve(ModelState& s, int& step, PlotCanvas& canvas, int firstStep, long double scale,
                Value&& value) {
    for (step = firstStep; step != M::LastStep + 1; ++step) {
        s.Radius = M::radiusAtStep(step);
        lineTo(canvas, M::x(step), rowOf(value(), scale));
    }
}

void setPen(PlotCanvas& canvas, QRgb color, int width) {
    canvas.setPenColor(color);
    canvas.setPenWidth(width);
}

// The velocity and mass curves all begin at the diagram's origin.
void startAtOrigin(PlotCanvas& canvas, QRgb color, int width) {
    setPen(canvas, color, width);
    canvas.moveTo(M::OriginX, M::OriginY);
}

// The total curves need the disk and halo values of the two curves before
// them at the same radii: the same values, and where one of them fails, that
// curve failed there first and the total curve never runs.
using StepValues = std::array<long double, M::LastStep + 1>;

// The MOND curve's dashes: each drawn through DashSteps steps; of the gap
// after it only the last point matters, where the next dash starts.
// `rowAt(at)` moves the model to step `at` and gives the curve's row there.
template <class RowAt>
void traceMondDashes(int& step, PlotCanvas& canvas, RowAt&& rowAt) {
    startAtOrigin(canvas, palette::MondGreen, 2);
    for (int dash = 1; dash <= M::LastStep; dash += 2 * DashSteps) {
        for (int at = dash; at != std::min(dash + DashSteps, M::LastStep + 1); ++at)
            lineTo(canvas, M::x(at), rowAt(at));
        const int gapEnd = dash + 2 * DashSteps - 1;
        if (gapEnd <= M::LastStep) moveTo(canvas, M::x(gapEnd), rowAt(gapEnd));
    }
    step = M::LastStep + 1;
}

// The disk alone under modified Newtonian dynamics, from the disk velocities
// the red curve computed; a step where the disk failed was never reached.
void drawMondCurve(ModelState& s, int& step, PlotCanvas& canvas, const StepValues& diskVelocity) {
    traceMondDashes(step, canvas, [&](int at) {
        step = at;
        s.Radius = M::radiusAtStep(at);
        return rowOf(MondVelocity(s.Radius, diskVelocity[at]), M::VelocityScale);
    });
}

// A dotted curve of the gas: a line over one step, then a gap.
template <class Value>
void traceDotted(ModelState& s, int& step, PlotCanvas& canvas, long double scale, Value&& value) {
    setPen(canvas, palette::GasViolet, 2);
    const auto rowAt = [&](int at) {
        step = at;
        s.Radius = M::radiusAtStep(at);
        return rowOf(value(), scale);
    };
    for (int dot = 1; dot < M::LastStep; dot += DotPeriod) {
        moveTo(canvas, M::x(dot), rowAt(dot));
        lineTo(canvas, M::x(dot + 1), rowAt(dot + 1));
    }
    step = M::LastStep + 1;
}

// The baryons' Newtonian v^2 for the MOND curve: the disk's and the gas's.
void drawMondCurveWithGas(ModelState& s, int& step, PlotCanvas& canvas, const StepValues& diskVelocity) {
    const auto& gas = gas::velocitySquaredAtSteps();
    traceMondDashes(step, canvas, [&](int at) {
        step = at;
        s.Radius = M::radiusAtStep(at);
        return rowOf(MondVelocityOfSquared(s.Radius, diskVelocity[at] * diskVelocity[at] + gas[at]),
                     M::VelocityScale);
    });
}

// The kept curve's values were computed when it was kept: it changes neither
// the model's scratch values nor the step.
void drawKeptCurve(PlotCanvas& canvas, const KeptCurve& kept) {
    startAtOrigin(canvas, palette::KeptGrey, 2);
    const int last = std::min(static_cast<int>(kept.velocity.size()), M::LastStep);
    for (int at = 1; at <= last; ++at) {
        const long long x = M::x(at);
        const Row row = rowOf(kept.velocity[static_cast<std::size_t>(at - 1)], M::VelocityScale);
        const int phase = (at - 1) % (KeptDashSteps + KeptGapSteps);
        if (phase < KeptDashSteps)
            lineTo(canvas, x, row);
        else if (phase == KeptDashSteps + KeptGapSteps - 1)
            moveTo(canvas, x, row); // where the next dash starts
    }
}

void drawVelocityDiagram(ModelState& s, int& step, PlotCanvas& canvas, bool withMond, const KeptCurve* kept) {
    StepValues diskVelocity;
    StepValues haloMass;
    // The gas's table is computed when the gas is first shown.
    const auto* gas = s.Gas ? &gas::velocitySquaredAtSteps() : nullptr;

    if (kept) drawKeptCurve(canvas, *kept);

    startAtOrigin(canvas, Red, 1);
    traceCurve(s, step, canvas, 1, M::VelocityScale, [&] {
        s.VDisk = diskVelocity[step] = DiskVelocity(s, s.Radius);
        s.MDisk = DiskMassFromVelocity(s.Radius, s.VDisk);
        return s.VDisk;
    });

    startAtOrigin(canvas, Blue, 1);
    traceCurve(s, step, canvas, 1, M::VelocityScale, [&] {
        s.MHalo = haloMass[step] = HaloMass(s, s.Radius);
        s.VDisk = HaloVelocity(s.Radius, s.MHalo);
        return s.VDisk;
    });

    if (gas)
        traceDotted(s, step, canvas, M::VelocityScale, [&] { return gas::signedVelocity((*gas)[step]); });

    startAtOrigin(canvas, Black, 2);
    traceCurve(s, step, canvas, 1, M::VelocityScale, [&] {
        s.MTotal = DiskMassFromVelocity(s.Radius, diskVelocity[step]) + haloMass[step];
        s.VDisk =
            gas ? TotalVelocityWithGas(s.Radius, s.MTotal, (*gas)[step]) : TotalVelocity(s.Radius, s.MTotal);
        return s.VDisk;
    });

    if (withMond) {
        if (s.Gas)
            drawMondCurveWithGas(s, step, canvas, diskVelocity);
        else
            drawMondCurve(s, step, canvas, diskVelocity);
    }
}

void drawMassDiagram(ModelState& s, int& step, PlotCanvas& canvas) {
    StepValues diskMass;
    StepValues haloMass;

    startAtOrigin(canvas, Red, 2);
    traceCurve(s, step, canvas, 1, M::MassScale,
               [&] { return s.MDisk = diskMass[step] = DiskMassEnclosed(s, s.Radius); });

    // The halo curve starts one step late: its first line runs from the
    // origin straight to the point at 124 pc.
    startAtOrigin(canvas, Blue, 2);
    traceCurve(s, step, canvas, 2, M::MassScale,
               [&] { return s.MHalo = haloMass[step] = HaloMass(s, s.Radius); });

    if (s.Gas) {
        StepValues gasMass;
        for (int at = 1; at <= M::LastStep; ++at)
            gasMass[at] = gas::enclosedMass(M::radiusAtStep(at));
        traceDotted(s, step, canvas, M::MassScale, [&] { return gasMass[step]; });
        // The total keeps the halo curve's width, as without the gas.
        setPen(canvas, Black, 2);
        canvas.moveTo(M::OriginX, M::OriginY);
        traceCurve(s, step, canvas, 1, M::MassScale, [&] {
            const long double halo = step == 1 ? HaloMass(s, s.Radius) : haloMass[step];
            return s.MTotal = diskMass[step] + halo + gasMass[step];
        });
        return;
    }

    canvas.setPenColor(Black); // keeps the width of the halo curve
    canvas.moveTo(M::OriginX, M::OriginY);
    traceCurve(s, step, canvas, 1, M::MassScale, [&] {
        const long double halo = step == 1 ? HaloMass(s, s.Radius) : haloMass[step];
        return s.MTotal = diskMass[step] + halo;
    });
}

template <class Law>
void drawDensityCurve(ModelState& s, int& step, PlotCanvas& canvas, QRgb color, Law law) {
    setPen(canvas, color, 2);
    // The curve begins level, at its value one step out.
    s.Radius = M::radiusAtStep(1);
    moveTo(canvas, M::OriginX, rowOf(law(s, s.Radius), M::DensityScale));
    traceCurve(s, step, canvas, 1, M::DensityScale, [&] { return law(s, s.Radius); });
}

void drawDensityDiagram(ModelState& s, int& step, PlotCanvas& canvas) {
    drawDensityCurve(s, step, canvas, Red, DiskDensity);
    drawDensityCurve(s, step, canvas, Blue, HaloDensity);
    if (s.Gas) traceDotted(s, step, canvas, M::DensityScale, [&] { return GasDensity(s.Radius); });
}

} // namespace

KeptCurve totalVelocityCurve(const ModelState& state) {
    ModelState s = state;
    KeptCurve curve;
    curve.velocity.reserve(M::LastStep);
    for (int at = 1; at <= M::LastStep; ++at) {
        s.Radius = M::radiusAtStep(at);
        const long double mass =
            DiskMassFromVelocity(s.Radius, DiskVelocity(s, s.Radius)) + HaloMass(s, s.Radius);
        curve.velocity.push_back(s.Gas
                                     ? TotalVelocityWithGas(s.Radius, mass, gas::velocitySquaredAtSteps()[at])
                                     : TotalVelocity(s.Radius, mass));
    }
    return curve;
}

long double DiagramMapping::radiusAtStep(int step) {
    return static_cast<long double>(step * 62) * constants::MetresPerParsec;
}

long long DiagramMapping::y(long double q, long double scale) {
    constexpr long long limit = 1LL << 62;
    const long long offset = checked::roundToInt(q * scale);
    if (offset >= limit || offset <= -limit) raiseFault(FaultKind::InvalidOperation);
    return OriginY - offset;
}

void DrawDiagrams(ModelState& s, int& step, const NumberDisplay& display, DiagramView& view) {
    PlotCanvas& canvas = view.plotCanvas();
    canvas.refresh();
    canvas.setCurveArea(M::curveArea());

    s.Radius = constants::BudgetRadius;
    s.VDisk = DiskVelocity(s, s.Radius);
    s.MDisk = DiskMassFromVelocity(s.Radius, s.VDisk);
    s.MHalo = HaloMass(s, s.Radius);
    s.MTotal = s.MDisk + s.MHalo;
    if (s.Gas) {
        s.MGas = budgetGasMass();
        s.MTotal += s.MGas;
    }
    view.showText(ValueField::Edit5, diskMassText(display, s.MDisk));
    view.showText(ValueField::Edit8, haloMassText(display, s.MHalo));
    if (s.Gas) view.showText(ValueField::Edit12, gasMassText(display, s.MGas));

    view.setBarHeights(checked::roundToInt(s.MHalo * M::BarScale) + 1,
                       checked::roundToInt(s.MDisk * M::BarScale) + 1);
    if (s.Gas) view.setGasBarHeight(checked::roundToInt(s.MGas * M::BarScale) + 1);

    if (view.diagramChecked(Diagram::Velocity))
        drawVelocityDiagram(s, step, canvas, view.mondComparisonShown(), view.keptCurve());
    if (view.diagramChecked(Diagram::Mass)) drawMassDiagram(s, step, canvas);
    if (view.diagramChecked(Diagram::Density)) drawDensityDiagram(s, step, canvas);
}

} // namespace wb
