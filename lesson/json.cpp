// SPDX-License-Identifier: GPL-2.0-or-later
#include "lesson/json.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdint>
#include <system_error>

namespace wb::json {

// Turns JSON text into a tree of values with source positions and German error messages, and turns
// such a tree back into indented text. parse runs a recursive-descent Parser: document reads one
// value, and parseValue picks the routine by the first character, with lists and objects calling
// back into it one level deeper. A mistake is thrown as a Failure from any depth and becomes a
// returned ParseError in parse. write walks the tree the other way through writeValue. The parser,
// its messages and isValidUtf8 share one UTF-8 check, sequenceLength.
Value Value::boolean(bool b) {
    Value v;
    v.type_ = Type::Bool;
    v.bool_ = b;
    return v;
}

// Infinities and NaN are accepted here although JSON cannot express them; writeNumber turns them
// into null.
Value Value::number(double n) {
    Value v;
    v.type_ = Type::Number;
    v.number_ = n;
    return v;
}

Value Value::string(std::string s) {
    Value v;
    v.type_ = Type::String;
    v.text_ = std::move(s);
    return v;
}

Value Value::array(std::vector<Value> items) {
    Value v;
    v.type_ = Type::Array;
    v.items_ = std::move(items);
    return v;
}

// Takes the members as given, in their order and without looking for repeated names. With a
// repeated name, find and set reach the first one.
Value Value::object(std::vector<Member> members) {
    Value v;
    v.type_ = Type::Object;
    v.members_ = std::move(members);
    return v;
}

// Scans the members in order and yields null where the name is absent. The pointer refers into the
// member list, so it must not be kept across a set that appends.
const Value* Value::find(std::string_view key) const {
    for (const Member& member : members_)
        if (member.first == key) return &member.second;
    return nullptr;
}

// Appends without looking at the type, so the caller must hold a list. The returned reference
// lasts until a later push makes the storage grow.
Value& Value::push(Value item) {
    items_.push_back(std::move(item));
    return items_.back();
}

// Replaces an existing member in place, so it keeps its position in the written output; a new name
// goes to the end. Appending may move the members, which ends references handed out earlier.
Value& Value::set(std::string key, Value value) {
    for (Member& member : members_)
        if (member.first == key) return member.second = std::move(value);
    members_.emplace_back(std::move(key), std::move(value));
    return members_.back().second;
}

// Compares content and leaves out the source position, so the same data read from different places
// is equal. Members are compared in order: {"a":1,"b":2} differs from {"b":2,"a":1}. A NaN is
// unequal even to itself.
bool Value::operator==(const Value& other) const {
    if (type_ != other.type_) return false;
    switch (type_) {
    case Type::Null:
        return true;
    case Type::Bool:
        return bool_ == other.bool_;
    case Type::Number:
        return number_ == other.number_;
    case Type::String:
        return text_ == other.text_;
    case Type::Array:
        return items_ == other.items_;
    case Type::Object:
        break;
    }
    return members_ == other.members_;
}

// Gives phrases with their article, ready to be put into a German sentence.
const char* typeName(Value::Type type) {
    switch (type) {
    case Value::Type::Null:
        return "null";
    case Value::Type::Bool:
        return "ein Wahrheitswert (true oder false)";
    case Value::Type::Number:
        return "eine Zahl";
    case Value::Type::String:
        return "ein Text in Anführungszeichen";
    case Value::Type::Array:
        return "eine Liste [ … ]";
    case Value::Type::Object:
        break;
    }
    return "ein Objekt { … }";
}

namespace {

// Length of the UTF-8 sequence that starts at text[i], or 0 where none does.
std::size_t sequenceLength(std::string_view text, std::size_t i) {
    // Bytes are read as unsigned, since a plain char may be negative from 0x80 on and would then
    // fail the range tests below.
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
    // The caller guarantees that i lies inside the text; an empty rest is not handled here.
    const unsigned char lead = byte(i);
    if (lead < 0x80) return 1;
    std::size_t length = 0;
    std::uint32_t code = 0;
    // Leads 0x80 to 0xBF are continuation bytes, 0xC0 and 0xC1 could only begin overlong forms,
    // and from 0xF5 on the value would exceed U+10FFFF. That is why the overlong test below needs
    // no case for length 2.
    if (lead >= 0xC2 && lead <= 0xDF)
        length = 2, code = lead & 0x1F;
    else if (lead >= 0xE0 && lead <= 0xEF)
        length = 3, code = lead & 0x0F;
    else if (lead >= 0xF0 && lead <= 0xF4)
        length = 4, code = lead & 0x07;
    else
        return 0;
    // A sequence cut off by the end of the text counts as invalid; this must come before the loop,
    // which reads the following bytes unchecked.
    if (i + length > text.size()) return 0;
    for (std::size_t k = 1; k < length; ++k) {
        if ((byte(i + k) & 0xC0) != 0x80) return 0;
        // Each continuation byte adds six bits. For E2 82 AC the code goes from 0x2 to 0x82 to
        // 0x20AC, the euro sign.
        code = (code << 6) | (byte(i + k) & 0x3F);
    }
    // Overlong forms, surrogates and values beyond U+10FFFF.
    if ((length == 3 && code < 0x800) || (length == 4 && code < 0x10000) || code > 0x10FFFF ||
        (code >= 0xD800 && code <= 0xDFFF))
        return 0;
    return length;
}

// The reverse of sequenceLength: the lead byte takes the top bits and each following byte six
// more, so 0x1F600 becomes F0 9F 98 80. Nothing is checked here; parseString has to rule out lone
// surrogates first, and its codes cannot exceed U+10FFFF.
void appendUtf8(std::string& out, std::uint32_t code) {
    if (code < 0x80) {
        out += static_cast<char>(code);
    } else if (code < 0x800) {
        out += static_cast<char>(0xC0 | (code >> 6));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
        out += static_cast<char>(0xE0 | (code >> 12));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (code >> 18));
        out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (code & 0x3F));
    }
}

