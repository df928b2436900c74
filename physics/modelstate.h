// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "physics/constants.h"
#include "physics/halolaw.h"

namespace wb {

// Parameters and working values of the galaxy model, in SI units.
// Radius, VDisk, MDisk, MHalo and MTotal are scratch values: whoever reads
// one has set it first.
struct ModelState {
    long double Rho0D = 0.0L;                             // central surface density of the disk, kg/m^2
    long double AD = 0.0L;                                // scale length of the disk, m
    long double Rho0H = 0.0L;                             // central density of the halo, kg/m^3
    long double AH = 0.0L;                                // scale length of the halo, m
    long double DiskThickness = constants::DiskThickness; // m
    HaloLaw Law = HaloLaw::Isothermal;                    // the halo's density law
    bool Gas = false;                                     // the gas disk is part of the galaxy

    long double Radius = 0.0L; // m
    long double VDisk = 0.0L;  // m/s
    long double MDisk = 0.0L;  // kg
    long double MHalo = 0.0L;  // kg
    long double MTotal = 0.0L; // kg
    long double MGas = 0.0L;   // kg, last computed gas mass
};

// Slider positions to physical parameters. The order of operations is part of
// the result: divide, add one, scale by the base value, then by the parsec.
// A whole position converts exactly; the fit also asks between positions.
inline long double diskDensityFromSlider(long double position) {
    return position / 100.0L;
}

inline long double diskScaleFromSlider(long double position) {
    return (position / 200.0L + 1.0L) * constants::DiskScaleBaseParsec * constants::MetresPerParsec;
}

inline long double haloDensityFromSlider(long double position) {
    return (position / 1000.0L + 1.0L) * constants::HaloDensityBase;
}

inline long double haloScaleFromSlider(long double position) {
    return (position / 500.0L + 1.0L) * constants::HaloScaleBaseParsec * constants::MetresPerParsec;
}

} // namespace wb
