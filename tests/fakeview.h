// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The window as the model update and the plotter see it, without a window:
// slider positions and radio buttons to read, texts, bars and a canvas to
// write.
#include "pictures/drawdiagrams.h"
#include "pictures/plotcanvas.h"
#include "physics/fault.h"
#include "physics/sliders.h"
#include "physics/update.h"

#include <array>
#include <map>
#include <optional>
#include <string>

namespace wb::testing {

using sliders::Positions;

using sliders::DesignPositions;
using sliders::StartPreset;
inline constexpr Positions IsoPreset = sliders::IsothermalExample;
inline constexpr Positions NfwPreset = sliders::NfwExample;

class FakeView : public DiagramView {
public:
    Positions positions = IsoPreset;
    HaloLaw law = HaloLaw::Isothermal;
    Diagram diagram = Diagram::Velocity;
    std::map<ValueField, std::string> texts;
    long long haloBar = 41, diskBar = 41;
    bool mond = false; // the MOND comparison in the velocity diagram
    bool gas = false;  // "Gas (HI) einbeziehen"
    long long gasBar = 0;
    PlotCanvas canvas;

    int sliderPosition(int slider) const override { return positions[slider - 1]; }
    HaloLaw haloLawChecked() const override { return law; }
    bool gasIncluded() const override { return gas; }
    void hideStartPictures() override {}
    void showText(ValueField field, const std::string& text) override { texts[field] = text; }
    bool diagramChecked(Diagram d) const override { return d == diagram; }
    bool mondComparisonShown() const override { return mond; }
    PlotCanvas& plotCanvas() override { return canvas; }
    void setBarHeights(long long halo, long long disk) override {
        haloBar = halo;
        diskBar = disk;
    }
    void setGasBarHeight(long long height) override { gasBar = height; }
};

// A fake window with the program state of a run: one update computes the
// model and draws the selected diagram.
struct Plotter {
    FakeView view;
    ModelState state;
    BudgetShares shares;
    int step = 0;
    NumberDisplay display{","};

    Plotter(Positions positions, HaloLaw law, Diagram diagram) {
        view.positions = positions;
        view.law = law;
        view.diagram = diagram;
    }
    Plotter(Positions positions, bool isothermal, Diagram diagram)
        : Plotter(positions, isothermal ? HaloLaw::Isothermal : HaloLaw::Nfw, diagram) {}

    // Runs an update; returns the fault's text if one stopped it.
    std::optional<std::string> update() {
        try {
            UpdateModel(state, shares, display, view);
            DrawDiagrams(state, step, display, view);
        } catch (const ModelFault& fault) {
            return std::string(fault.what());
        }
        return std::nullopt;
    }
};

} // namespace wb::testing
