// SPDX-License-Identifier: GPL-2.0-or-later
#include "lesson/jsonfields.h"

#include "lesson/suggestions.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <vector>

namespace wb::json::fields {

// Checks members of a parsed JSON value one at a time and hands back plain C++ values, or throws a
// FieldError with position, path and a German sentence. The refusals all go through this function,
// which does not return, so code after a check can rely on it. required() and optional() take the
// path of the object and add the key; expectType(), text() and integer() take the path of the
// value itself.
void fail(const Value& at, const std::string& field, std::string message) {
    throw FieldError{at.at(), field, std::move(message)};
}

// The document's root has the empty path, so its members are called "title" and not ".title";
// "tasks[2]" and "title" give "tasks[2].title".
std::string join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}

std::string indexed(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

// Counts UTF-8 characters by leaving out continuation bytes (binary 10xxxxxx): "für" has four
// bytes and counts as 3.
std::size_t characterCount(const std::string& text) {
    std::size_t n = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

void allowOnly(const Value& object, const std::string& path, std::initializer_list<const char*> keys,
               bool comments) {
    for (const auto& [key, value] : object.members()) {
        if (std::any_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; })) continue;
        // Keys listed by the caller have already passed, so an underscore key that is a real field
        // still works.
        if (comments && !key.empty() && key[0] == '_') continue;
        std::string allowed;
        for (const char* k : keys)
            allowed += (allowed.empty() ? "" : ", ") + std::string(k);
        // The position is that of the member's value, since a Value does not know where its key
        // stood. The first unknown key ends the check.
        fail(value, join(path, key),
             "Ein Feld „" + key + "“ gibt es hier nicht." +
                 lesson::meantText(key, std::vector<std::string>(keys.begin(), keys.end())) +
                 " Erlaubt sind: " + allowed + ".");
    }
}

namespace {

// How a text in quotes would be written as the value it looks like.
std::string unquoted(const std::string& text, Value::Type type) {
    if (type == Value::Type::Number) {
        double number = 0.0;
        // The number must use up the whole text: "1.5" gets the hint, while "1,5" stops at the
        // comma and falls through to the next test.
        const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), number);
        if (error == std::errc() && end == text.data() + text.size() && !text.empty())
            return " (Zahlen ohne Anführungszeichen schreiben: " + text + ")";
        if (text.find(',') != std::string::npos)
            return " (Zahlen mit Dezimalpunkt und ohne Anführungszeichen schreiben, etwa 1.5)";
    }
    if (type == Value::Type::Bool && (text == "true" || text == "false"))
        return " (ohne Anführungszeichen schreiben: " + text + ")";
    return {};
}

} // namespace

const Value& expectType(const Value& value, const std::string& path, Value::Type type) {
    if (value.type() == type) return value;
    // The message names just the last part of the path: "tasks[2].title" gives "title". A path
    // ending in "]" is a list element without a name of its own, and the root has none either, so
    // both get the wording "Hier wird".
    const std::size_t dot = path.rfind('.');
    const std::string key = dot == std::string::npos ? path : path.substr(dot + 1);
    std::string message = key.empty() || key.back() == ']'
                              ? std::string("Hier wird ") + typeName(type) + " erwartet"
                              : "Das Feld „" + key + "“ erwartet " + typeName(type);
    message += std::string(", hier steht aber ") + typeName(value.type());
    if (value.isString()) message += unquoted(value.asString(), type);
    if (type == Value::Type::String && (value.isNumber() || value.isBool()))
        message += " (Texte stehen in Anführungszeichen)";
    fail(value, path, message + ".");
}

const Value& required(const Value& object, const std::string& path, const char* key, Value::Type type) {
    const Value* member = object.find(key);
    // A missing member has no position, so the error points at the enclosing object but names the
    // path of the absent field.
    if (!member) fail(object, join(path, key), "Das Pflichtfeld „" + std::string(key) + "“ fehlt.");
    return expectType(*member, join(path, key), type);
}

const Value* optional(const Value& object, const std::string& path, const char* key, Value::Type type) {
    const Value* member = object.find(key);
    // A member that is present with the value null is not treated as missing; it is refused like
    // any other wrong type.
    if (member) expectType(*member, join(path, key), type);
    return member;
}

std::string text(const Value& value, const std::string& path, std::size_t maxLength, bool mayBeEmpty) {
    expectType(value, path, Value::Type::String);
    const std::string& s = value.asString();
    // The search also finds nothing in an empty string, so empty and blank texts are refused
    // together. The text returned is not trimmed.
    if (!mayBeEmpty && s.find_first_not_of(" \t\n\r") == std::string::npos)
        fail(value, path, "Der Text darf nicht leer sein.");
    if (characterCount(s) > maxLength)
        fail(value, path, "Der Text ist zu lang (höchstens " + std::to_string(maxLength) + " Zeichen).");
    return s;
}

std::string requiredText(const Value& object, const std::string& path, const char* key,
                         std::size_t maxLength) {
    return text(required(object, path, key, Value::Type::String), join(path, key), maxLength, false);
}

std::string optionalText(const Value& object, const std::string& path, const char* key,
                         std::size_t maxLength) {
    const Value* member = optional(object, path, key, Value::Type::String);
    // A missing field and an empty text both come back as an empty string; the caller cannot tell
    // them apart.
    return member ? text(*member, join(path, key), maxLength, true) : std::string();
}

long long integer(const Value& value, const std::string& path, long long minimum, long long maximum) {
    expectType(value, path, Value::Type::Number);
    const double x = value.asNumber();
    if (x != std::floor(x)) fail(value, path, "Hier muss eine ganze Zahl stehen.");
    // The limits are inclusive and are compared while the number is still a double, because
    // casting a double outside the range of long long is undefined.
    if (x < static_cast<double>(minimum) || x > static_cast<double>(maximum))
        fail(value, path,
             "Die Zahl muss zwischen " + std::to_string(minimum) + " und " + std::to_string(maximum) +
                 " liegen.");
    return static_cast<long long>(x);
}

void checkCount(const Value& list, const std::string& path, std::size_t minimum, std::size_t maximum,
                const char* what) {
    // The type is not tested here, so the caller has to make sure of an array first. Both limits
    // are allowed counts.
    const std::size_t n = list.items().size();
    if (n < minimum)
        fail(list, path, "Die Liste braucht mindestens " + std::to_string(minimum) + " " + what + ".");
    if (n > maximum) fail(list, path, "Die Liste hat mehr als " + std::to_string(maximum) + " " + what + ".");
}

} // namespace wb::json::fields
