// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <QRgb>

// The colours the pictures and the window share.
namespace wb::palette {

inline constexpr QRgb White = qRgb(255, 255, 255);
inline constexpr QRgb Black = qRgb(0, 0, 0);
inline constexpr QRgb Red = qRgb(255, 0, 0);          // the disk's pen
inline constexpr QRgb Blue = qRgb(0, 0, 255);         // the halo's pen
inline constexpr QRgb MondGreen = qRgb(0, 128, 0);    // the MOND curve and its legend line
inline constexpr QRgb GasViolet = qRgb(160, 0, 160);  // the gas curves and their legend line
inline constexpr QRgb KeptGrey = qRgb(105, 105, 105); // a kept curve and its legend line
inline constexpr QRgb PlotGrey = qRgb(214, 214, 214); // inside the charts' frame
inline constexpr QRgb PanelGrey = qRgb(93, 93, 93);   // the side panels

} // namespace wb::palette