// Carries an error from any depth of the recursion up to parse, so the routines between need no
// error returns.
struct Failure {
    ParseError error;
};

// The power of ten of a well-formed JSON number's leading digit, roughly:
// 2 for 123, -3 for 0.00123e0, 400 for 1e400. Saturates far from zero.
long long decimalMagnitude(std::string_view number) {
    // Relies on parseNumber having checked the form: there is at least one digit, and an exponent
    // sign is followed by one.
    std::size_t i = number[0] == '-' ? 1 : 0;
    long long magnitude = 0;
    bool seen = false;
    for (; i < number.size() && number[i] >= '0' && number[i] <= '9'; ++i) {
        // Leading zeros do not count, so the count starts with the first digit that matters.
        if (number[i] != '0') seen = true;
        if (seen) ++magnitude;
    }
    // Three digits, as in 123, mean a magnitude of 2. Without a nonzero digit before the point,
    // the zeros after it are counted: 0.00123 has two, and one more step gives -3.
    if (seen) {
        --magnitude;
    } else if (i < number.size() && number[i] == '.') {
        for (++i; i < number.size() && number[i] == '0'; ++i)
            --magnitude;
        --magnitude;
    }
    // Further digits of the fraction do not change the magnitude, so the scan goes straight to the
    // exponent.
    while (i < number.size() && number[i] != 'e' && number[i] != 'E')
        ++i;
    if (i < number.size()) {
        ++i;
        const bool negative = number[i] == '-';
        if (number[i] == '+' || number[i] == '-') ++i;
        // The cap keeps an exponent of any length from overflowing: at most ten times the cap plus
        // 9 is computed, which fits a long long.
        long long exponent = 0;
        for (; i < number.size(); ++i)
            exponent = std::min(exponent * 10 + (number[i] - '0'), 1000000000LL);
        magnitude += negative ? -exponent : exponent;
    }
    return magnitude;
}

