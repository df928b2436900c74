// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <functional>
#include <vector>

// The galaxy's disk of gas: the measured neutral hydrogen with its helium
// (physics/measurements.h), and the rotation velocity its own gravity gives it
// as a thin disk. It has no parameters: everything here is computed once.
namespace wb::gas {

// A thin disk given piece by piece between ascending radii (m), the first 0,
// the last its outer edge. On each piece: d(R Sigma)/dR at R (kg/m^2), smooth
// inside the piece; and Sigma just inside the edge, beyond which it is zero.
struct ThinDisk {
    std::vector<long double> radii;
    std::function<long double(std::size_t piece, long double R)> radialSlope;
    long double edgeDensity = 0.0L;
};

// v^2 (m^2/s^2) in the disk's plane at r > 0 from the disk's own gravity;
// negative where the disk pulls outward. From the potential of thin rings,
// Phi(r) = -4 G Int Sigma(R) R K(m) / (r + R) dR, m = 4 r R / (r + R)^2, K the
// complete elliptic integral of the first kind: with R = r u under the
// integral, v^2 = r dPhi/dr becomes
//   v^2 = -4 G [Int d(R Sigma)/dR R K(m) / (r + R) dR - Sigma_e R_e^2 K(m_e) / (r + R_e)],
// whose only singularity, log |r - R| in K, the quadrature takes at the ends
// of the pieces (split at r). An overflow where r is the edge itself.
long double thinDiskVelocitySquared(const ThinDisk& disk, long double r);

// The gas disk of NGC 3198: hydrogen times the helium factor, radii at the
// distance of the measurements, solar masses of 2e30 kg.
const ThinDisk& gasDisk();

// Surface density of the gas at r, kg/m^2 (zero beyond the table).
long double surfaceDensity(long double r);
// Gas mass within the radius r, kg; all of it from the edge outwards.
long double enclosedMass(long double r);
// v^2 of the gas at any r > 0, computed (about a third of a millisecond).
long double velocitySquared(long double r);

// The values the program uses, computed on first use: v^2 at the diagrams'
// radii (index = step, radius step * 62 pc, steps 1 to 718; index 0 is the
// centre, 0) and at the 28 measured radii, in their order.
inline constexpr int LastStep = 718;
const std::array<long double, LastStep + 1>& velocitySquaredAtSteps();
const std::array<long double, 28>& velocitySquaredAtMeasuredRadii();

// The velocity of a signed v^2, sign kept: v |v| = v^2. m/s.
long double signedVelocity(long double velocitySquared);

} // namespace wb::gas
