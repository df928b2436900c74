// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <string>

namespace wb {

// The texts of the value fields. A value is first written with 18 significant
// digits, then rounded half away from zero to what the format shows; a value
// that rounds to zero carries no sign.
class NumberDisplay {
public:
    explicit NumberDisplay(std::string decimalSeparator = ",") : separator_(std::move(decimalSeparator)) {}

    const std::string& separator() const { return separator_; }
    void setSeparator(std::string separator) { separator_ = std::move(separator); }

    // Rounded to `decimals` places but to no more than `precision` significant
    // digits: "122,0" for 122.38 (3, 1). With more than `precision` digits
    // before the point it falls back to "3,37E3" for 3365.6 (3, 1).
    std::string fixed(long double value, int precision, int decimals) const;

    // "6,26E-22" for 6.262e-22 (3, 2); zero gives "0,00E+00".
    std::string exponent(long double value, int precision, int exponentDigits) const;

    static std::string integer(long long value);

private:
    std::string separator_;
};

} // namespace wb