// Holds one pass over a text it does not own, so the text must outlive it. Everything consumed
// goes through advance, which keeps byte offset, line and column in step.
class Parser {
public:
    Parser(std::string_view text, int maxDepth) : text_(text), maxDepth_(maxDepth) {}

    Value document() {
        // A byte order mark is dropped at the very start only; skipSpace does not know it, so
        // elsewhere between values it is an error.
        if (text_.substr(0, 3) == "\xEF\xBB\xBF") advance(3);
        skipSpace();
        if (atEnd()) fail(position(), "Die Datei ist leer.");
        Value value = parseValue(0);
        // Exactly one value may stand in the text; space after it is allowed, a second value such
        // as in "1 2" is not.
        skipSpace();
        if (!atEnd()) fail(position(), "Nach dem Ende der Daten folgt noch etwas: " + describeHere() + ".");
        return value;
    }

private:
    bool atEnd() const { return pos_ >= text_.size(); }
    // Reads without a bounds check, so atEnd must have been ruled out before.
    char peek() const { return text_[pos_]; }
    Position position() const { return {line_, column_}; }

    // Never returns. Callers rely on that: hexDigit has no return after it, and the parsing loops
    // go on as if the tested condition were settled.
    [[noreturn]] void fail(Position at, std::string message) { throw Failure{{at, std::move(message)}}; }

    // Moves over n bytes of one or more whole characters, counting lines and
    // characters.
    void advance(std::size_t n = 1) {
        for (std::size_t k = 0; k < n && pos_ < text_.size(); ++k, ++pos_) {
            // Continuation bytes leave the column alone, so a two-byte "ä" moves it by one, as an
            // editor would show it.
            const auto byte = static_cast<unsigned char>(text_[pos_]);
            if (byte == '\n') {
                ++line_;
                column_ = 1;
            } else if ((byte & 0xC0) != 0x80) {
                ++column_;
            }
        }
    }

    // Where an object or a list began, for a message about its end.
    static std::string openedAt(Position at) {
        return " (begonnen in Zeile " + std::to_string(at.line) + ", Spalte " + std::to_string(at.column) +
               ")";
    }

    // Whether a value or a field name begins here.
    bool startsValue() const {
        if (atEnd()) return false;
        // One character is enough to decide, because the answer only chooses between two error
        // messages; the text is refused either way.
        const char c = peek();
        return c == '"' || c == '{' || c == '[' || c == '-' || (c >= '0' && c <= '9') || c == 't' ||
               c == 'f' || c == 'n';
    }

    // These four are all the white space JSON knows; a no-break space, for instance, is reported
    // as an unexpected character.
    void skipSpace() {
        while (!atEnd() && (peek() == ' ' || peek() == '\t' || peek() == '\n' || peek() == '\r'))
            advance();
    }

    // The character at the current place, quoted, for a message.
    std::string describeHere() const {
        if (atEnd()) return "das Ende der Datei";
        // The whole character is quoted rather than its first byte, so that the message itself
        // stays valid UTF-8.
        const std::size_t length = sequenceLength(text_, pos_);
        if (length == 0) return "ein Byte, das kein UTF-8 ist";
        const auto byte = static_cast<unsigned char>(peek());
        if (byte < 0x20) return "ein Steuerzeichen";
        return "„" + std::string(text_.substr(pos_, length)) + "“";
    }

