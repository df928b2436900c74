// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>

namespace wb {

// The density law of the dark-matter halo. A new law adds its value here, its
// shape, mass and density in laws.cpp (the compiler then names every switch
// that must list it), and its radio button in the window.
enum class HaloLaw {
    Isothermal, // isothermal gas sphere: rho0 / (1 + (r/a)^2)
    Nfw,        // Navarro-Frenk-White: rho0 / ((r/a) (1 + r/a)^2)
    Burkert,    // Burkert (1995), cored: rho0 a^3 / ((r + a) (r^2 + a^2))
};

inline constexpr std::array<HaloLaw, 3> AllHaloLaws{HaloLaw::Isothermal, HaloLaw::Nfw, HaloLaw::Burkert};

// Short name for test rows and benchmark names.
constexpr const char* haloLawName(HaloLaw law) {
    switch (law) {
    case HaloLaw::Isothermal: return "isothermal";
    case HaloLaw::Nfw: return "NFW";
    case HaloLaw::Burkert: return "Burkert";
    }
    return "?";
}

} // namespace wb
