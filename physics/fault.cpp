// SPDX-License-Identifier: GPL-2.0-or-later
#include "physics/fault.h"

#include <cstdio>
#include <string_view>

namespace wb {

const char* ModelFault::arithmeticText(FaultKind kind) {
    switch (kind) {
    case FaultKind::DivisionByZero:
        return "Gleitkommadivision durch Null";
    case FaultKind::InvalidOperation:
        return "Ungültige Gleitkommaoperation";
    case FaultKind::Overflow:
        return "Gleitkommaüberlauf";
    case FaultKind::LibraryDomain:
        break;
    }
    return "";
}

ModelFault ModelFault::fromLibrary(const std::string& message, std::source_location where) {
    std::string_view file = where.file_name();
    if (const auto slash = file.find_last_of("/\\"); slash != std::string_view::npos)
        file.remove_prefix(slash + 1);
    const std::string text =
        message + " (" + std::string(file) + ", Zeile " + std::to_string(where.line()) + ")";
    return ModelFault(FaultKind::LibraryDomain, text);
}

void raiseFault(FaultKind kind) {
    throw ModelFault(kind, ModelFault::arithmeticText(kind));
}

long long checked::roundToInt(long double x) {
    // 2^63: the first magnitude that no long long holds.
    constexpr long double limit = 9223372036854775808.0L;
    // Anything at or past the limit rounds out of range; NaN fails both tests.
    if (!(x > -limit && x < limit)) raiseFault(FaultKind::InvalidOperation);
    return std::llrint(x); // default rounding mode: halves to even
}

} // namespace wb