    Value parseValue(int depth) {
        // Also covers a missing value after a colon or a comma, so parseObject and parseArray need
        // not test for the end before calling. The depth is the number of lists and objects around
        // this value; with a limit of 2, [[1]] passes and [[[1]]] fails at the third bracket,
        // which bounds the recursion.
        if (atEnd()) fail(position(), "Die Datei endet mitten in den Daten.");
        // A level is a list or an object; what the innermost one holds adds none.
        if (depth >= maxDepth_ && (peek() == '{' || peek() == '['))
            fail(position(),
                 "Die Daten sind zu tief verschachtelt (mehr als " + std::to_string(maxDepth_) + " Ebenen).");
        const Position at = position();
        Value value;
        switch (peek()) {
        case '{':
            value = parseObject(depth);
            break;
        case '[':
            value = parseArray(depth);
            break;
        case '"':
            value = Value::string(parseString());
            break;
        case 't':
            expectWord("true");
            value = Value::boolean(true);
            break;
        case 'f':
            expectWord("false");
            value = Value::boolean(false);
            break;
        // Nothing is assigned: the default-constructed value above already stands for null.
        case 'n':
            expectWord("null");
            break;
        default:
            if (peek() == '-' || (peek() >= '0' && peek() <= '9')) {
                value = Value::number(parseNumber());
                break;
            }
            fail(at, "Hier wird ein Wert erwartet, aber da steht " + describeHere() + ".");
        }
        // Set last, because the assignments above replace the whole value including its position.
        value.setAt(at);
        return value;
    }

    // Near the end of the text substr yields fewer characters, so a cut-off word such as "tru"
    // simply does not match. Only the word's own length is compared: in "truex" the word passes
    // and the caller then stumbles over the x.
    void expectWord(std::string_view word) {
        const Position at = position();
        if (text_.substr(pos_, word.size()) != word)
            fail(at, "Hier wird ein Wert erwartet, aber da steht " + describeHere() +
                         " (Texte stehen in Anführungszeichen).");
        advance(word.size());
    }

    Value parseObject(int depth) {
        // Kept for messages about a missing end, which may be noticed far below the opening brace.
        const Position opened = position();
        advance(); // {
        Value object = Value::object();
        skipSpace();
        // The empty object is settled before the loop, so a closing brace in the place of a field
        // name can only follow a comma.
        if (!atEnd() && peek() == '}') {
            advance();
            return object;
        }
        for (;;) {
            skipSpace();
            const Position keyAt = position();
            if (atEnd()) fail(keyAt, "Die Datei endet mitten in einem Objekt { … }" + openedAt(opened) + ".");
            if (peek() == '}') fail(keyAt, "Vor „}“ steht ein Komma zu viel.");
            if (peek() != '"')
                fail(keyAt, "Hier wird ein Feldname in Anführungszeichen erwartet, aber da steht " +
                                describeHere() + ".");
            std::string key = parseString();
            // Checked before the value is read, so the message points at the second name and the
            // set below always appends.
            if (object.find(key)) fail(keyAt, "Das Feld „" + key + "“ kommt zweimal vor.");
            skipSpace();
            if (atEnd() || peek() != ':')
                fail(position(), "Nach dem Feldnamen „" + key + "“ fehlt der Doppelpunkt.");
            advance();
            skipSpace();
            Value member = parseValue(depth + 1);
            object.set(std::move(key), std::move(member));
            // Taken before the space is skipped: if the next field stands on a new line, the
            // missing comma is reported at the end of the value before it.
            const Position end = position();
            skipSpace();
            if (atEnd())
                fail(position(), "Die Datei endet mitten in einem Objekt { … }" + openedAt(opened) + ".");
            if (peek() == ',') {
                advance();
                continue;
            }
            if (peek() == '}') {
                advance();
                return object;
            }
            // Another field or value: the comma is missing right after the value before it.
            if (startsValue())
                fail(end, "Nach diesem Wert fehlt ein Komma „,“ (oder „}“, wenn das Objekt" +
                              openedAt(opened) + " hier endet).");
            fail(position(), "Hier wird „,“ oder „}“ erwartet, aber da steht " + describeHere() + ".");
        }
    }

