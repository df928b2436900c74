// SPDX-License-Identifier: GPL-2.0-or-later
#include "physics/bessel.h"

#include "physics/constants.h"
#include "physics/fault.h"

#include <libalglib/specialfunctions.h>

#include <cmath>

namespace wb::bessel {

namespace {

// K0 and K1 are defined for y > 0 only; for any other y the library raises
// its own error, which is reported from here.
double secondKind(double y, double (*function)(const double, const alglib::xparams)) {
    try {
        return function(y, alglib::xdefault);
    } catch (const alglib::ap_error& error) {
        throw ModelFault::fromLibrary(error.msg);
    }
}

// ALGLIB returns an infinite value where exp(|y|) leaves the double range; the
// true I0/I1 may still fit, so it is formed once more from the expansion.
double recoverOverflow(int nu, double y) {
    long double value = largeArgumentI(nu, std::fabs(static_cast<long double>(y)));
    if (nu == 1 && y < 0) value = -value;
    return checked::toDouble(value);
}

} // namespace

long double largeArgumentI(int nu, long double y) {
    // I_nu(y) ~ e^y / sqrt(2 pi y) * sum_k (-1)^k a_k(nu) / y^k,
    // a_k = prod_{j=1..k} (4 nu^2 - (2j-1)^2) / (k! 8^k).
    const long double mu = 4.0L * nu * nu;
    long double term = 1.0L;
    long double sum = 1.0L;
    for (int k = 1; k < 40; ++k) {
        const long double odd = 2.0L * k - 1.0L;
        term *= -(mu - odd * odd) / (k * 8.0L * y);
        sum += term;
        if (std::fabs(term) < 1e-22L * std::fabs(sum)) break;
    }
    return std::exp(y) / std::sqrt(constants::TwoPi * y) * sum;
}

double I0(double y) {
    const double value = alglib::besseli0(y);
    return std::isinf(value) ? recoverOverflow(0, y) : value;
}

double I1(double y) {
    const double value = alglib::besseli1(y);
    return std::isinf(value) ? recoverOverflow(1, y) : value;
}

double K0(double y) {
    return secondKind(y, alglib::besselk0);
}

double K1(double y) {
    return secondKind(y, alglib::besselk1);
}

} // namespace wb::bessel
