// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

// Modified Bessel functions in double precision, from ALGLIB.
//
// I0 and I1 report an overflow only where the true value exceeds the double
// range (|y| > 713.98 or so); ALGLIB alone gives up from |y| = 709.78 on,
// because it forms exp(y) before scaling it down. K0 and K1 turn the library's
// domain error for y <= 0 into a ModelFault that names this file and line.
namespace wb::bessel {

double I0(double y);
double I1(double y);
double K0(double y);
double K1(double y);

// Leading terms of the large-argument expansion of I_nu(|y|), nu = 0 or 1, at
// extended precision; accurate to the last bit of a double for |y| >= 700.
long double largeArgumentI(int nu, long double y);

} // namespace wb::bessel