    // Follows the pattern of parseObject: the empty list is settled first, then each turn reads
    // one value and needs a comma or the closing bracket.
    Value parseArray(int depth) {
        const Position opened = position();
        advance(); // [
        Value array = Value::array();
        skipSpace();
        if (!atEnd() && peek() == ']') {
            advance();
            return array;
        }
        for (;;) {
            skipSpace();
            if (!atEnd() && peek() == ']') fail(position(), "Vor „]“ steht ein Komma zu viel.");
            // If the text ends here, parseValue reports it.
            array.push(parseValue(depth + 1));
            const Position end = position();
            skipSpace();
            if (atEnd())
                fail(position(), "Die Datei endet mitten in einer Liste [ … ]" + openedAt(opened) + ".");
            if (peek() == ',') {
                advance();
                continue;
            }
            if (peek() == ']') {
                advance();
                return array;
            }
            if (startsValue())
                fail(end, "Nach diesem Wert fehlt ein Komma „,“ (oder „]“, wenn die Liste" +
                              openedAt(opened) + " hier endet).");
            fail(position(), "Hier wird „,“ oder „]“ erwartet, aber da steht " + describeHere() + ".");
        }
    }

    unsigned hexDigit(char c) {
        if (c >= '0' && c <= '9') return static_cast<unsigned>(c - '0');
        if (c >= 'a' && c <= 'f') return static_cast<unsigned>(c - 'a' + 10);
        if (c >= 'A' && c <= 'F') return static_cast<unsigned>(c - 'A' + 10);
        fail(position(), "Nach „\\u“ müssen vier Hexadezimalziffern folgen.");
    }

    // Takes exactly four digits, in either case. A digit is consumed after it has been checked, so
    // an error points at the wrong character itself.
    std::uint32_t parseHex4() {
        std::uint32_t code = 0;
        for (int k = 0; k < 4; ++k) {
            if (atEnd()) fail(position(), "Die Datei endet mitten in einem Text.");
            code = (code << 4) | hexDigit(peek());
            advance();
        }
        return code;
    }

    // Expects to stand on the opening quote, which both callers have checked, and consumes the
    // closing one. The result is decoded and valid UTF-8, since raw characters and escapes are
    // both verified before they are appended.
    std::string parseString() {
        const Position start = position();
        advance(); // "
        std::string out;
        for (;;) {
            if (atEnd()) fail(start, "Der Text, der hier beginnt, wird nicht mit „\"“ geschlossen.");
            const auto byte = static_cast<unsigned char>(peek());
            if (byte == '"') {
                advance();
                return out;
            }
            // Control characters must be escaped. A raw line break gets its own message, because a
            // forgotten closing quote usually shows up this way.
            if (byte < 0x20) {
                fail(position(), byte == '\n' ? "Ein Text darf nicht über das Zeilenende gehen (für einen "
                                                "Zeilenumbruch \\n schreiben), oder ihm fehlt das "
                                                "schließende „\"“."
                                              : "In einem Text steht ein Steuerzeichen.");
            }
            if (byte == '\\') {
                advance();
                if (atEnd()) fail(start, "Der Text, der hier beginnt, wird nicht mit „\"“ geschlossen.");
                const char escape = peek();
                // The place of the character after the backslash, kept because later errors are
                // noticed further on.
                const Position escapeAt = position();
                advance();
                switch (escape) {
                case '"':
                    out += '"';
                    break;
                case '\\':
                    out += '\\';
                    break;
                case '/':
                    out += '/';
                    break;
                case 'b':
                    out += '\b';
                    break;
                case 'f':
                    out += '\f';
                    break;
                case 'n':
                    out += '\n';
                    break;
                case 'r':
                    out += '\r';
                    break;
                case 't':
                    out += '\t';
                    break;
                case 'u': {
                    std::uint32_t code = parseHex4();
                    if (code >= 0xD800 && code <= 0xDBFF) {
                        // A pair of surrogates stands for one character.
                        if (text_.substr(pos_, 2) != "\\u")
                            fail(escapeAt, "Auf ein hohes Ersatzzeichen (\\uD800 … \\uDBFF) muss ein "
                                           "niedriges folgen.");
                        // The second half must come as an escape as well. Both halves give ten
                        // bits each above 0x10000: D83D and DE00 yield 0x10000 + 0xF400 + 0x200 =
                        // 0x1F600.
                        advance(2);
                        const std::uint32_t low = parseHex4();
                        if (low < 0xDC00 || low > 0xDFFF)
                            fail(escapeAt, "Auf ein hohes Ersatzzeichen (\\uD800 … \\uDBFF) muss ein "
                                           "niedriges folgen.");
                        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
                    } else if (code >= 0xDC00 && code <= 0xDFFF) {
                        fail(escapeAt, "Ein niedriges Ersatzzeichen (\\uDC00 … \\uDFFF) steht allein.");
                    }
                    appendUtf8(out, code);
                    break;
                }
                default:
                    fail(escapeAt, "Unbekannte Folge „\\" + std::string(1, escape) +
                                       "“ in einem Text (ein Rückstrich wird als \\\\ geschrieben).");
                }
                continue;
            }
            const std::size_t length = sequenceLength(text_, pos_);
            if (length == 0)
                fail(position(), "Der Text ist nicht in UTF-8 kodiert (die Datei als UTF-8 speichern).");
            out.append(text_.substr(pos_, length));
            advance(length);
        }
    }

