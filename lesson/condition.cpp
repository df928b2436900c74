// SPDX-License-Identifier: GPL-2.0-or-later
#include "lesson/condition.h"

#include "lesson/json.h"
#include "lesson/suggestions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <initializer_list>
#include <utility>
#include <system_error>

namespace wb::lesson {

// Turns the text of a condition into a typed tree and then evaluates that tree, words it in German
// or proves that it can't become true. Expression::parse checks length and encoding, then lets
// Parser descend through the grammar one token at a time; a resolver supplies the type of each
// name, and a thrown Failure becomes an ExpressionError. Evaluation, Describer and Reach walk the
// finished tree and rely on the operand types and argument counts that the parser has enforced. A
// value may also be unknown, and the evaluation carries that through as a third outcome beside
// true and false.
const char* typeName(Type type) {
    switch (type) {
    case Type::Number:
        return "eine Zahl";
    case Type::Text:
        return "ein Text";
    case Type::Bool:
        break;
    }
    return "wahr oder falsch";
}

namespace {

// The underscore counts as a letter here. Plain ASCII ranges keep the answer independent of the
// locale and give false for the bytes of umlauts.
bool isLetter(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
}

bool isDigit(char c) {
    return c >= '0' && c <= '9';
}

} // namespace

// Since isLetter lets the underscore through, the first character needs its own test: "a_1"
// passes, while "_a", "1a" and the empty text fail.
bool isIdentifier(std::string_view text) {
    if (text.empty() || !isLetter(text[0]) || text[0] == '_') return false;
    return std::all_of(text.begin(), text.end(), [](char c) { return isLetter(c) || isDigit(c); });
}

// Reads a number as a person types it, with spaces around it and a comma or a point. The text is
// first rewritten into the form that std::from_chars reads, so the result doesn't depend on the
// locale; whatever isn't wholly one finite number gives std::nullopt.
std::optional<double> parseNumber(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    std::string plain;
    // A typographic minus, as some keyboards and copied texts have it.
    if (text.substr(0, 3) == "\xE2\x88\x92") {
        // std::from_chars knows only the ASCII minus, so the three bytes of the typographic one
        // are replaced by it.
        plain = "-";
        text.remove_prefix(3);
    }
    // The limit is checked after trimming and after the typographic minus is gone, so neither uses
    // up any of the 40 bytes. A lone minus leaves nothing behind and ends here too.
    if (text.empty() || text.size() > 40) return std::nullopt;
    int separators = 0;
    for (const char c : text) {
        if (c == ',' || c == '.') {
            ++separators;
            // Both separators become a point: "1,5" and "1.5" each give 1.5.
            plain += '.';
        } else if ((c >= '0' && c <= '9') || c == '-' || c == 'e' || c == 'E' || c == '+') {
            plain += c;
        } else {
            return std::nullopt;
        }
    }
    // Two separators would leave open which one groups thousands, so "1.234,5" is refused and not
    // guessed at.
    if (separators > 1) return std::nullopt;
    // std::from_chars accepts no leading plus sign, so "+3" has to become "3" first.
    if (!plain.empty() && plain[0] == '+') plain.erase(0, 1);
    double value = 0.0;
    // The character filter above lets through texts such as "1-2". There the conversion stops
    // after "1", and because the end of the text isn't reached, the result is std::nullopt.
    const auto [end, error] = std::from_chars(plain.data(), plain.data() + plain.size(), value);
    if (error != std::errc() || end != plain.data() + plain.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Gives six significant digits with the caller's decimal separator: 1234567 becomes "1,23457e+06"
// with a comma. A value that isn't finite is shown as a dash.
std::string formatNumber(double value, const std::string& separator) {
    if (!std::isfinite(value)) return "–";
    char buffer[64];
    std::snprintf(buffer, sizeof buffer, "%.6g", value); // the C locale's point: replaced below
    std::string text(buffer);
    // "%g" may use the locale's separator; either way it becomes ours.
    for (std::size_t k = 0; k < text.size(); ++k)
        if (text[k] == '.' || text[k] == ',') {
            // "%g" writes at most one separator and no digit groups, so the loop can stop after
            // the first. It also must not go on, since the inserted separator may itself be a
            // comma or a point.
            text.replace(k, 1, separator);
            break;
        }
    // Negative zero is printed as "-0", which would puzzle a reader.
    if (text == "-0") text = "0";
    return text;
}

// Splits at each dot and keeps empty parts: "a.b" gives "a" and "b", "a." gives "a" and an empty
// part, and the empty text gives one empty part. The result therefore has at least one element.
std::vector<std::string> nameParts(const std::string& name) {
    std::vector<std::string> parts;
    std::size_t start = 0;
    for (;;) {
        const std::size_t dot = name.find('.', start);
        parts.push_back(name.substr(start, dot == std::string::npos ? std::string::npos : dot - start));
        if (dot == std::string::npos) return parts;
        start = dot + 1;
    }
}

// Accepts one or more identifiers joined by single dots. An empty part fails in isIdentifier, so
// "a..b", ".a" and "a." are refused.
bool isName(std::string_view text) {
    for (;;) {
        const std::size_t dot = text.find('.');
        // Without a dot, find gives npos, and substr(0, npos) is then the whole remaining text, so
        // the last part needs no case of its own.
        if (!isIdentifier(text.substr(0, dot))) return false;
        if (dot == std::string_view::npos) return true;
        text.remove_prefix(dot + 1);
    }
}

// The kinds of tree node: literals and names have no arguments, Negate, Not, Abs and Round have
// one, Min and Max two or more, and the others exactly two. A new kind needs a case in
// evaluateNode, Describer and Reach, whose switches have a default and so may fall through without
// a compiler warning.
enum class Op {
    Number,
    Text,
    Bool,
    Name,
    Negate,
    Not,
    Add,
    Subtract,
    Multiply,
    Divide,
    Less,
    LessEqual,
    Greater,
    GreaterEqual,
    Equal,
    NotEqual,
    And,
    Or,
    Abs,
    Min,
    Max,
    Round,
};

// One node of the tree, which owns its arguments. Which of number, text and flag counts depends on
// op; the others keep their defaults. The type is settled while parsing, so the later walks
// needn't work it out again.
struct Expression::Node {
    Op op;
    Type type;
    double number = 0.0;
    std::string text; // a text literal or a name
    bool flag = false;
    std::vector<std::unique_ptr<Node>> args;
};

namespace {

using Node = Expression::Node;
using NodePtr = std::unique_ptr<Node>;

enum class TokenKind { End, Number, Text, Name, Symbol };

// One lexical unit. It owns its text, so a copy stays valid after the parser has moved on to the
// next token.
struct Token {
    TokenKind kind = TokenKind::End;
    std::string text; // symbol, name or the text of a literal
    double number = 0.0;
    // Counted in bytes from the start of the text. Expression::parse converts it to characters
    // before an error leaves this code.
    std::size_t offset = 0; // bytes
};

// Thrown inside the parser to leave the recursion at once from whatever depth. Expression::parse
// catches it, so it doesn't reach the caller.
struct Failure {
    std::size_t offset;
    std::string message;
};

// Limits the recursion of the parser. Brackets, function arguments, "not" and a leading minus each
// go one level deeper; chains such as "a and b and c" are read in a loop and don't count.
constexpr int MaxNesting = 50;

// A recursive descent parser with one token of lookahead: token_ is the token not yet used, and
// pos_ lies just behind it. The levels from weakest to strongest binding are or, and, not,
// comparison, sum, product, sign, primary. Each method starts at the first token of its part and
// leaves token_ on the first one after it.
class Parser {
public:
    // Loads the first token, which may already throw a Failure, so the construction belongs inside
    // the try block. The resolver and the name list are held by reference and must outlive the
    // parser.
    Parser(std::string_view text, const Expression::Resolver& resolve, std::vector<std::string>& names)
        : text_(text), resolve_(resolve), names_(names) {
        next();
    }

    // Reads the whole text as one condition. Whatever remains after parseOr is an error; a comma
    // and a closing bracket get messages of their own, because "1,5" is read as 1 followed by a
    // comma.
    NodePtr expression() {
        NodePtr node = parseOr(0);
        if (token_.kind != TokenKind::End) {
            if (token_.kind == TokenKind::Symbol && token_.text == ",")
                fail(token_.offset, "Unerwartetes Komma (Dezimalzahlen werden mit Punkt geschrieben: 1.5).");
            if (token_.kind == TokenKind::Symbol && token_.text == ")")
                fail(token_.offset, "Zu dieser Klammer „)“ gibt es keine öffnende.");
            fail(token_.offset, "Hier fehlt ein Operator vor " + describe(token_) + ".");
        }
        return node;
    }

private:
    [[noreturn]] void fail(std::size_t offset, std::string message) {
        throw Failure{offset, std::move(message)};
    }

    static std::string describe(const Token& token) {
        switch (token.kind) {
        case TokenKind::End:
            return "dem Ende der Bedingung";
        case TokenKind::Number:
        case TokenKind::Name:
        case TokenKind::Symbol:
            return "„" + token.text + "“";
        case TokenKind::Text:
            break;
        }
        return "dem Text \"" + token.text + "\"";
    }

    // Replaces token_ with the next token from pos_. At the end of the text it leaves a token of
    // kind End whose offset is the length of the text, so errors there still have a place.
    void next() {
        while (pos_ < text_.size() &&
               (text_[pos_] == ' ' || text_[pos_] == '\t' || text_[pos_] == '\n' || text_[pos_] == '\r'))
            ++pos_;
        token_ = Token{};
        token_.offset = pos_;
        if (pos_ >= text_.size()) return;
        const char c = text_[pos_];
        // A number may start with a point, but only if a digit follows: ".5" is a number, while a
        // lone "." ends up as an unexpected character.
        if (isDigit(c) || (c == '.' && pos_ + 1 < text_.size() && isDigit(text_[pos_ + 1]))) {
            lexNumber();
        } else if (isLetter(c)) {
            const std::size_t start = pos_;
            while (pos_ < text_.size() &&
                   (isLetter(text_[pos_]) || isDigit(text_[pos_]) || text_[pos_] == '.'))
                ++pos_;
            token_.kind = TokenKind::Name;
            token_.text = std::string(text_.substr(start, pos_ - start));
            // The loop above gathers letters, digits and dots freely. This check then refuses
            // shapes such as "a..b", "a." or "_a" with one message for the whole word.
            if (!isName(token_.text)) fail(start, "„" + token_.text + "“ ist kein gültiger Name.");
        } else if (c == '"' || c == '\'') {
            // There are no escapes: the text runs to the next quote of the same kind, so a double
            // quote can stand between single quotes and the other way round.
            const std::size_t start = pos_++;
            const std::size_t end = text_.find(c, pos_);
            if (end == std::string_view::npos)
                fail(start, "Der Text, der hier beginnt, wird nicht geschlossen.");
            token_.kind = TokenKind::Text;
            token_.text = std::string(text_.substr(pos_, end - pos_));
            pos_ = end + 1;
        } else {
            // The first match wins, so the two-character symbols must come before their
            // one-character beginnings. Otherwise "<=" would be read as "<" followed by "=".
            static const char* const symbols[] = {"<=", ">=", "==", "!=", "&&", "||", "<", ">", "!",
                                                  "+",  "-",  "*",  "/",  "(",  ")",  ",", "="};
            for (const char* symbol : symbols) {
                const std::string_view s(symbol);
                if (text_.substr(pos_, s.size()) == s) {
                    // The single "=" is in the table only to get this message; it doesn't become a
                    // token.
                    if (s == "=") fail(pos_, "Ein einzelnes „=“ vergleicht nicht; „==“ schreiben.");
                    token_.kind = TokenKind::Symbol;
                    token_.text = std::string(s);
                    pos_ += s.size();
                    return;
                }
            }
            // The whole character, however many bytes it takes (the text is valid UTF-8).
            const auto lead = static_cast<unsigned char>(c);
            // In UTF-8 the first byte tells the length. For "ä" it is 0xC3, below 0xE0, so two
            // bytes are shown. Expression::parse has checked the encoding, so the bytes that
            // follow are there.
            const std::size_t length = lead < 0x80 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
            fail(pos_, "Das Zeichen „" + std::string(text_.substr(pos_, length)) +
                           "“ gehört nicht in eine Bedingung.");
        }
    }

    // Reads digits, an optional fraction and an optional exponent. "5." and ".5" are both
    // accepted, and a sign isn't part of the number, as parseUnary deals with that.
    void lexNumber() {
        const std::size_t start = pos_;
        while (pos_ < text_.size() && isDigit(text_[pos_]))
            ++pos_;
        if (pos_ < text_.size() && text_[pos_] == '.') {
            ++pos_;
            while (pos_ < text_.size() && isDigit(text_[pos_]))
                ++pos_;
        }
        if (pos_ < text_.size() && (text_[pos_] == 'e' || text_[pos_] == 'E')) {
            // The exponent is looked at with a separate position and taken only if a digit
            // follows. In "2e" the number stays "2", and the letter left over leads to the error
            // at the end of this method.
            std::size_t p = pos_ + 1;
            if (p < text_.size() && (text_[p] == '+' || text_[p] == '-')) ++p;
            if (p < text_.size() && isDigit(text_[p])) {
                pos_ = p;
                while (pos_ < text_.size() && isDigit(text_[pos_]))
                    ++pos_;
            }
        }
        token_.kind = TokenKind::Number;
        token_.text = std::string(text_.substr(start, pos_ - start));
        // A number too large for a double, such as 1e999, reports an error here. Number literals
        // in the tree are therefore finite.
        const auto [end, error] =
            std::from_chars(token_.text.data(), token_.text.data() + token_.text.size(), token_.number);
        if (error != std::errc() || end != token_.text.data() + token_.text.size() ||
            !std::isfinite(token_.number))
            fail(start, "Die Zahl „" + token_.text + "“ ist ungültig.");
        // Stops "1.2.3" and "3x" from being split into two tokens, which would lead to a less
        // helpful message about a missing operator.
        if (pos_ < text_.size() && (isLetter(text_[pos_]) || text_[pos_] == '.'))
            fail(start, "Nach der Zahl „" + token_.text + "“ folgt ein Buchstabe oder Punkt.");
    }

    bool isSymbol(std::string_view symbol) const {
        return token_.kind == TokenKind::Symbol && token_.text == symbol;
    }
    // Names that act as words: and, or, not (also in German).
    bool isWord(std::initializer_list<std::string_view> words) const {
        if (token_.kind != TokenKind::Name) return false;
        return std::find(words.begin(), words.end(), token_.text) != words.end();
    }

    static NodePtr make(Op op, Type type) {
        auto node = std::make_unique<Node>();
        node->op = op;
        node->type = type;
        return node;
    }

    // Checks an operand's type while the tree is built. That is why evaluateNode can assume
    // fitting operands and has to deal only with unknown values.
    void require(const NodePtr& node, Type type, std::size_t offset, const std::string& what) {
        if (node->type != type)
            fail(offset,
                 what + " braucht " + typeName(type) + ", bekommt aber " + typeName(node->type) + ".");
    }

    void checkNesting(int depth) {
        if (depth > MaxNesting) fail(token_.offset, "Die Bedingung ist zu tief verschachtelt.");
    }

    // Builds a chain from the left: "a or b or c" becomes Or(Or(a, b), c). The types are checked
    // after the right side is parsed, so a syntax error there is reported before a wrong type on
    // the left.
    NodePtr parseOr(int depth) {
        checkNesting(depth);
        const std::size_t start = token_.offset;
        NodePtr left = parseAnd(depth);
        while (isSymbol("||") || isWord({"or", "oder"})) {
            next();
            // Taken after next(), so that a type error points at the right operand and not at the
            // operator.
            const std::size_t at = token_.offset;
            NodePtr right = parseAnd(depth);
            require(left, Type::Bool, start, "„oder“");
            require(right, Type::Bool, at, "„oder“");
            NodePtr node = make(Op::Or, Type::Bool);
            node->args.push_back(std::move(left));
            node->args.push_back(std::move(right));
            left = std::move(node);
        }
        return left;
    }

    // Works like parseOr one level below, which makes "and" bind more strongly: "a or b and c" is
    // read as a or (b and c).
    NodePtr parseAnd(int depth) {
        const std::size_t start = token_.offset;
        NodePtr left = parseNot(depth);
        while (isSymbol("&&") || isWord({"and", "und"})) {
            next();
            const std::size_t at = token_.offset;
            NodePtr right = parseNot(depth);
            require(left, Type::Bool, start, "„und“");
            require(right, Type::Bool, at, "„und“");
            NodePtr node = make(Op::And, Type::Bool);
            node->args.push_back(std::move(left));
            node->args.push_back(std::move(right));
            left = std::move(node);
        }
        return left;
    }

    // Binds more weakly than a comparison, unlike in C++: "!a == b" means not (a == b). Repeated
    // negations recurse, and each one counts towards the nesting limit.
    NodePtr parseNot(int depth) {
        if (isSymbol("!") || isWord({"not", "nicht"})) {
            checkNesting(depth + 1);
            const std::size_t at = token_.offset;
            next();
            NodePtr operand = parseNot(depth + 1);
            require(operand, Type::Bool, at, "„nicht“");
            NodePtr node = make(Op::Not, Type::Bool);
            node->args.push_back(std::move(operand));
            return node;
        }
        return parseComparison(depth);
    }

    // Takes at most one comparison. Equality accepts any two operands of the same type, while the
    // ordering comparisons demand numbers on both sides.
    NodePtr parseComparison(int depth) {
        const std::size_t start = token_.offset;
        NodePtr left = parseSum(depth);
        static const std::pair<const char*, Op> comparisons[] = {
            {"<", Op::Less},          {"<=", Op::LessEqual}, {">", Op::Greater},
            {">=", Op::GreaterEqual}, {"==", Op::Equal},     {"!=", Op::NotEqual},
        };
        for (const auto& [symbol, op] : comparisons) {
            if (!isSymbol(symbol)) continue;
            // Kept for the messages, as next() overwrites the token that holds the symbol.
            const std::string shown = symbol;
            next();
            const std::size_t rightAt = token_.offset;
            NodePtr right = parseSum(depth);
            if (op == Op::Equal || op == Op::NotEqual) {
                if (left->type != right->type)
                    fail(start, "„" + shown + "“ vergleicht " + typeName(left->type) + " mit " +
                                    typeName(right->type) + ".");
            } else {
                require(left, Type::Number, start, "„" + shown + "“");
                require(right, Type::Number, rightAt, "„" + shown + "“");
            }
            NodePtr node = make(op, Type::Bool);
            node->args.push_back(std::move(left));
            node->args.push_back(std::move(right));
            // After one comparison a second one can't follow directly. "1 < x < 3" would otherwise
            // compare a truth value with a number, so the message suggests joining two
            // comparisons.
            for (const auto& [other, unused] : comparisons)
                if (isSymbol(other))
                    fail(token_.offset, "Vergleiche lassen sich nicht verketten; „und“ verbindet zwei.");
            return node;
        }
        return left;
    }

    // Left-associative arithmetic: a sum of products, a product of unary terms.
    NodePtr parseSum(int depth) {
        return parseLeftToRight(depth, {{"+", Op::Add}, {"-", Op::Subtract}}, &Parser::parseProduct);
    }

    NodePtr parseProduct(int depth) {
        return parseLeftToRight(depth, {{"*", Op::Multiply}, {"/", Op::Divide}}, &Parser::parseUnary);
    }

    // Shared loop for sums and products; operand reads the next stronger level. Working from the
    // left matters for "-" and "/": "8 - 3 - 2" becomes Subtract(Subtract(8, 3), 2), which is 3
    // and not 7.
    NodePtr parseLeftToRight(int depth, std::initializer_list<std::pair<const char*, Op>> operators,
                             NodePtr (Parser::*operand)(int)) {
        const std::size_t start = token_.offset;
        NodePtr left = (this->*operand)(depth);
        for (;;) {
            const auto found = std::find_if(operators.begin(), operators.end(),
                                            [this](const auto& entry) { return isSymbol(entry.first); });
            if (found == operators.end()) return left;
            // Copied before next() replaces token_, because the type errors below still name this
            // operator.
            const std::string shown = token_.text;
            next();
            const std::size_t at = token_.offset;
            NodePtr right = (this->*operand)(depth);
            require(left, Type::Number, start, "„" + shown + "“");
            require(right, Type::Number, at, "„" + shown + "“");
            NodePtr node = make(found->second, Type::Number);
            node->args.push_back(std::move(left));
            node->args.push_back(std::move(right));
            left = std::move(node);
        }
    }

    // The sign binds more strongly than the product, so "-x * y" is Multiply(Negate(x), y). The
    // minus becomes a node even before a literal: "-5" is Negate(5), which Reach::constant takes
    // into account.
    NodePtr parseUnary(int depth) {
        if (isSymbol("-")) {
            checkNesting(depth + 1);
            const std::size_t at = token_.offset;
            next();
            NodePtr operand = parseUnary(depth + 1);
            require(operand, Type::Number, at, "„-“");
            NodePtr node = make(Op::Negate, Type::Number);
            node->args.push_back(std::move(operand));
            return node;
        }
        if (isSymbol("+")) fail(token_.offset, "Ein Vorzeichen „+“ ist nicht nötig.");
        return parsePrimary(depth);
    }

    NodePtr parsePrimary(int depth) {
        // A copy, since next() overwrites token_ while the value and the offset are still needed
        // for the node and for the messages.
        const Token token = token_;
        switch (token.kind) {
        // No break is needed here because fail doesn't return.
        case TokenKind::End:
            fail(token.offset, "Die Bedingung endet zu früh.");
        case TokenKind::Number: {
            next();
            NodePtr node = make(Op::Number, Type::Number);
            node->number = token.number;
            return node;
        }
        case TokenKind::Text: {
            next();
            NodePtr node = make(Op::Text, Type::Text);
            node->text = token.text;
            return node;
        }
        case TokenKind::Name:
            return name(depth);
        case TokenKind::Symbol:
            break;
        }
        if (isSymbol("(")) {
            checkNesting(depth + 1);
            next();
            NodePtr inner = parseOr(depth + 1);
            // A missing closing bracket is reported at the opening one, which is where the reader
            // has to look. The brackets leave no node behind; the shape of the tree already holds
            // the grouping.
            if (!isSymbol(")")) fail(token.offset, "Zu dieser Klammer „(“ fehlt die schließende „)“.");
            next();
            return inner;
        }
        fail(token.offset, "Hier wird ein Wert erwartet, aber da steht " + describe(token) + ".");
    }

    // Decides what a word means, in this order: truth value, function, then a name known to the
    // resolver. The words of the first two kinds are thus taken, even if the resolver knows a name
    // spelled the same.
    NodePtr name(int depth) {
        const Token token = token_;
        next();
        if (token.text == "true" || token.text == "false" || token.text == "wahr" || token.text == "falsch") {
            NodePtr node = make(Op::Bool, Type::Bool);
            node->flag = token.text == "true" || token.text == "wahr";
            return node;
        }
        static const std::pair<const char*, Op> functions[] = {
            {"abs", Op::Abs}, {"min", Op::Min}, {"max", Op::Max}, {"round", Op::Round}};
        for (const auto& [function, op] : functions) {
            if (token.text != function) continue;
            if (!isSymbol("("))
                fail(token.offset, "Nach „" + token.text + "“ müssen die Werte in Klammern folgen.");
            checkNesting(depth + 1);
            next();
            NodePtr node = make(op, Type::Number);
            for (;;) {
                const std::size_t at = token_.offset;
                // Arguments are read as full conditions, so that "abs(a and b)" gets the message
                // about the type and not one about a missing bracket. With empty brackets
                // parsePrimary complains that a value is expected.
                NodePtr arg = parseOr(depth + 1);
                require(arg, Type::Number, at, "„" + token.text + "“");
                node->args.push_back(std::move(arg));
                if (isSymbol(",")) {
                    next();
                    continue;
                }
                if (!isSymbol(")"))
                    fail(token.offset, "Zu „" + token.text + "(“ fehlt die schließende Klammer.");
                next();
                break;
            }
            // The number of arguments is settled here, so evaluateNode can take args[0] of Abs and
            // Round for granted, and Min and Max have a first value to start from.
            const bool single = op == Op::Abs || op == Op::Round;
            if (single && node->args.size() != 1)
                fail(token.offset, "„" + token.text + "“ nimmt genau einen Wert.");
            if (!single && node->args.size() < 2)
                fail(token.offset, "„" + token.text + "“ braucht mindestens zwei Werte.");
            return node;
        }
        if (isSymbol("("))
            fail(token.offset, "Eine Funktion „" + token.text + "“ gibt es nicht." +
                                   meantText(token.text, {"abs", "min", "max", "round"}) +
                                   " Möglich sind abs, min, max und round.");
        std::string why;
        // The resolver may give its own reason through why, which then replaces the general
        // message. With an empty resolver no name is known.
        const std::optional<Type> type = resolve_ ? resolve_(token.text, why) : std::nullopt;
        if (!type) fail(token.offset, why.empty() ? "Eine Größe „" + token.text + "“ gibt es nicht." : why);
        // Each name is listed once, in the order of its first use.
        if (std::find(names_.begin(), names_.end(), token.text) == names_.end()) names_.push_back(token.text);
        NodePtr node = make(Op::Name, *type);
        node->text = token.text;
        return node;
    }

    std::string_view text_;
    const Expression::Resolver& resolve_;
    std::vector<std::string>& names_;
    std::size_t pos_ = 0;
    Token token_;
};

// Characters (not bytes) before a byte offset.
std::size_t characterOffset(std::string_view text, std::size_t bytes) {
    std::size_t characters = 0;
    for (std::size_t i = 0; i < bytes && i < text.size(); ++i)
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80) ++characters;
    return characters;
}

// The pointer leads into the given value, so that value must outlive it. This is why callers keep
// the result of arg in a local variable first.
const double* asNumber(const Value& value) {
    return std::get_if<double>(&value);
}

// Turns an overflow into an unknown value, so that infinity and NaN don't enter later comparisons:
// 1e308 * 10 is unknown, not larger than everything.
Value number(double x) {
    if (!std::isfinite(x)) return {};
    return x;
}

// Computes a node from its arguments, where an empty Value stands for unknown. Unknown spreads
// upwards except through "and" and "or", whose known side may be enough to decide.
Value evaluateNode(const Node& node, const Expression::Lookup& lookup) {
    // Arguments are computed only when asked for, which lets "and" and "or" skip the right side.
    const auto arg = [&](std::size_t k) { return evaluateNode(*node.args[k], lookup); };
    switch (node.op) {
    case Op::Number:
        return node.number;
    case Op::Text:
        return node.text;
    case Op::Bool:
        return node.flag;
    case Op::Name: {
        Value value = lookup(node.text);
        // A value of another type than the sheet expects counts as unknown.
        const bool fits = (node.type == Type::Number && std::holds_alternative<double>(value)) ||
                          (node.type == Type::Text && std::holds_alternative<std::string>(value)) ||
                          (node.type == Type::Bool && std::holds_alternative<bool>(value));
        if (!fits) return {};
        // A number from outside that isn't finite counts as unknown as well, matching what
        // number() does for computed ones.
        if (const double* x = asNumber(value); x && !std::isfinite(*x)) return {};
        return value;
    }
    case Op::Negate: {
        const Value a = arg(0);
        if (const double* x = asNumber(a)) return -*x;
        return {};
    }
    case Op::Not: {
        const Value a = arg(0);
        if (const bool* b = std::get_if<bool>(&a)) return !*b;
        return {};
    }
    case Op::And:
    case Op::Or: {
        // For "and", one false side gives false even if the other is unknown. If neither side
        // decides, the result is known only when both are: true and unknown gives unknown, true
        // and true gives true.
        const bool decisive = node.op == Op::Or; // true decides "or", false decides "and"
        const Value a = arg(0);
        if (const bool* b = std::get_if<bool>(&a); b && *b == decisive) return decisive;
        const Value c = arg(1);
        if (const bool* d = std::get_if<bool>(&c); d && *d == decisive) return decisive;
        if (isKnown(a) && isKnown(c)) return !decisive;
        return {};
    }
    case Op::Equal:
    case Op::NotEqual: {
        const Value a = arg(0), b = arg(1);
        // Without this test two unknown values would count as equal. "!=" with an unknown side is
        // also unknown, not true.
        if (!isKnown(a) || !isKnown(b)) return {};
        // Numbers are compared exactly, without a tolerance; a condition that needs one has to
        // spell it out, for example with abs or round.
        return (a == b) == (node.op == Op::Equal);
    }
    case Op::Abs:
    case Op::Round: {
        const Value a = arg(0);
        const double* x = asNumber(a);
        if (!x) return {};
        // std::round takes halves away from zero: 2.5 gives 3 and -2.5 gives -3.
        return node.op == Op::Abs ? std::fabs(*x) : std::round(*x);
    }
    case Op::Min:
    case Op::Max: {
        double result = 0.0;
        for (std::size_t k = 0; k < node.args.size(); ++k) {
            const Value a = arg(k);
            const double* x = asNumber(a);
            // One unknown argument makes the whole result unknown, as it might have been the
            // smallest or largest.
            if (!x) return {};
            // The first argument replaces the starting 0.0, which would otherwise win for max(-2,
            // -1).
            result = k == 0 ? *x : node.op == Op::Min ? std::min(result, *x) : std::max(result, *x);
        }
        return result;
    }
    default:
        break;
    }
    // The arithmetic and the ordering comparisons: two numbers.
    const Value a = arg(0), b = arg(1);
    const double* x = asNumber(a);
    const double* y = asNumber(b);
    if (!x || !y) return {};
    switch (node.op) {
    case Op::Add:
        return number(*x + *y);
    case Op::Subtract:
        return number(*x - *y);
    case Op::Multiply:
        return number(*x * *y);
    case Op::Divide:
        // Division by zero is unknown, so a comparison built on it is neither true nor false.
        if (*y == 0.0) return {};
        return number(*x / *y);
    case Op::Less:
        return *x < *y;
    case Op::LessEqual:
        return *x <= *y;
    case Op::Greater:
        return *x > *y;
    case Op::GreaterEqual:
        return *x >= *y;
    default:
        break;
    }
    return {};
}

} // namespace

// Returns either a finished condition or the first error found, with its position in characters.
// The resolver is used only during this call.
std::variant<Expression, ExpressionError> Expression::parse(std::string_view text, const Resolver& resolve) {
    if (text.size() > MaxLength)
        return ExpressionError{0, "Die Bedingung ist zu lang (mehr als " + std::to_string(MaxLength) +
                                      " Zeichen)."};
    // Must come before parsing: the lexer relies on valid UTF-8 when it cuts out a whole character
    // for a message. Like the length error, this one concerns the whole text and points to its
    // start.
    if (!json::isValidUtf8(text)) return ExpressionError{0, "Die Bedingung ist nicht in UTF-8 kodiert."};
    Expression expression;
    expression.text_ = std::string(text);
    try {
        // The parser writes the names straight into the new expression. If parsing fails, that
        // expression is dropped together with its half-filled list.
        Parser parser(text, resolve, expression.names_);
        NodePtr root = parser.expression();
        // The grammar also accepts "1 + 2", so the type of the whole is checked separately once
        // parsing is done.
        if (root->type != Type::Bool)
            return ExpressionError{
                0, std::string("Eine Bedingung muss wahr oder falsch ergeben, diese ergibt ") +
                       typeName(root->type) + "."};
        // The tree passes from the parser's sole ownership into a shared pointer to const and
        // isn't changed from here on.
        expression.root_ = std::shared_ptr<const Node>(std::move(root));
    } catch (const Failure& failure) {
        return ExpressionError{characterOffset(text, failure.offset), failure.message};
    }
    return expression;
}

// The result may be unknown; without a parsed tree it always is.
Value Expression::evaluate(const Lookup& lookup) const {
    if (!root_) return {};
    return evaluateNode(*root_, lookup);
}

// Unknown counts as not fulfilled. Hence holds can be false both for a condition and for its
// negation, and a false result doesn't prove the opposite.
bool Expression::holds(const Lookup& lookup) const {
    const Value value = evaluate(lookup);
    const bool* b = std::get_if<bool>(&value);
    return b && *b;
}

namespace {

// The words of the texts that the window's names compare with: "Halo:
// isotherme Gaskugel", or with `not` "Halo: nicht isotherme Gaskugel".
std::string textWords(const std::string& name, const std::string& text, bool equal) {
    struct Known {
        const char* name;
        const char* text;
        const char* topic;
        const char* value;
    };
    static const Known known[] = {
        {"law", "isothermal", "Halo", "isotherme Gaskugel"},
        {"law", "nfw", "Halo", "Dichtefunktion nach Navarro-Frenk-White"},
        {"law", "burkert", "Halo", "Dichtefunktion nach Burkert"},
        {"diagram", "velocity", "Diagramm", "Rotationsgeschwindigkeit"},
        {"diagram", "mass", "Diagramm", "Massen (kumulativ)"},
        {"diagram", "density", "Diagramm", "Dichtefunktionen"},
        {"verdict", "within_errors", "Urteil", "passt im Rahmen der Messfehler"},
        {"verdict", "roughly", "Urteil", "passt ungefähr"},
        {"verdict", "no_fit", "Urteil", "passt nicht"},
    };
    const std::size_t dot = name.rfind('.');
    const std::string last = dot == std::string::npos ? name : name.substr(dot + 1);
    for (const Known& k : known)
        if (last == k.name && text == k.text)
            return std::string(k.topic) + (equal ? ": " : ": nicht ") + k.value;
    return {};
}

// The comparison with its two sides swapped: a < b as b > a.
Op mirrored(Op op) {
    switch (op) {
    case Op::Less:
        return Op::Greater;
    case Op::Greater:
        return Op::Less;
    case Op::LessEqual:
        return Op::GreaterEqual;
    case Op::GreaterEqual:
        return Op::LessEqual;
    default:
        break;
    }
    return op;
}

// Puts a tree into German words. condition() handles whatever is true or false, term() handles
// values, and each passes nodes it doesn't know to the other. Their cases complement each other,
// which is what ends that exchange; a new Op must be handled in at least one of them.
class Describer {
public:
    explicit Describer(const Expression::Namer& namer) : namer_(namer) {}

    std::string condition(const Node& node) {
        switch (node.op) {
        case Op::Bool:
            return node.flag ? "immer" : "nie";
        case Op::Name: {
            const Expression::Words w = namer_(node.text);
            return w.whenTrue.empty() ? w.words + ": ja" : w.whenTrue;
        }
        case Op::Not: {
            const Node& inner = *node.args[0];
            // A negated name gets its own wording for false where there is one, which reads better
            // than a bracket after "nicht".
            if (inner.op == Op::Name) {
                const Expression::Words w = namer_(inner.text);
                return w.whenFalse.empty() ? w.words + ": nein" : w.whenFalse;
            }
            return "nicht (" + condition(inner) + ")";
        }
        case Op::And:
        case Op::Or: {
            const auto part = [&](const Node& arg) {
                // Brackets are set only where "and" and "or" mix: "a and b or c" becomes "(a und
                // b) oder c", while a chain of the same operator stays without.
                const bool inner = (arg.op == Op::And || arg.op == Op::Or) && arg.op != node.op;
                return inner ? "(" + condition(arg) + ")" : condition(arg);
            };
            return part(*node.args[0]) + (node.op == Op::And ? " und " : " oder ") + part(*node.args[1]);
        }
        case Op::Equal:
        case Op::NotEqual:
            // Looking at the left side is enough, as the parser lets only equal types be compared.
            if (node.args[0]->type == Type::Text || node.args[0]->type == Type::Bool)
                return equality(node, node.op == Op::Equal);
            return comparison(node);
        case Op::Less:
        case Op::LessEqual:
        case Op::Greater:
        case Op::GreaterEqual:
            return comparison(node);
        default:
            break;
        }
        return term(node, 0);
    }

private:
    std::string equality(const Node& node, bool equal) {
        const Node* name = node.args[0].get();
        const Node* other = node.args[1].get();
        // Puts the name first, whichever side it was written on. If neither side is a name, both
        // tests below fail and the last line uses the original order.
        if (name->op != Op::Name) std::swap(name, other);
        if (name->op == Op::Name && other->op == Op::Text) {
            const std::string words = textWords(name->text, other->text, equal);
            if (!words.empty()) return words;
            return namer_(name->text).words + (equal ? " ist „" : " ist nicht „") + other->text + "“";
        }
        if (name->op == Op::Name && other->op == Op::Bool) {
            const Expression::Words w = namer_(name->text);
            // Whether the comparison asks for true: "x == true" and "x != false" both do. For the
            // latter flag and equal are both false, so they match.
            const bool on = other->flag == equal;
            const std::string& said = on ? w.whenTrue : w.whenFalse;
            return said.empty() ? w.words + (on ? ": ja" : ": nein") : said;
        }
        return term(*node.args[0], 0) + (equal ? " gleich " : " ungleich ") + term(*node.args[1], 0);
    }

    std::string comparison(const Node& node) {
        Op op = node.op;
        const Node* left = node.args[0].get();
        const Node* right = node.args[1].get();
        // A number first reads better the other way round: "x mindestens 2".
        if (left->op == Op::Number && right->op != Op::Number) {
            // Swapping the sides alone would change the meaning, so the operator is mirrored with
            // them: "2 <= x" becomes x, mindestens, 2.
            std::swap(left, right);
            op = mirrored(op);
        }
        const char* word = op == Op::LessEqual  ? " höchstens "
                           : op == Op::GreaterEqual ? " mindestens "
                           : op == Op::Less       ? " kleiner als "
                           : op == Op::Greater    ? " größer als "
                           : op == Op::Equal      ? " gleich "
                                                  : " ungleich ";
        std::string text = term(*left, 0) + word + term(*right, 0);
        if (right->op == Op::Number)
            if (const auto u = unit(*left); u && !u->empty()) text += " " + *u;
        return text;
    }

    // A number's term; parentheses where the operator around binds more.
    std::string term(const Node& node, int around) {
        // Binding strengths are 1 for a sum, 2 for a product and 3 for the operand of a sign or a
        // divisor. A text is bracketed when it binds less than its surroundings ask for.
        const auto wrap = [&](int binds, std::string text) {
            return binds < around ? "(" + text + ")" : text;
        };
        switch (node.op) {
        case Op::Number:
            return formatNumber(node.number, ",");
        case Op::Text:
            return "„" + node.text + "“";
        case Op::Name:
            return namer_(node.text).words;
        case Op::Negate:
            return "−" + term(*node.args[0], 3);
        case Op::Add:
            return wrap(1, term(*node.args[0], 1) + " + " + term(*node.args[1], 1));
        case Op::Subtract:
            // The right side asks for 2, so a sum there is bracketed: "a - (b - c)" keeps its
            // brackets because 1 < 2, while "(a - b) - c" needs none.
            return wrap(1, term(*node.args[0], 1) + " − " + term(*node.args[1], 2));
        case Op::Multiply:
            return wrap(2, term(*node.args[0], 2) + " · " + term(*node.args[1], 2));
        case Op::Divide:
            // The divisor asks for 3, which also brackets a product: a / (b · c) must not read as
            // a / b · c.
            return wrap(2, term(*node.args[0], 2) + " / " + term(*node.args[1], 3));
        case Op::Abs:
            // The bars enclose the term themselves, so the inside starts again at 0; the lists of
            // Min and Max do the same.
            return "|" + term(*node.args[0], 0) + "|";
        case Op::Round:
            return term(*node.args[0], 3) + " gerundet";
        case Op::Min:
        case Op::Max: {
            std::string text = node.op == Op::Min ? "kleinster Wert von (" : "größter Wert von (";
            for (std::size_t k = 0; k < node.args.size(); ++k)
                text += (k ? ", " : "") + term(*node.args[k], 0);
            return text + ")";
        }
        default:
            break;
        }
        return "(" + condition(node) + ")";
    }

    // The unit of a term, where it has one that is sure: none (std::nullopt)
    // where names of different units meet; empty for a plain number.
    std::optional<std::string> unit(const Node& node) {
        switch (node.op) {
        case Op::Number:
            return std::string();
        case Op::Name:
            return namer_(node.text).unit;
        case Op::Multiply:
        case Op::Divide: {
            const auto a = unit(*node.args[0]), b = unit(*node.args[1]);
            // A literal factor or divisor keeps the unit of the other side. A number divided by a
            // name, or two names multiplied, would need a derived unit, so the answer is
            // std::nullopt.
            if (node.args[1]->op == Op::Number) return a;
            if (node.op == Op::Multiply && node.args[0]->op == Op::Number) return b;
            return std::nullopt;
        }
        default:
            break;
        }
        // For sums, signs, abs, min, max and round the arguments must agree. Those without a unit
        // are passed over, so "x + 2" has the unit of x, while names with different units give
        // std::nullopt.
        std::optional<std::string> common = std::string();
        for (const auto& arg : node.args) {
            const auto u = unit(*arg);
            if (!u) return std::nullopt;
            if (u->empty()) continue;
            if (!common->empty() && *common != *u) return std::nullopt;
            common = u;
        }
        return common;
    }

    const Expression::Namer& namer_;
};

} // namespace

// Without a parsed tree the stored text is returned as it is.
std::string Expression::describe(const Namer& namer) const {
    if (!root_) return text_;
    return Describer(namer).condition(*root_);
}

namespace {

// Whether a part of a condition can be true: never, always, or it depends;
// with the reason where it does not depend.
enum class Truth { Never, Maybe, Always };

struct Reached {
    Truth truth = Truth::Maybe;
    std::string why;
};

// Judges a tree from the ranges of its names alone, without values. Each comparison is judged by
// itself, so "x < 1 and x > 2" remains Maybe; that answer means only that nothing was proven.
class Reach {
public:
    explicit Reach(const Expression::DomainOf& domainOf) : domainOf_(domainOf) {}

    Reached of(const Node& node) {
        switch (node.op) {
        case Op::Bool:
            return {node.flag ? Truth::Always : Truth::Never, node.flag ? "" : "„false“ ist nie wahr."};
        case Op::Not: {
            // Negation swaps Never and Always but keeps the reason, since the fact about the name
            // that settles the inner part settles the outer one as well.
            Reached inner = of(*node.args[0]);
            if (inner.truth != Truth::Maybe)
                inner.truth = inner.truth == Truth::Never ? Truth::Always : Truth::Never;
            return inner;
        }
        case Op::And:
        case Op::Or: {
            const Reached a = of(*node.args[0]);
            const Reached b = of(*node.args[1]);
            // A Never side settles "and", an Always side settles "or", and the reason of that side
            // is handed on. Otherwise both sides must agree: two Always make "and" Always, but
            // Always with Maybe depends on the other side.
            const Truth decides = node.op == Op::And ? Truth::Never : Truth::Always;
            if (a.truth == decides) return a;
            if (b.truth == decides) return b;
            if (a.truth == b.truth) return a;
            return {};
        }
        case Op::Less:
        case Op::LessEqual:
        case Op::Greater:
        case Op::GreaterEqual:
        case Op::Equal:
        case Op::NotEqual:
            return comparison(node);
        default:
            break;
        }
        return {};
    }

private:
    // Recognises a literal with at most one minus, as "-5" is stored as Negate(5). Other
    // arithmetic isn't worked out, so a comparison with "2 * 3" stays Maybe.
    static std::optional<double> constant(const Node& node) {
        if (node.op == Op::Number) return node.number;
        if (node.op == Op::Negate && node.args[0]->op == Op::Number) return -node.args[0]->number;
        return std::nullopt;
    }

    Reached comparison(const Node& node) {
        const Node* name = node.args[0].get();
        const Node* other = node.args[1].get();
        Op op = node.op;
        if (name->op != Op::Name) {
            // The rest expects the name on the left, so "5 > x" is handled as "x < 5". If there is
            // no name on either side, nothing is concluded.
            std::swap(name, other);
            op = mirrored(op);
        }
        if (name->op != Op::Name) return {};
        const std::optional<Expression::Domain> domain = domainOf_(name->text);
        if (!domain) return {};
        const std::string quoted = "„" + name->text + "“";
        if (other->op == Op::Text && !domain->texts.empty() && (op == Op::Equal || op == Op::NotEqual)) {
            const auto& texts = domain->texts;
            // A text the name can take depends on its value. One outside the list makes "==" never
            // true and "!=" always true.
            if (std::find(texts.begin(), texts.end(), other->text) != texts.end()) return {};
            std::string values;
            for (std::size_t k = 0; k < texts.size(); ++k)
                values += (k == 0 ? "" : k + 1 == texts.size() ? " oder " : ", ") + ("„" + texts[k] + "“");
            return {op == Op::Equal ? Truth::Never : Truth::Always, quoted + " ist nie „" + other->text +
                                                                        "“, nur " + values + "." +
                                                                        meantText(other->text, texts)};
        }
        const std::optional<double> c = constant(*other);
        if (!c || name->type != Type::Number) return {};
        const double lo = domain->low, hi = domain->high;
        // Both bounds belong to the range. For 0 to 100, "x < 0" is never true because 0 >= 0, but
        // "x <= 0" stays open since x may be 0; "x < 101" is always true because 100 < 101.
        bool never = false, always = false;
        switch (op) {
        case Op::Less:
            never = lo >= *c, always = hi < *c;
            break;
        case Op::LessEqual:
            never = lo > *c, always = hi <= *c;
            break;
        case Op::Greater:
            never = hi <= *c, always = lo > *c;
            break;
        case Op::GreaterEqual:
            never = hi < *c, always = lo >= *c;
            break;
        case Op::Equal:
            // Equality is certain only if the range is a single value; lying inside a wider range
            // proves nothing.
            never = *c < lo || *c > hi, always = lo == hi && lo == *c;
            break;
        case Op::NotEqual:
            never = lo == hi && lo == *c, always = *c < lo || *c > hi;
            break;
        default:
            return {};
        }
        if (!never && !always) return {};
        const auto shown = [](double x) { return formatNumber(x, ","); };
        std::string why;
        // The reason names the bounds that exist. A range open at both ends doesn't get here,
        // because a finite constant decides nothing against it and the method has already
        // returned.
        if (lo == hi)
            why = quoted + " ist immer " + shown(lo) + ".";
        else if (std::isfinite(lo) && std::isfinite(hi))
            why = quoted + " liegt immer zwischen " + shown(lo) + " und " + shown(hi) + ".";
        else if (std::isfinite(lo))
            why = quoted + " ist nie kleiner als " + shown(lo) + ".";
        else
            why = quoted + " ist nie größer als " + shown(hi) + ".";
        return {never ? Truth::Never : Truth::Always, why};
    }

    const Expression::DomainOf& domainOf_;
};

} // namespace

// Gives the reason why the condition can't become true, or std::nullopt if that isn't proven. The
// result is thus no promise that the condition can be fulfilled.
std::optional<std::string> Expression::neverHolds(const DomainOf& domainOf) const {
    if (!root_) return std::nullopt;
    const Reached reached = Reach(domainOf).of(*root_);
    if (reached.truth != Truth::Never) return std::nullopt;
    // A literal true carries no reason, so "not true" is Never with an empty text and needs this
    // general sentence.
    return reached.why.empty() ? std::string("Die Bedingung ist nie erfüllt.") : reached.why;
}

// parse refuses a root of another type, so a parsed condition gives Bool here, the same as one
// without a tree.
Type Expression::type() const {
    return root_ ? root_->type : Type::Bool;
}

} // namespace wb::lesson
