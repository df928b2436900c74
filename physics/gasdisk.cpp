// SPDX-License-Identifier: GPL-2.0-or-later
#include "physics/gasdisk.h"

#include "physics/constants.h"
#include "physics/fault.h"
#include "physics/measurements.h"

#include <libalglib/specialfunctions.h>

#include <algorithm>
#include <cmath>

namespace wb::gas {

using namespace constants;

namespace {

// Double-exponential (tanh-sinh) quadrature on [0, 1]: its nodes crowd
// towards both ends, where the logarithm of K sits, and its error falls
// faster than any power of the step. Each node is kept as its distance from
// the nearer end, so that nodes next to r stay apart from it.
struct Node {
    long double fromLow;  // distance from the lower end, in units of the piece
    long double fromHigh; // distance from the upper end
    long double weight;
};

// Step 1/8 and |t| <= 3: the weights beyond are below 1e-12, and a finer step
// changes no result by more than a part in 1e11.
const std::vector<Node>& quadratureNodes() {
    static const std::vector<Node> nodes = [] {
        constexpr long double step = 0.125L;
        constexpr int reach = 24; // t = k * step, |k| <= 24
        std::vector<Node> list;
        for (int k = -reach; k <= reach; ++k) {
            const long double t = k * step;
            const long double u = Pi / 2.0L * std::sinh(t);
            const long double c = std::cosh(u);
            list.push_back({1.0L / (1.0L + std::exp(-2.0L * u)), 1.0L / (1.0L + std::exp(2.0L * u)),
                            step * Pi / 4.0L * std::cosh(t) / (c * c)});
        }
        return list;
    }();
    return nodes;
}

// R K(m) / (r + R): the kernel of a ring at R seen from r.
long double ringKernel(long double r, long double R) {
    const long double q = (r - R) / (r + R); // 1 - m = q^2, kept apart from 1 - m in the library
    return R * alglib::ellipticintegralkhighprecision(static_cast<double>(q * q)) / (r + R);
}

// Int over [a, b] of d(R Sigma)/dR times the ring kernel.
long double pieceIntegral(const ThinDisk& disk, std::size_t piece, long double r, long double a,
                          long double b) {
    const long double width = b - a;
    long double sum = 0.0L;
    for (const Node& node : quadratureNodes()) {
        const long double R = node.fromLow < 0.5L ? a + width * node.fromLow : b - width * node.fromHigh;
        sum += node.weight * disk.radialSlope(piece, R) * ringKernel(r, R);
    }
    return sum * width;
}

// The gas disk's surface density at the tabulated radii, kg/m^2.
struct GasTable {
    std::vector<long double> radii, density;
};

const GasTable& gasTable() {
    static const GasTable table = [] {
        GasTable t;
        const long double perSquareMetre = KgPerSolarMass / (MetresPerParsec * MetresPerParsec);
        for (std::size_t i = 0; i < HydrogenSurfaceDensity.size(); ++i) {
            t.radii.push_back(static_cast<long double>(i) * HydrogenTableStepArcmin * ParsecPerArcmin *
                              MetresPerParsec);
            t.density.push_back(HydrogenSurfaceDensity[i] * HeliumFactor * perSquareMetre);
        }
        return t;
    }();
    return table;
}

// Slope of Sigma on a piece of the table.
long double pieceSlope(std::size_t piece) {
    const GasTable& t = gasTable();
    return (t.density[piece + 1] - t.density[piece]) / (t.radii[piece + 1] - t.radii[piece]);
}

} // namespace

long double thinDiskVelocitySquared(const ThinDisk& disk, long double r) {
    long double sum = 0.0L;
    for (std::size_t piece = 0; piece + 1 < disk.radii.size(); ++piece) {
        const long double a = disk.radii[piece], b = disk.radii[piece + 1];
        if (r > a && r < b)
            sum += pieceIntegral(disk, piece, r, a, r) + pieceIntegral(disk, piece, r, r, b);
        else
            sum += pieceIntegral(disk, piece, r, a, b);
    }
    // Where Sigma drops to zero, d(R Sigma)/dR holds -Sigma_e R_e times a step.
    const long double edge = disk.radii.back();
    if (disk.edgeDensity != 0.0L) {
        if (r == edge) raiseFault(FaultKind::Overflow); // the ring of the edge pulls without limit
        sum -= disk.edgeDensity * edge * ringKernel(r, edge);
    }
    return checked::finite(-4.0L * G * sum);
}

const ThinDisk& gasDisk() {
    static const ThinDisk disk = [] {
        const GasTable& t = gasTable();
        ThinDisk d;
        d.radii = t.radii;
        d.radialSlope = [](std::size_t piece, long double R) {
            const GasTable& table = gasTable();
            const long double slope = pieceSlope(piece);
            return table.density[piece] + slope * (R - table.radii[piece]) + R * slope;
        };
        d.edgeDensity = t.density.back();
        return d;
    }();
    return disk;
}

long double surfaceDensity(long double r) {
    const GasTable& t = gasTable();
    if (r < 0.0L || r > t.radii.back()) return 0.0L;
    const auto upper = std::upper_bound(t.radii.begin(), t.radii.end(), r);
    if (upper == t.radii.end()) return t.density.back(); // at the edge itself
    const auto piece = static_cast<std::size_t>(upper - t.radii.begin()) - 1;
    return t.density[piece] + pieceSlope(piece) * (r - t.radii[piece]);
}

long double enclosedMass(long double r) {
    const GasTable& t = gasTable();
    long double mass = 0.0L;
    for (std::size_t piece = 0; piece + 1 < t.radii.size() && t.radii[piece] < r; ++piece) {
        // 2 pi Int R (c + s R) dR over the piece, c + s R the linear density.
        const long double a = t.radii[piece], b = std::min(r, t.radii[piece + 1]);
        const long double s = pieceSlope(piece);
        const long double c = t.density[piece] - s * a;
        mass += TwoPi * (c * (b * b - a * a) / 2.0L + s * (b * b * b - a * a * a) / 3.0L);
    }
    return mass;
}

long double velocitySquared(long double r) {
    return thinDiskVelocitySquared(gasDisk(), r);
}

const std::array<long double, LastStep + 1>& velocitySquaredAtSteps() {
    static const std::array<long double, LastStep + 1> table = [] {
        std::array<long double, LastStep + 1> values{};
        // The diagrams' radii: the integer product step * 62 in parsecs.
        for (int step = 1; step <= LastStep; ++step)
            values[step] = velocitySquared(static_cast<long double>(step * 62) * MetresPerParsec);
        return values;
    }();
    return table;
}

const std::array<long double, 28>& velocitySquaredAtMeasuredRadii() {
    static const std::array<long double, 28> table = [] {
        std::array<long double, 28> values{};
        for (std::size_t i = 0; i < values.size(); ++i)
            values[i] = velocitySquared(MeasuredVelocities[i].radius * 1000.0L * MetresPerParsec);
        return values;
    }();
    return table;
}

long double signedVelocity(long double velocitySquared) {
    return velocitySquared < 0.0L ? -std::sqrt(-velocitySquared) : std::sqrt(velocitySquared);
}

} // namespace wb::gas