    // Walks over the number by JSON's grammar first and converts afterwards, because from_chars
    // alone would also take forms such as 01, 1. or inf. It ignores the locale, so the decimal
    // point holds under German settings too.
    double parseNumber() {
        const Position at = position();
        const std::size_t begin = pos_;
        // Moves over a run of digits and returns its length, so that an empty run after a point or
        // an exponent sign can be refused.
        const auto digits = [&] {
            std::size_t n = 0;
            while (!atEnd() && peek() >= '0' && peek() <= '9')
                advance(), ++n;
            return n;
        };
        if (peek() == '-') advance();
        if (atEnd() || !(peek() >= '0' && peek() <= '9')) fail(at, "Nach „-“ muss eine Ziffer folgen.");
        // A zero may only stand alone before the point or the exponent: 0.5 and 0e1 pass, 01 does
        // not.
        if (peek() == '0') {
            advance();
            if (!atEnd() && peek() >= '0' && peek() <= '9')
                fail(at, "Eine Zahl darf nicht mit einer 0 beginnen, auf die weitere Ziffern folgen.");
        } else {
            digits();
        }
        if (!atEnd() && peek() == '.') {
            advance();
            if (digits() == 0) fail(at, "Nach dem Dezimalpunkt muss eine Ziffer folgen.");
        }
        if (!atEnd() && (peek() == 'e' || peek() == 'E')) {
            advance();
            if (!atEnd() && (peek() == '+' || peek() == '-')) advance();
            if (digits() == 0) fail(at, "Nach dem Exponentenzeichen muss eine Ziffer folgen.");
        }
        double number = 0.0;
        const char* first = text_.data() + begin;
        const char* last = text_.data() + pos_;
        const auto [end, error] = std::from_chars(first, last, number);
        // from_chars reports too large and too small alike and leaves the number untouched, so the
        // text has to tell which it was: 1e-400 has magnitude -400 and becomes 0, 1e400 is
        // refused.
        if (error == std::errc::result_out_of_range) {
            // Beyond the double range: below it the number is as good as zero,
            // above it the number is refused.
            if (decimalMagnitude(std::string_view(first, static_cast<std::size_t>(last - first))) < 0)
                return 0.0;
            fail(at, "Die Zahl ist zu groß.");
        }
        if (error != std::errc() || end != last || !std::isfinite(number)) fail(at, "Die Zahl ist ungültig.");
        return number;
    }

    std::string_view text_;
    int maxDepth_;
    std::size_t pos_ = 0;
    // Line and column count from 1, the column in characters rather than bytes.
    int line_ = 1;
    int column_ = 1;
};

