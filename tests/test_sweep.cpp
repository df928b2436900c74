// SPDX-License-Identifier: GPL-2.0-or-later
// Every position of every slider, alone and from four starting sets, under
// every halo law and for all three diagrams.
#include "physics/fit.h"
#include "sweep.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace wb;
using namespace wb::testing;

namespace {

const char* diagramName(Diagram d) {
    return d == Diagram::Velocity ? "velocity" : d == Diagram::Mass ? "mass" : "density";
}

struct SweepCase {
    int slider; // 0 to 3
    HaloLaw law;
    Diagram diagram;
    bool mond = false; // the velocity diagram with the MOND comparison
    bool gas = false;  // with the gas disk
};

void PrintTo(const SweepCase& c, std::ostream* out) {
    *out << "ScrollBar" << c.slider + 1 << " " << haloLawName(c.law) << " " << diagramName(c.diagram)
         << (c.mond ? " with MOND" : "") << (c.gas ? " with the gas" : "");
}

std::string caseLawName(HaloLaw law) {
    switch (law) {
    case HaloLaw::Isothermal:
        return "_Isothermal_";
    case HaloLaw::Nfw:
        return "_Nfw_";
    case HaloLaw::Burkert:
        return "_Burkert_";
    }
    return "_";
}

class SliderSweep : public ::testing::TestWithParam<SweepCase> {};

// One plotter is dragged through the whole range, as the window would be:
// each position either completes or stops with its own fault, and the first
// valid position after a fault shows exactly what a fresh update shows.
TEST_P(SliderSweep, EveryPositionCompletesOrReportsItsFault) {
    const SweepCase c = GetParam();
    for (const Positions& base : BasePositions) {
        Plotter dragged(base, c.law, c.diagram);
        dragged.view.mond = c.mond;
        dragged.view.gas = c.gas;
        bool afterFault = false;
        for (int position = SliderRanges[c.slider].minimum; position <= SliderRanges[c.slider].maximum;
             ++position) {
            Positions p = base;
            p[c.slider] = position;
            dragged.view.positions = p;
            SCOPED_TRACE(::testing::Message()
                         << "positions " << p[0] << ", " << p[1] << ", " << p[2] << ", " << p[3] << " "
                         << haloLawName(c.law) << " " << diagramName(c.diagram));
            const auto fault = dragged.update();
            const auto expected = expectedFault(p, c.law, c.diagram);
            ASSERT_EQ(fault.has_value(), expected.has_value()) << (fault ? *fault : std::string("no fault"));
            if (fault) {
                ASSERT_TRUE(faultMatches(*fault, *expected)) << *fault;
                afterFault = true;
                continue;
            }
            // Bars of finite height, within what a widget can hold.
            ASSERT_GE(dragged.view.haloBar, 1);
            ASSERT_GE(dragged.view.diskBar, 1);
            ASSERT_LT(dragged.view.haloBar, 100000);
            if (afterFault) {
                Plotter fresh(p, c.law, c.diagram);
                fresh.view.mond = c.mond;
                fresh.view.gas = c.gas;
                ASSERT_FALSE(fresh.update());
                ASSERT_EQ(dragged.view.texts, fresh.view.texts);
                ASSERT_TRUE(dragged.view.canvas.image() == fresh.view.canvas.image());
                afterFault = false;
            }
        }
    }
}

std::vector<SweepCase> allCases() {
    std::vector<SweepCase> cases;
    for (int slider = 0; slider < 4; ++slider)
        for (HaloLaw law : AllHaloLaws)
            for (Diagram diagram : {Diagram::Velocity, Diagram::Mass, Diagram::Density})
                cases.push_back({slider, law, diagram});
    // The MOND curve reuses the disk velocities: it must not fault where the
    // disk curve does not.
    for (int slider = 0; slider < 4; ++slider)
        for (HaloLaw law : AllHaloLaws)
            cases.push_back({slider, law, Diagram::Velocity, true});
    // The gas adds no fault of its own: where its pull outward makes v^2
    // negative, the velocity keeps the sign.
    for (int slider = 0; slider < 4; ++slider)
        for (HaloLaw law : AllHaloLaws)
            cases.push_back({slider, law, Diagram::Velocity, true, true});
    for (int slider = 0; slider < 4; ++slider)
        for (Diagram diagram : {Diagram::Mass, Diagram::Density})
            cases.push_back({slider, HaloLaw::Isothermal, diagram, false, true});
    return cases;
}

INSTANTIATE_TEST_SUITE_P(AllSliders, SliderSweep, ::testing::ValuesIn(allCases()),
                         [](const ::testing::TestParamInfo<SweepCase>& info) {
                             return "ScrollBar" + std::to_string(info.param.slider + 1) +
                                    caseLawName(info.param.law) + diagramName(info.param.diagram) +
                                    (info.param.mond ? "_Mond" : "") + (info.param.gas ? "_Gas" : "");
                         });

// The fit panel's readouts at every position of every slider: never an
// exception; the halo readout fails exactly where the model fails at the 28
// measured radii (all inside 30 kpc), the MOND line exactly where the disk does.
TEST(FitReadoutSweep, ValidExactlyWhereTheModelEvaluates) {
    for (const HaloLaw law : AllHaloLaws)
        for (const Positions& base : BasePositions)
            for (int slider = 0; slider < 4; ++slider)
                for (int position = SliderRanges[slider].minimum; position <= SliderRanges[slider].maximum;
                     ++position) {
                    Positions p = base;
                    p[slider] = position;
                    const ModelState s = fit::stateAt(p, law);
                    const bool modelFails = expectedFault(p, law, Diagram::Mass).has_value();
                    const bool diskFails = p[1] <= -199;
                    const fit::Readout r = fit::readout(s);
                    ASSERT_EQ(r.valid, !modelFails) << p[0] << ", " << p[1] << ", " << p[2] << ", " << p[3];
                    const fit::Readout withGas = fit::readout(fit::stateAt(p, law, true), true);
                    ASSERT_EQ(withGas.valid, !modelFails)
                        << p[0] << ", " << p[1] << ", " << p[2] << ", " << p[3];
                    if (r.valid) ASSERT_TRUE(std::isfinite(static_cast<double>(r.reducedChiSquare)));
                    ASSERT_EQ(fit::mondReducedChiSquare(s).has_value(), !diskFails)
                        << p[0] << ", " << p[1] << ", " << p[2] << ", " << p[3];
                }
}

} // namespace
