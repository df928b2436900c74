// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <limits>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

// The conditions of a task sheet: small expressions over named quantities,
// such as  chi2nu <= 1.5 and law == "isothermal". Names are checked and
// types inferred when a sheet is read, so that a mistake is reported to the
// teacher who wrote it rather than found by a student.
namespace wb::lesson {

enum class Type { Number, Text, Bool };

// German, for messages: "eine Zahl", "ein Text", "wahr oder falsch".
const char* typeName(Type type);

// A quantity's value; none (monostate) where it cannot be computed, such as
// chi^2 at a slider position where the model faults, or the value of a task
// not yet done.
using Value = std::variant<std::monostate, double, std::string, bool>;

inline bool isKnown(const Value& value) {
    return !std::holds_alternative<std::monostate>(value);
}

struct ExpressionError {
    std::size_t offset = 0; // characters from the start of the condition
    std::string message;    // German
};

class Expression {
public:
    // The type of a name, or none with the reason in `why` (German).
    using Resolver = std::function<std::optional<Type>(const std::string& name, std::string& why)>;
    using Lookup = std::function<Value(const std::string& name)>;

    static constexpr std::size_t MaxLength = 2000;

    static std::variant<Expression, ExpressionError> parse(std::string_view text, const Resolver& resolve);

    // The result under the given values; none where a value it needs is
    // unknown or a division has no result. `and` and `or` decide when one
    // side decides.
    Value evaluate(const Lookup& lookup) const;
    // True only when the result is known and true.
    bool holds(const Lookup& lookup) const;

    Type type() const;
    const std::string& text() const { return text_; }
    // Every name the expression reads, each once.
    const std::vector<std::string>& names() const { return names_; }

    // What a condition without a text of its own calls the names it reads:
    // German words, the unit of a number, and for a switch (true or false)
    // what it means when on and when off.
    struct Words {
        std::string words;
        std::string unit;
        std::string whenTrue, whenFalse;
    };
    using Namer = std::function<Words(const std::string& name)>;
    // The condition in German words, as a student reads it: "χ²/ν höchstens
    // 1,5", "Halo: isotherme Gaskugel", "der MOND-Vergleich ist eingeschaltet",
    // "|deine Eingabe − Anteil der Dunklen Materie| höchstens 2 %".
    std::string describe(const Namer& namer) const;

    // The values a name can take at all, as far as is known: numbers within
    // [low, high], or for a text one of `texts` (empty: any text).
    struct Domain {
        double low = -std::numeric_limits<double>::infinity();
        double high = std::numeric_limits<double>::infinity();
        std::vector<std::string> texts;
    };
    // None where nothing is known of a name.
    using DomainOf = std::function<std::optional<Domain>(const std::string& name)>;
    // Why the expression can never be true whatever values its names take
    // within their domains ("„slider1“ liegt immer zwischen 1 und 200"), as
    // far as comparisons of a name with a number or a text tell; none where
    // it may hold.
    std::optional<std::string> neverHolds(const DomainOf& domainOf) const;

    struct Node;

private:
    std::shared_ptr<const Node> root_;
    std::string text_;
    std::vector<std::string> names_;
};

// The number a student typed, with a decimal comma or point; none where the
// text is no number.
std::optional<double> parseNumber(std::string_view text);

// A number as the sheet's texts show it: up to six significant digits, the
// given decimal separator, no trailing zeros.
std::string formatNumber(double value, const std::string& separator);

// Whether a text is a name as the conditions write it: letters, digits and
// underscores, starting with a letter, parts joined by dots.
bool isName(std::string_view text);
// The parts of a name between its dots: "a.s1.chi2nu" is a, s1, chi2nu.
std::vector<std::string> nameParts(const std::string& name);
// Whether a text is one part of a name (an identifier of a task or a step).
bool isIdentifier(std::string_view text);

} // namespace wb::lesson
