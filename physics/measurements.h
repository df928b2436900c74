// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>

namespace wb {

// One measured rotation velocity of NGC 3198 with its error bar.
struct MeasuredVelocity {
    long double radius;    // kpc
    long double velocity;  // km/s
    long double barTop;    // km/s, upper end of the error bar
    long double barBottom; // km/s, lower end of the error bar
};

// The 28 velocities that the velocity chart shows, from the centre outwards.
// Radio measurements of the neutral hydrogen made at Westerbork (WSRT) in the
// mid-1980s (van Albada, Bahcall, Begeman and Sancisi, ApJ 295, 1985).
extern const std::array<MeasuredVelocity, 28> MeasuredVelocities;

// The surface density of neutral hydrogen (HI) of NGC 3198 from the same
// 21-cm observations, in solar masses per pc^2, azimuthally averaged at 0',
// 0.5', ..., 11.5' from the centre: Begeman, "HI rotation curves of spiral
// galaxies. I. NGC 3198", A&A 223 (1989), 47, Table 3. Linear between the
// tabulated radii, zero beyond the last. Hydrogen only: helium adds a third
// (HeliumFactor).
inline constexpr std::array<long double, 24> HydrogenSurfaceDensity{
    3.17L, 3.88L, 4.53L, 4.97L, 5.24L, 5.19L, 4.73L, 3.95L, 3.26L, 2.94L, 2.66L, 2.29L,
    2.12L, 1.98L, 1.62L, 1.27L, 1.14L, 1.11L, 1.01L, 0.86L, 0.72L, 0.57L, 0.36L, 0.14L,
};
inline constexpr long double HydrogenTableStepArcmin = 0.5L;
// At 9.2 Mpc, the distance the 28 velocities belong to, one arc minute is
// 2.676 kpc (the disk scale length 2.68 kpc of the examples is 60").
inline constexpr long double ParsecPerArcmin = 2676.0L;
// Hydrogen to all gas: helium and the heavier elements.
inline constexpr long double HeliumFactor = 1.33L;

} // namespace wb
