// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Every slider position in its whole range, and what an update there must
// end with.
#include "fakeview.h"

#include <optional>
#include <string>

namespace wb::testing {

using sliders::SliderRange;
inline constexpr const auto& SliderRanges = sliders::Ranges;

inline constexpr std::array<Positions, 4> BasePositions{DesignPositions, StartPreset, IsoPreset, NfwPreset};

inline constexpr const char* DivisionByZero = "Gleitkommadivision durch Null";
inline constexpr const char* InvalidOperation = "Ungültige Gleitkommaoperation";
inline constexpr const char* Overflow = "Gleitkommaüberlauf";
inline constexpr const char* K0Domain = "Domain error in BesselK0: x<=0 (bessel.cpp, Zeile ";

// The fault an update must stop with, or none. The halo mass at 30 kpc is
// computed before the disk velocity, so a halo fault comes first. Only the
// isothermal law is even in the scale length: the NFW and Burkert laws take
// the logarithm of a negative number beyond |AH|, and 30 kpc always is.
inline std::optional<std::string> expectedFault(const Positions& p, HaloLaw law, Diagram diagram) {
    const int diskScale = p[1];
    const int haloScale = p[3];
    if (haloScale == -500) return DivisionByZero;
    if (haloScale < -500 && law != HaloLaw::Isothermal) return InvalidOperation;
    if (diskScale == -200) return DivisionByZero;
    if (diskScale == -201 || diskScale == -199) return Overflow;
    if (diskScale <= -202) return K0Domain;
    if (diskScale == -198 && diagram == Diagram::Velocity) return Overflow; // beyond 31.4 kpc
    return std::nullopt;
}

inline std::optional<std::string> expectedFault(const Positions& p, bool isothermal, Diagram diagram) {
    return expectedFault(p, isothermal ? HaloLaw::Isothermal : HaloLaw::Nfw, diagram);
}

// The domain error's text ends with the line of the check, which the
// expectation leaves open.
inline bool faultMatches(const std::string& actual, const std::string& expected) {
    if (expected == K0Domain)
        return actual.rfind(expected, 0) == 0 && actual.size() > expected.size() && actual.back() == ')';
    return actual == expected;
}

} // namespace wb::testing
