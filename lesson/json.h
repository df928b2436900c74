// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <utility>
#include <variant>
#include <vector>

// A small JSON reader and writer for the task sheets and the work files. It
// remembers where every value stood, so that a complaint about a field can
// name its line, and it refuses everything outside RFC 8259 with a German
// message: these files come from teachers' editors and from disks that fail.
namespace wb::json {

// 1-based line and column (in characters) of a value's first character.
struct Position {
    int line = 0;
    int column = 0;
};

class Value {
public:
    enum class Type { Null, Bool, Number, String, Array, Object };
    using Member = std::pair<std::string, Value>;

    Value() = default;
    static Value null() { return Value(); }
    static Value boolean(bool b);
    static Value number(double n);
    static Value string(std::string s);
    static Value array(std::vector<Value> items = {});
    static Value object(std::vector<Member> members = {});

    Type type() const { return type_; }
    bool isNull() const { return type_ == Type::Null; }
    bool isBool() const { return type_ == Type::Bool; }
    bool isNumber() const { return type_ == Type::Number; }
    bool isString() const { return type_ == Type::String; }
    bool isArray() const { return type_ == Type::Array; }
    bool isObject() const { return type_ == Type::Object; }

    bool asBool() const { return bool_; }
    double asNumber() const { return number_; }
    const std::string& asString() const { return text_; }
    const std::vector<Value>& items() const { return items_; }
    const std::vector<Member>& members() const { return members_; }

    // The member of an object with this key, or none.
    const Value* find(std::string_view key) const;
    // Appends to an array, or a member to an object.
    Value& push(Value item);
    Value& set(std::string key, Value value);

    Position at() const { return at_; }
    void setAt(Position at) { at_ = at; }

    // Same type and content; positions do not count.
    bool operator==(const Value& other) const;

private:
    Type type_ = Type::Null;
    bool bool_ = false;
    double number_ = 0.0;
    std::string text_;
    std::vector<Value> items_;
    std::vector<Member> members_;
    Position at_;
};

// The German name of a type, for messages: "eine Zahl", "ein Text", ...
const char* typeName(Value::Type type);

struct ParseError {
    Position at;
    std::string message; // German, without the place
};

// Deeper nesting than this is refused; none of the program's files needs more
// than a handful of levels.
inline constexpr int MaxDepth = 40;

// Parses a whole UTF-8 document (a leading byte order mark is allowed).
// Duplicate keys, invalid UTF-8, numbers beyond the double range, nesting
// deeper than maxDepth and anything after the value are errors.
std::variant<Value, ParseError> parse(std::string_view text, int maxDepth = MaxDepth);

// Indented text with two spaces per level, non-ASCII characters as they are,
// ending with a newline. Numbers are written in their shortest exact form.
std::string write(const Value& value);

// Whether the bytes are valid UTF-8 (no overlong forms, no surrogates).
bool isValidUtf8(std::string_view text);

} // namespace wb::json
