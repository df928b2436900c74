// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "physics/modelstate.h"

// The laws of the disk and the halo. r is a radius in metres, the parameters
// come from the ModelState; every fault is raised where it happens.
namespace wb {

// Thin exponential disk: v = sqrt(y^2 * 4 pi G Rho0D AD * (I0 K0 - I1 K1)),
// y = r / (2 AD) rounded to double. m/s.
long double DiskVelocity(const ModelState& s, long double r);

// Mass of the sphere that gives velocity v at r: v^2 r / G. kg.
long double DiskMassFromVelocity(long double r, long double v);

// Disk mass within r for the cumulative diagram:
// (AD - e^(-r/AD) (r + AD)) * 2 pi Rho0D d AD / 1.48112496e19. kg.
long double DiskMassEnclosed(const ModelState& s, long double r);

// Halo mass within r under the law s.Law. kg.
//   isothermal: AH^2 * 4 pi Rho0H * (r - AH arctan(r/AH))
//   NFW:        (ln((r + AH)/AH) - r/(r + AH)) * 4 pi Rho0H AH^3
//   Burkert:    (2 ln(1 + x) + ln(1 + x^2) - 2 arctan x) * pi Rho0H AH^3, x = r/AH
long double HaloMass(const ModelState& s, long double r);

// sqrt(m G / r), m the halo mass at r. m/s.
long double HaloVelocity(long double r, long double m);

// sqrt(m G / r), m the disk mass from the disk velocity plus the halo mass. m/s.
long double TotalVelocity(long double r, long double m);

// The total velocity with the gas disk (physics/gasdisk.h): v^2 = m G / r plus
// the gas's v^2, which is negative where the gas pulls outward. m as for
// TotalVelocity, and a negative m faults as there; the sum keeps its sign in
// the velocity (v |v| = v^2). m/s.
long double TotalVelocityWithGas(long double r, long double m, long double gasVelocitySquared);

// Modified Newtonian dynamics with the "simple" interpolating function, for
// the disk alone (Begeman, Broeils & Sanders 1991, MNRAS 249, 523):
// g_N = v_disk^2 / r, y = g_N / a0, v = sqrt(v_disk^2 (1/2 + sqrt(1/4 + 1/y))),
// a0 = 1.2e-10 m/s^2. A disk velocity of zero gives zero, the law's limit. m/s.
long double MondVelocity(long double r, long double diskVelocity);

// The same from the baryons' Newtonian v^2 (disk and gas), which may be
// negative: the acceleration keeps its direction and grows by the same
// factor, |v^2| = |v_N^2| (1/2 + sqrt(1/4 + a0 r / |v_N^2|)); the velocity
// keeps the sign. m/s.
long double MondVelocityOfSquared(long double r, long double newtonianSquared);

// Display density of the disk: e^(-r/AD) * Rho0D * 0.735.
long double DiskDensity(const ModelState& s, long double r);

// Display density of the gas, in the disk's units: Sigma_gas(r) * 0.735.
long double GasDensity(long double r);

// Display density of the halo in 1e-21 kg/m^3, x = r/AH:
// isothermal Rho0H 1e21 / (x^2 + 1), NFW Rho0H 1e21 / ((x + 1)^2 x),
// Burkert Rho0H 1e21 / ((x + 1) (x^2 + 1)).
long double HaloDensity(const ModelState& s, long double r);

} // namespace wb
