// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "physics/fit.h"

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

// The verdict of a fit in its colour, readable on the window's dark grey and
// on the presentation view's dark background.
inline QRgb verdictOnDark(fit::Verdict verdict) {
    switch (verdict) {
    case fit::Verdict::WithinErrors: return qRgb(128, 255, 128);
    case fit::Verdict::Roughly: return qRgb(255, 208, 96);
    case fit::Verdict::NoFit: break;
    }
    return qRgb(255, 144, 144);
}

// The same on paper and white: darker.
inline QRgb verdictOnPaper(fit::Verdict verdict) {
    switch (verdict) {
    case fit::Verdict::WithinErrors: return qRgb(0, 120, 0);
    case fit::Verdict::Roughly: return qRgb(170, 100, 0);
    case fit::Verdict::NoFit: break;
    }
    return qRgb(190, 0, 0);
}

} // namespace wb::palette
