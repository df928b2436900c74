// SPDX-License-Identifier: GPL-2.0-or-later
#include "physics/numberdisplay.h"

#include "physics/fault.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <system_error>

namespace wb {
namespace {

// A magnitude as 0.d1d2d3... x 10^exponent; no digits means zero.
struct Decimal {
    std::string digits;
    int exponent = 0;
    bool isZero() const { return digits.empty(); }
};

// std::to_chars, not printf: the application sets the C locale from the
// user's, whose decimal point may be another character, even several bytes.
Decimal eighteenDigits(long double magnitude) {
    if (magnitude == 0.0L) return {};
    // Checked arithmetic never hands these on; should one arrive, it is the
    // fault that producing it would have raised, not a text of garbage.
    if (std::isnan(magnitude)) raiseFault(FaultKind::InvalidOperation);
    if (std::isinf(magnitude)) raiseFault(FaultKind::Overflow);
    char buffer[64];
    const auto written =
        std::to_chars(buffer, buffer + sizeof buffer, magnitude, std::chars_format::scientific, 17);
    if (written.ec != std::errc()) raiseFault(FaultKind::InvalidOperation); // cannot happen in 64 bytes
    Decimal d;
    d.digits.push_back(buffer[0]);
    d.digits.append(buffer + 2, 17);
    const char* sign = buffer + 20; // after the 'e'
    const char* first = *sign == '+' ? sign + 1 : sign;
    std::from_chars(first, written.ptr, d.exponent);
    d.exponent += 1;
    return d;
}

// Keeps `count` significant digits, rounding half away from zero; trailing
// zeros are dropped.
Decimal roundTo(Decimal d, int count) {
    if (!d.isZero() && count < static_cast<int>(d.digits.size())) {
        if (count < 0) return {};
        const bool up = d.digits[count] >= '5';
        d.digits.resize(count);
        if (up) {
            int i = count - 1;
            while (i >= 0 && d.digits[i] == '9')
                d.digits[i--] = '0';
            if (i >= 0) {
                ++d.digits[i];
            } else {
                d.digits.insert(d.digits.begin(), '1');
                ++d.exponent;
            }
        }
    }
    while (!d.digits.empty() && d.digits.back() == '0')
        d.digits.pop_back();
    return d;
}

char digitAt(const Decimal& d, int index) {
    return index >= 0 && index < static_cast<int>(d.digits.size()) ? d.digits[index] : '0';
}

std::string exponentText(int exponent, int minDigits, bool alwaysSign) {
    std::string digits = std::to_string(std::abs(exponent));
    if (static_cast<int>(digits.size()) < minDigits) digits.insert(0, minDigits - digits.size(), '0');
    if (exponent < 0) return "-" + digits;
    return alwaysSign ? "+" + digits : digits;
}

} // namespace

std::string NumberDisplay::fixed(long double value, int precision, int decimals) const {
    const Decimal exact = eighteenDigits(std::fabs(value));
    const Decimal d = roundTo(exact, std::min(precision, exact.exponent + decimals));
    if (d.isZero()) return "0" + separator_ + std::string(decimals, '0');

    std::string text = value < 0 ? "-" : "";
    if (d.exponent > precision) {
        text += d.digits[0];
        if (d.digits.size() > 1) text += separator_ + d.digits.substr(1);
        return text + "E" + exponentText(d.exponent - 1, decimals, false);
    }
    if (d.exponent <= 0) {
        text += "0";
    } else {
        for (int i = 0; i < d.exponent; ++i)
            text += digitAt(d, i);
    }
    text += separator_;
    for (int i = 0; i < decimals; ++i)
        text += digitAt(d, d.exponent + i);
    return text;
}

std::string NumberDisplay::exponent(long double value, int precision, int exponentDigits) const {
    const Decimal d = roundTo(eighteenDigits(std::fabs(value)), precision);
    std::string text = (value < 0 && !d.isZero()) ? "-" : "";
    text += digitAt(d, 0);
    text += separator_;
    for (int i = 1; i < precision; ++i)
        text += digitAt(d, i);
    const int power = d.isZero() ? 0 : d.exponent - 1;
    return text + "E" + exponentText(power, exponentDigits, true);
}

std::string NumberDisplay::integer(long long value) {
    return std::to_string(value);
}

} // namespace wb
