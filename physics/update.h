// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "physics/modelstate.h"
#include "physics/numberdisplay.h"

#include <string>

namespace wb {

// The value fields of the window, named as the window names them.
// Edit12 and Edit13 are the gas's mass and share, written only with the gas.
enum class ValueField { Edit1, Edit2, Edit3, Edit4, Edit5, Edit6, Edit7, Edit8, Edit12, Edit13 };

// What the model update reads from the window and writes back to it.
class ModelView {
public:
    virtual ~ModelView() = default;
    virtual int sliderPosition(int slider) const = 0; // slider 1 to 4
    virtual HaloLaw haloLawChecked() const = 0; // the halo law's radio button
    virtual bool gasIncluded() const { return false; } // "Gas (HI) einbeziehen"
    virtual void hideStartPictures() = 0; // the source note and the legend cover
    virtual void showText(ValueField field, const std::string& text) = 0;
};

// Shares of halo and disk (and with it, of the gas) in the total mass at
// 30 kpc, whole percent.
struct BudgetShares {
    int PercentHalo = 0;
    int PercentDisk = 0;
    int PercentGas = 0;
};

// Reads the controls into the state, shows the parameters and the mass budget
// at 30 kpc. A fault stops it at the failing step; earlier fields keep their
// new texts.
void UpdateModel(ModelState& state, BudgetShares& shares, const NumberDisplay& display, ModelView& view);

// The disk's mass as its field shows it, in 10^9 solar masses: less
// DiskMassShownOffset.
long double shownDiskMass(long double diskMass);

// The disk, halo and gas masses at 30 kpc in 10^9 solar masses; the disk
// figure is the shown one.
std::string diskMassText(const NumberDisplay& display, long double diskMass);
std::string haloMassText(const NumberDisplay& display, long double haloMass);
std::string gasMassText(const NumberDisplay& display, long double gasMass);

// The gas's mass within the budget's 30 kpc: the measured gas there, not the
// mass of a sphere with its velocity, which its sharp outer edge at 30.8 kpc
// would make nearly twice as large.
long double budgetGasMass();

} // namespace wb
