// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QRgb>

// The colours of the chi^2 map.
namespace wb::fitpictures {

// log10 chi^2/nu is shown from 0.5 to 1000.
inline constexpr double MapLowestLog = -0.30103;
inline constexpr double MapHighestLog = 3.0;

// The viridis colour map, t from 0 to 1.
QRgb viridis(double t);

// The map's colour of a chi^2/nu: log10 from 0.5 (darkest) to 1000
// (brightest) in viridis.
QRgb mapColour(double reducedChiSquare);

} // namespace wb::fitpictures
