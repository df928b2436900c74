// SPDX-License-Identifier: GPL-2.0-or-later
#include "physics/laws.h"

#include "physics/bessel.h"
#include "physics/fault.h"
#include "physics/gasdisk.h"

#include <cmath>
#include <stdexcept>

namespace wb {

using namespace constants;

namespace {

// e^(-r/AD), the exponential fall of the disk.
long double diskDecay(const ModelState& s, long double r) {
    return checked::exp(-checked::div(r, s.AD));
}

// The orbital velocity at r around a sphere of mass m: sqrt(m G / r).
long double circularVelocity(long double r, long double m) {
    return checked::sqrt(checked::div(m * G, r));
}

} // namespace

long double DiskVelocity(const ModelState& s, long double r) {
    const double y = checked::toDouble(checked::div(r, 2.0L * s.AD));
    // The order I0, K0, I1, K1 decides which fault a negative y reports.
    const double i0 = bessel::I0(y);
    const double k0 = bessel::K0(y);
    const double i1 = bessel::I1(y);
    const double k1 = bessel::K1(y);
    const long double b = static_cast<long double>(i0) * k0 - static_cast<long double>(i1) * k1;
    const long double ySquared = static_cast<long double>(y) * y;
    return checked::sqrt(checked::finite(ySquared * (s.Rho0D * FourPiG * s.AD) * b));
}

long double DiskMassFromVelocity(long double r, long double v) {
    return checked::finite(v * v * r / G);
}

long double DiskMassEnclosed(const ModelState& s, long double r) {
    return checked::finite((s.AD - diskDecay(s, r) * (r + s.AD)) *
                           (TwoPi * s.Rho0D * s.DiskThickness * s.AD) / EnclosedMassDivisor);
}

long double HaloMass(const ModelState& s, long double r) {
    switch (s.Law) {
    case HaloLaw::Isothermal: {
        const long double shape = r - std::atan(checked::div(r, s.AH)) * s.AH;
        return checked::finite(s.AH * s.AH * (s.Rho0H * FourPi) * shape);
    }
    case HaloLaw::Nfw: {
        const long double shape = checked::ln(checked::div(r + s.AH, s.AH)) - checked::div(r, r + s.AH);
        return checked::finite(shape * (FourPi * s.Rho0H * s.AH * s.AH * s.AH));
    }
    case HaloLaw::Burkert: {
        // With a negative scale length, 1 + x turns negative beyond |AH|: the
        // logarithm fails there, as the NFW law's does.
        const long double x = checked::div(r, s.AH);
        const long double shape =
            2.0L * checked::ln(1.0L + x) + checked::ln(1.0L + x * x) - 2.0L * std::atan(x);
        return checked::finite(shape * (Pi * s.Rho0H * s.AH * s.AH * s.AH));
    }
    }
    throw std::logic_error("unknown halo law");
}

long double HaloVelocity(long double r, long double m) {
    return circularVelocity(r, m);
}

long double TotalVelocity(long double r, long double m) {
    return circularVelocity(r, m);
}

long double TotalVelocityWithGas(long double r, long double m, long double gasVelocitySquared) {
    const long double inner = checked::div(m * G, r);
    if (inner < 0.0L) raiseFault(FaultKind::InvalidOperation); // its root, as without the gas
    return gas::signedVelocity(checked::finite(inner + gasVelocitySquared));
}

long double MondVelocity(long double r, long double diskVelocity) {
    // v_disk^2 sqrt(1/4 + 1/y) = sqrt(v_disk^4 / 4 + v_disk^2 a0 r): the same law
    // without its three divisions, which the velocity diagram would pay at
    // every step of a drag.
    const long double squared = diskVelocity * diskVelocity;
    const long double inner = checked::finite(squared * squared * 0.25L + squared * (MondAcceleration * r));
    return checked::sqrt(squared * 0.5L + checked::sqrt(inner));
}

long double MondVelocityOfSquared(long double r, long double newtonianSquared) {
    const long double size = std::fabs(newtonianSquared);
    const long double inner = checked::finite(size * size * 0.25L + size * (MondAcceleration * r));
    const long double velocity = checked::sqrt(size * 0.5L + checked::sqrt(inner));
    return newtonianSquared < 0.0L ? -velocity : velocity;
}

long double GasDensity(long double r) {
    return checked::finite(gas::surfaceDensity(r) * DiskDensityScale);
}

long double DiskDensity(const ModelState& s, long double r) {
    return checked::finite(diskDecay(s, r) * (s.Rho0D * DiskDensityScale));
}

long double HaloDensity(const ModelState& s, long double r) {
    const long double x = checked::div(r, s.AH);
    const long double numerator = s.Rho0H * HaloDensityUnit;
    switch (s.Law) {
    case HaloLaw::Isothermal: return checked::div(numerator, checked::finite(x * x + 1.0L));
    case HaloLaw::Nfw: return checked::div(numerator, checked::finite((x + 1.0L) * (x + 1.0L) * x));
    case HaloLaw::Burkert: return checked::div(numerator, checked::finite((x + 1.0L) * (x * x + 1.0L)));
    }
    throw std::logic_error("unknown halo law");
}

} // namespace wb
