// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <array>

// The four sliders of the window: their ranges and design positions, and the
// positions the preset commands set. The window's control table, the fit and
// the tests all take them from here.
namespace wb::sliders {

// Positions of ScrollBar1 to ScrollBar4, in that order.
using Positions = std::array<int, 4>;

struct SliderRange {
    int minimum;
    int maximum;
    int design; // the position at start
};

inline constexpr std::array<SliderRange, 4> Ranges{{
    {1, 200, 120},        // ScrollBar1: disk density, Rho0D = p / 100 kg/m^2
    {-240, 600, 34},      // ScrollBar2: disk scale length, AD = (p / 200 + 1) 2.2 kpc
    {-1000, 2000, -1000}, // ScrollBar3: halo density, Rho0H = (p / 1000 + 1) 1.01e-21 kg/m^3
    {-600, 2500, -245},   // ScrollBar4: halo scale length, AH = (p / 500 + 1) 5.3 kpc
}};

inline constexpr Positions DesignPositions{Ranges[0].design, Ranges[1].design, Ranges[2].design,
                                           Ranges[3].design};

// "Start": the disk alone, no dark matter.
inline constexpr Positions StartPreset{143, 44, -1000, 180};
// "Beispiel: ISO  " with the isothermal halo, "Beispiel: NFW" with the NFW halo.
inline constexpr Positions IsothermalExample{143, 44, -380, 180};
inline constexpr Positions NfwExample{115, 42, -830, 1950};

} // namespace wb::sliders