// Escapes what JSON requires and passes every other byte through, so UTF-8 text stays readable.
// Whether the text is valid UTF-8 is not checked here.
void writeString(std::string& out, const std::string& text) {
    static const char* const hex = "0123456789abcdef";
    out += '"';
    for (const char c : text) {
        const auto byte = static_cast<unsigned char>(c);
        switch (c) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\r':
            out += "\\r";
            break;
        case '\t':
            out += "\\t";
            break;
        default:
            // The test uses the unsigned byte, since a signed char of a multi-byte character would
            // be negative and look like a control character. Byte 0x1F is written with the hex
            // digits 001f.
            if (byte < 0x20) {
                out += "\\u00";
                out += hex[byte >> 4];
                out += hex[byte & 0xF];
            } else {
                out += c;
            }
        }
    }
    out += '"';
}

void writeNumber(std::string& out, double number) {
    if (!std::isfinite(number)) {
        out += "null"; // JSON has no such numbers
        return;
    }
    char buffer[64];
    // Gives the shortest digits that read back as the same double, at most 24 characters, so the
    // buffer is ample and the result's error code can go unread. 0.1 stays 0.1, and 1.0 becomes 1.
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    out.append(buffer, result.ptr);
}

// The indent is the nesting level, not a number of spaces. The caller has already placed the start
// of the value; this adds no line break after it.
void writeValue(std::string& out, const Value& value, int indent) {
    const auto newline = [&](int level) {
        out += '\n';
        out.append(static_cast<std::size_t>(level) * 2, ' ');
    };
    switch (value.type()) {
    case Value::Type::Null:
        out += "null";
        return;
    case Value::Type::Bool:
        out += value.asBool() ? "true" : "false";
        return;
    case Value::Type::Number:
        writeNumber(out, value.asNumber());
        return;
    case Value::Type::String:
        writeString(out, value.asString());
        return;
    case Value::Type::Array: {
        if (value.items().empty()) {
            out += "[]";
            return;
        }
        // Lists of plain numbers stay on one line.
        bool flat = true;
        // One item that is no number puts every item on a line of its own; [1, 2] stays flat,
        // while a list of such lists gets one inner list per line.
        for (const Value& item : value.items())
            flat = flat && item.isNumber();
        out += '[';
        bool first = true;
        for (const Value& item : value.items()) {
            if (!first) out += flat ? ", " : ",";
            first = false;
            if (!flat) newline(indent + 1);
            writeValue(out, item, indent + 1);
        }
        // The closing bracket goes back to the level of the line on which the list began.
        if (!flat) newline(indent);
        out += ']';
        return;
    }
    case Value::Type::Object:
        break;
    }
    if (value.members().empty()) {
        out += "{}";
        return;
    }
    out += '{';
    bool first = true;
    // Members come out in stored order, so reading and writing a text keeps the order of its
    // fields.
    for (const auto& [key, member] : value.members()) {
        if (!first) out += ',';
        first = false;
        newline(indent + 1);
        writeString(out, key);
        out += ": ";
        writeValue(out, member, indent + 1);
    }
    newline(indent);
    out += '}';
}

} // namespace

// Only a Failure becomes an error result; other exceptions, such as running out of memory, pass on
// to the caller. With a maxDepth of 0 only a plain value is accepted, no list or object.
std::variant<Value, ParseError> parse(std::string_view text, int maxDepth) {
    try {
        return Parser(text, maxDepth).document();
    } catch (const Failure& failure) {
        return failure.error;
    }
}

// The text ends with a line break, which parse skips as white space when reading it back.
std::string write(const Value& value) {
    std::string out;
    writeValue(out, value, 0);
    out += '\n';
    return out;
}

// Steps from one sequence to the next, so each call starts on a character boundary inside the
// text. An empty text is valid.
bool isValidUtf8(std::string_view text) {
    for (std::size_t i = 0; i < text.size();) {
        const std::size_t length = sequenceLength(text, i);
        if (length == 0) return false;
        i += length;
    }
    return true;
}

} // namespace wb::json
