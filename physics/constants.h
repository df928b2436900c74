// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// The fixed numbers of the galaxy model. Each is written out as it stands;
// none is derived from another, so that every result is reproducible to the
// last bit of extended precision.
namespace wb::constants {

inline constexpr long double MetresPerParsec = 3.0856778e16L;
inline constexpr long double MetresPerKiloparsec = 3.0856778e19L; // display of lengths only
inline constexpr long double G = 6.674e-11L;                      // m^3 kg^-1 s^-2
inline constexpr long double FourPi = 12.566370614359172954L;
inline constexpr long double FourPiG = 8.38679574802331203e-10L;
inline constexpr long double TwoPi = 6.283185307179586477L;
inline constexpr long double Pi = 3.141592653589793238L;
inline constexpr long double BudgetRadius = 9.2570334e20L;  // 30 kpc in metres
inline constexpr long double DiskThickness = 1.5428389e19L; // 0.5 kpc in metres
inline constexpr long double EnclosedMassDivisor = 1.48112496e19L;
inline constexpr long double KgPerMassUnit = 2e39L;       // 10^9 solar masses of 2e30 kg
inline constexpr long double KgPerSolarMass = 2e30L;      // the gas table's solar mass, as above
inline constexpr long double MondAcceleration = 1.2e-10L; // a0 of modified Newtonian dynamics, m/s^2
// The disk's mass at 30 kpc has always been shown this much less, in 10^9
// solar masses (10^8 solar masses in all); the halo's and the gas's have no
// such offset.
inline constexpr long double DiskMassShownOffset = 0.1L;

// Scaling of the two display densities.
inline constexpr long double DiskDensityScale = 0.735L;
inline constexpr long double HaloDensityUnit = 1e21L;

// Base values of the slider mapping.
inline constexpr long double DiskScaleBaseParsec = 2200.0L;
inline constexpr long double HaloScaleBaseParsec = 5300.0L;
inline constexpr long double HaloDensityBase = 1.01e-21L; // kg/m^3

} // namespace wb::constants
