// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cmath>
#include <source_location>
#include <stdexcept>
#include <string>

namespace wb {

enum class FaultKind { DivisionByZero, InvalidOperation, Overflow, LibraryDomain };

// A floating-point fault or a rejected argument of a special function. It is
// raised at the faulting operation and ends the update that was running.
class ModelFault : public std::runtime_error {
public:
    ModelFault(FaultKind kind, const std::string& text) : std::runtime_error(text), kind_(kind) {}
    FaultKind kind() const { return kind_; }

    // The user-visible text of an arithmetic fault (without the closing period,
    // which the message box adds).
    static const char* arithmeticText(FaultKind kind);

    // A library's own error message, with the place in this program that
    // reported it: "<message> (<file>, Zeile <line>)".
    static ModelFault fromLibrary(const std::string& message,
                                  std::source_location where = std::source_location::current());

private:
    FaultKind kind_;
};

[[noreturn]] void raiseFault(FaultKind kind);

// Checked operations: each raises the fault that an FPU with unmasked
// exceptions would raise, and otherwise returns the plain result.
namespace checked {

inline long double div(long double a, long double b) {
    if (b == 0.0L)
        raiseFault(a == 0.0L || std::isnan(a) ? FaultKind::InvalidOperation : FaultKind::DivisionByZero);
    const long double q = a / b;
    if (std::isinf(q)) raiseFault(FaultKind::Overflow);
    return q;
}

inline long double ln(long double x) {
    if (x == 0.0L) raiseFault(FaultKind::DivisionByZero);
    if (x < 0.0L || std::isnan(x)) raiseFault(FaultKind::InvalidOperation);
    return std::log(x);
}

inline long double sqrt(long double x) {
    if (x < 0.0L || std::isnan(x)) raiseFault(FaultKind::InvalidOperation);
    return std::sqrt(x);
}

inline long double exp(long double x) {
    const long double e = std::exp(x);
    if (std::isinf(e)) raiseFault(FaultKind::Overflow);
    return e;
}

// Guards the result of a chain of products and sums.
inline long double finite(long double x) {
    if (std::isinf(x)) raiseFault(FaultKind::Overflow);
    if (std::isnan(x)) raiseFault(FaultKind::InvalidOperation);
    return x;
}

// Rounds to double precision; a value that would round to infinity is an
// overflow (the cast itself would be undefined there).
inline double toDouble(long double x) {
    // DBL_MAX plus half a unit in its last place: the first value that
    // rounds up to infinity.
    constexpr long double firstInfinite = 0x1p1024L - 0x1p970L;
    if (std::fabs(x) >= firstInfinite) raiseFault(FaultKind::Overflow);
    if (std::isnan(x)) raiseFault(FaultKind::InvalidOperation);
    return static_cast<double>(x);
}

// Round to the nearest integer, halves to even, into a 64-bit integer; a value
// outside the integer's range is an invalid operation, as it is for the FPU.
long long roundToInt(long double x);

} // namespace checked
} // namespace wb
