// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "model/modelstate.h"
#include "model/numberdisplay.h"

#include <string>

namespace wb {

// The value fields of the window, named as the window names them.
enum class ValueField { Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8 };

// What the model update reads from the window and writes back to it.
class ModelView {
public:
    virtual ~ModelView() = default;
    virtual int sliderPosition(int slider) const = 0; // slider 1 to 4
    virtual HaloLaw haloLawChecked() const = 0;       // the halo law's radio button
    virtual void hideStartPictures() = 0;             // the source note and the legend cover
    virtual void showText(ValueField field, const std::string& text) = 0;
};

// Shares of halo and disk in the total mass at 30 kpc, whole percent.
struct BudgetShares {
    int PercentHalo = 0;
    int PercentDisk = 0;
};

// Reads the controls into the state, shows the parameters and the mass budget
// at 30 kpc. A fault stops it at the failing step; earlier fields keep their
// new texts.
void UpdateModel(ModelState& state, BudgetShares& shares, const NumberDisplay& display, ModelView& view);

// The disk and halo masses at 30 kpc in 10^9 solar masses; the disk figure is
// offset by -0.1.
std::string diskMassText(const NumberDisplay& display, long double diskMass);
std::string haloMassText(const NumberDisplay& display, long double haloMass);

} // namespace wb
