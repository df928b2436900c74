// SPDX-License-Identifier: GPL-2.0-or-later
// The gas disk: the measured hydrogen with its helium, and the velocity of a
// thin disk from its own gravity.
#include "physics/fault.h"
#include "physics/gasdisk.h"
#include "physics/laws.h"
#include "physics/measurements.h"

#include <gtest/gtest.h>

#include <cmath>

namespace {

constexpr long double Parsec = 3.0856778e16L;
constexpr long double Kiloparsec = 1000.0L * Parsec;
constexpr long double SolarMass = 2e30L;

// Solar masses per pc^2 in kg/m^2.
constexpr long double PerSquareParsec = SolarMass / (Parsec * Parsec);

long double kmPerSecond(long double velocitySquared) {
    return wb::gas::signedVelocity(velocitySquared) / 1000.0L;
}

// An exponential disk, Sigma0 e^(-R/a), as pieces of half a scale length out
// to forty, where what is left is e^-40 of it.
wb::gas::ThinDisk exponentialDisk(long double sigma0, long double a) {
    wb::gas::ThinDisk disk;
    for (int k = 0; k <= 80; ++k)
        disk.radii.push_back(k * a / 2.0L);
    disk.radialSlope = [=](std::size_t, long double R) { return sigma0 * std::exp(-R / a) * (1.0L - R / a); };
    disk.edgeDensity = sigma0 * std::exp(-40.0L);
    return disk;
}

// The same ring integral applied to the model's own disk gives the model's
// law (I0 K0 - I1 K1) within 0.1 %.
TEST(ThinDisk, ExponentialDiskGivesTheModelsLaw) {
    struct Disk {
        long double rho0D, scaleParsec;
    };
    for (const Disk d : {Disk{1.43L, 2684.0L}, Disk{1.20L, 2574.0L}, Disk{0.30L, 8800.0L}}) {
        wb::ModelState s;
        s.Rho0D = d.rho0D;
        s.AD = d.scaleParsec * Parsec;
        const wb::gas::ThinDisk disk = exponentialDisk(s.Rho0D, s.AD);
        for (const int step : {1, 10, 43, 100, 250, 484, 718}) {
            const long double r = static_cast<long double>(step * 62) * Parsec;
            const long double law = wb::DiskVelocity(s, r);
            const long double rings = std::sqrt(wb::gas::thinDiskVelocitySquared(disk, r));
            EXPECT_NEAR(static_cast<double>(rings / law), 1.0, 1e-3)
                << "Rho0D " << static_cast<double>(d.rho0D) << ", AD " << static_cast<double>(d.scaleParsec)
                << " pc, step " << step;
        }
    }
}

TEST(GasDisk, VelocityAtEightTenAndThirtyKiloparsecs) {
    struct Case {
        long double radiusKpc, low, high; // km/s
    };
    for (const Case c : {Case{8.0L, 25.0L, 26.0L}, Case{10.0L, 30.0L, 31.0L}, Case{30.0L, 39.5L, 41.0L}}) {
        const long double v = kmPerSecond(wb::gas::velocitySquared(c.radiusKpc * Kiloparsec));
        EXPECT_GE(v, c.low) << static_cast<double>(c.radiusKpc) << " kpc";
        EXPECT_LE(v, c.high) << static_cast<double>(c.radiusKpc) << " kpc";
    }
}

TEST(GasDisk, MassWithHelium) {
    const long double edge = 11.5L * 2676.0L * Parsec;
    const long double total = wb::gas::enclosedMass(edge) / SolarMass;
    EXPECT_GE(total, 6.4e9L);
    EXPECT_LE(total, 6.6e9L);
    EXPECT_EQ(wb::gas::enclosedMass(0.0L), 0.0L);
    EXPECT_EQ(wb::gas::enclosedMass(2.0L * edge), wb::gas::enclosedMass(edge));
    // Within the first half arc minute, 1338 pc, the density rises linearly
    // from 3.17 to 3.88 (times 1.33): 2 pi Int R Sigma dR.
    const long double a = 1338.0L * Parsec;
    const long double s0 = 3.17L * 1.33L * PerSquareParsec, s1 = 3.88L * 1.33L * PerSquareParsec;
    const long double inner = 2.0L * 3.14159265358979323846L * (s0 * a * a / 2.0L + (s1 - s0) * a * a / 3.0L);
    EXPECT_NEAR(static_cast<double>(wb::gas::enclosedMass(a) / inner), 1.0, 1e-15);
}

TEST(GasDisk, SurfaceDensityFollowsTheTable) {
    const long double halfArcmin = 1338.0L * Parsec;
    const long double helium = 1.33L * PerSquareParsec;
    // At the tabulated radii, halfway between two, and beyond the last.
    EXPECT_NEAR(static_cast<double>(wb::gas::surfaceDensity(0.0L) / (3.17L * helium)), 1.0, 1e-15);
    EXPECT_NEAR(static_cast<double>(wb::gas::surfaceDensity(4.0L * halfArcmin) / (5.24L * helium)), 1.0,
                1e-15);
    EXPECT_NEAR(static_cast<double>(wb::gas::surfaceDensity(4.5L * halfArcmin) / (5.215L * helium)), 1.0,
                1e-15);
    EXPECT_NEAR(static_cast<double>(wb::gas::surfaceDensity(23.0L * halfArcmin) / (0.14L * helium)), 1.0,
                1e-15);
    EXPECT_EQ(wb::gas::surfaceDensity(23.01L * halfArcmin), 0.0L);
    EXPECT_EQ(wb::gas::surfaceDensity(44.5L * Kiloparsec), 0.0L);
}

// The density rises from the centre to 2': the gas there pulls outward, and
// v^2 is negative with its sign kept; further out it pulls inward.
TEST(GasDisk, InnerHolePullsOutward) {
    for (const long double kpc : {0.5L, 1.0L, 2.0L}) {
        const long double v2 = wb::gas::velocitySquared(kpc * Kiloparsec);
        EXPECT_LT(v2, 0.0L) << static_cast<double>(kpc) << " kpc";
        EXPECT_LT(kmPerSecond(v2), 0.0L);
        EXPECT_NEAR(static_cast<double>(kmPerSecond(v2) * std::fabs(kmPerSecond(v2))),
                    static_cast<double>(v2 / 1e6L), 1e-9);
    }
    EXPECT_GT(wb::gas::velocitySquared(6.0L * Kiloparsec), 0.0L);
    EXPECT_EQ(wb::gas::signedVelocity(-25.0e6L), -5000.0L);
    EXPECT_EQ(wb::gas::signedVelocity(0.0L), 0.0L);
}

// Computed once: the tables hold the velocities at the diagrams' radii and
// at the 28 measured radii.
TEST(GasDisk, TablesHoldTheVelocitiesAtTheirRadii) {
    const auto& steps = wb::gas::velocitySquaredAtSteps();
    EXPECT_EQ(steps[0], 0.0L);
    for (const int step : {1, 129, 484, 718})
        EXPECT_EQ(steps[step], wb::gas::velocitySquared(static_cast<long double>(step * 62) * Parsec))
            << "step " << step;
    const auto& measured = wb::gas::velocitySquaredAtMeasuredRadii();
    for (const std::size_t i : {std::size_t{0}, std::size_t{11}, std::size_t{27}})
        EXPECT_EQ(measured[i], wb::gas::velocitySquared(wb::MeasuredVelocities[i].radius * Kiloparsec));
    // The same objects every time.
    EXPECT_EQ(&steps, &wb::gas::velocitySquaredAtSteps());
}

// Where the table ends, the density drops to zero at once: its ring pulls
// without limit at its own radius, and a little way off it is finite.
TEST(GasDisk, EdgeOfTheTable) {
    const long double edge = 11.5L * 2676.0L * Parsec;
    try {
        wb::gas::velocitySquared(edge);
        ADD_FAILURE() << "no fault at the edge";
    } catch (const wb::ModelFault& fault) {
        EXPECT_EQ(fault.kind(), wb::FaultKind::Overflow);
    }
    EXPECT_TRUE(std::isfinite(static_cast<double>(wb::gas::velocitySquared(edge * 0.999L))));
    EXPECT_TRUE(std::isfinite(static_cast<double>(wb::gas::velocitySquared(edge * 1.001L))));
}

} // namespace
