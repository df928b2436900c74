// SPDX-License-Identifier: GPL-2.0-or-later
#include "physics/update.h"

#include "physics/fault.h"
#include "physics/gasdisk.h"
#include "physics/laws.h"

namespace wb {

using namespace constants;

long double shownDiskMass(long double diskMass) {
    // The offset is in mass units, so it comes off after the division. It changes only the shown
    // figure: UpdateModel adds up and divides the full disk mass.
    return diskMass / KgPerMassUnit - DiskMassShownOffset;
}

std::string diskMassText(const NumberDisplay& display, long double diskMass) {
    return display.fixed(shownDiskMass(diskMass), 3, 1);
}

std::string haloMassText(const NumberDisplay& display, long double haloMass) {
    return display.fixed(haloMass / KgPerMassUnit, 3, 1);
}

std::string gasMassText(const NumberDisplay& display, long double gasMass) {
    return display.fixed(gasMass / KgPerMassUnit, 3, 1);
}

long double budgetGasMass() {
    // Takes no model state: the gas comes from the measured table, so moving a slider never
    // changes it.
    return gas::enclosedMass(BudgetRadius);
}

void UpdateModel(ModelState& s, BudgetShares& shares, const NumberDisplay& display, ModelView& view) {
    view.hideStartPictures();
    // Must be set before HaloMass below, which picks its formula by s.Law.
    s.Law = view.haloLawChecked();
    s.Gas = view.gasIncluded();
    s.DiskThickness = DiskThickness;

    s.Rho0D = diskDensityFromSlider(view.sliderPosition(1));
    view.showText(ValueField::Edit1, display.fixed(s.Rho0D, 3, 2));
    // Positions below -200 make the scale length negative: -240 gives (-1.2 + 1) = -0.2 times the
    // base. The field still shows it; the fault comes later, in DiskVelocity.
    s.AD = diskScaleFromSlider(view.sliderPosition(2));
    view.showText(ValueField::Edit2, display.fixed(s.AD / MetresPerKiloparsec, 5, 2));
    // Position -1000 gives exactly zero density, hence no halo mass and a halo share of 0.
    s.Rho0H = haloDensityFromSlider(view.sliderPosition(3));
    view.showText(ValueField::Edit3, display.exponent(s.Rho0H, 3, 2));
    s.AH = haloScaleFromSlider(view.sliderPosition(4));
    view.showText(ValueField::Edit4, display.fixed(s.AH / MetresPerKiloparsec, 5, 2));

    s.Radius = BudgetRadius;
    s.MHalo = HaloMass(s, s.Radius);
    s.VDisk = DiskVelocity(s, s.Radius);
    // The mass of a sphere giving the disk's velocity, so that it can be added to the halo's.
    s.MDisk = DiskMassFromVelocity(s.Radius, s.VDisk);
    s.MTotal = s.MDisk + s.MHalo;
    // Without the gas, MGas and PercentGas keep their earlier values.
    if (s.Gas) {
        s.MGas = budgetGasMass();
        s.MTotal += s.MGas;
    }

    // Written only once all masses are known: a fault above leaves the old mass and share texts
    // standing.
    view.showText(ValueField::Edit5, diskMassText(display, s.MDisk));
    view.showText(ValueField::Edit8, haloMassText(display, s.MHalo));
    if (s.Gas) view.showText(ValueField::Edit12, gasMassText(display, s.MGas));

    // Each share is rounded on its own, so the two need not add up to 100.
    shares.PercentHalo = static_cast<int>(checked::roundToInt(checked::div(s.MHalo, s.MTotal) * 100.0L));
    view.showText(ValueField::Edit6, NumberDisplay::integer(shares.PercentHalo));
    shares.PercentDisk = static_cast<int>(checked::roundToInt(checked::div(s.MDisk, s.MTotal) * 100.0L));
    view.showText(ValueField::Edit7, NumberDisplay::integer(shares.PercentDisk));
    if (s.Gas) {
        shares.PercentGas = static_cast<int>(checked::roundToInt(checked::div(s.MGas, s.MTotal) * 100.0L));
        view.showText(ValueField::Edit13, NumberDisplay::integer(shares.PercentGas));
    }
}

} // namespace wb
