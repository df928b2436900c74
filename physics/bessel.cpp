// SPDX-License-Identifier: GPL-2.0-or-later
#include "physics/bessel.h"

#include "physics/constants.h"
#include "physics/fault.h"

#include <libalglib/specialfunctions.h>

#include <cmath>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#endif

namespace wb::bessel {

#if defined(__x86_64__) || defined(__i386__)
namespace {
__attribute__((target("avx"))) void zeroUpperHalves() {
    _mm256_zeroupper();
}
} // namespace

void cleanVectorState() {
    if (__builtin_cpu_supports("avx")) zeroUpperHalves();
}
#else
void cleanVectorState() {}
#endif

namespace {

// ALGLIB's public functions set up a fresh error state with setjmp on every
// call, which costs as much as the function itself at the rate the diagrams
// call them. The core functions take a state that lasts for the run; the
// public ones are still called for arguments the library rejects, so that
// its own error reaches the user.
//
// Every call into the library starts from a clean vector state: ALGLIB is SSE
// code, glibc's exp that it calls is VEX code, and the toolkit leaves the upper
// halves of the ymm registers dirty now and then (its AVX2 fills and hashes
// return without vzeroupper). On many Intel processors every switch between
// the two encodings then costs tens of nanoseconds, which made the Bessel
// functions five times slower.
//
// One state per thread: the chi^2 map is computed beside the event thread.
struct LibraryState {
    alglib_impl::ae_state state;
    LibraryState() { alglib_impl::ae_state_init(&state); }
    ~LibraryState() { alglib_impl::ae_state_clear(&state); }
    LibraryState(const LibraryState&) = delete;
    LibraryState& operator=(const LibraryState&) = delete;
};

alglib_impl::ae_state* sharedState() {
    cleanVectorState();
    thread_local LibraryState library;
    return &library.state;
}

using CoreFunction = double (*)(double, alglib_impl::ae_state*);
using PublicFunction = double (*)(const double, const alglib::xparams);

// K0 and K1 are defined for y > 0 only; for any other y the library's public
// function raises its own error, which is reported from here.
double secondKind(double y, CoreFunction core, PublicFunction checkedByLibrary) {
    if (y > 0) return core(y, sharedState());
    try {
        return checkedByLibrary(y, alglib::xdefault);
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
    const double value = alglib_impl::besseli0(y, sharedState());
    return std::isinf(value) ? recoverOverflow(0, y) : value;
}

double I1(double y) {
    const double value = alglib_impl::besseli1(y, sharedState());
    return std::isinf(value) ? recoverOverflow(1, y) : value;
}

double K0(double y) {
    return secondKind(y, alglib_impl::besselk0, alglib::besselk0);
}

double K1(double y) {
    return secondKind(y, alglib_impl::besselk1, alglib::besselk1);
}

} // namespace wb::bessel
