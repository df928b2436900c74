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

} // namespace wb
