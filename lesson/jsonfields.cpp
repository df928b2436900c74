// SPDX-License-Identifier: GPL-2.0-or-later
#include "lesson/jsonfields.h"

#include <algorithm>
#include <cmath>

namespace wb::json::fields {

void fail(const Value& at, const std::string& field, std::string message) {
    throw FieldError{at.at(), field, std::move(message)};
}

std::string join(const std::string& path, const std::string& key) {
    return path.empty() ? key : path + "." + key;
}

std::string indexed(const std::string& path, std::size_t index) {
    return path + "[" + std::to_string(index) + "]";
}

std::size_t characterCount(const std::string& text) {
    std::size_t n = 0;
    for (const char c : text)
        if ((static_cast<unsigned char>(c) & 0xC0) != 0x80) ++n;
    return n;
}

void allowOnly(const Value& object, const std::string& path, std::initializer_list<const char*> keys) {
    for (const auto& [key, value] : object.members()) {
        if (std::any_of(keys.begin(), keys.end(), [&](const char* k) { return key == k; })) continue;
        std::string allowed;
        for (const char* k : keys)
            allowed += (allowed.empty() ? "" : ", ") + std::string(k);
        fail(value, join(path, key), "Ein Feld „" + key + "“ gibt es hier nicht (erlaubt: " + allowed + ").");
    }
}

const Value& expectType(const Value& value, const std::string& path, Value::Type type) {
    if (value.type() != type)
        fail(value, path,
             std::string("Hier muss ") + typeName(type) + " stehen, nicht " + typeName(value.type()) + ".");
    return value;
}

const Value& required(const Value& object, const std::string& path, const char* key, Value::Type type) {
    const Value* member = object.find(key);
    if (!member) fail(object, join(path, key), "Das Pflichtfeld „" + std::string(key) + "“ fehlt.");
    return expectType(*member, join(path, key), type);
}

const Value* optional(const Value& object, const std::string& path, const char* key, Value::Type type) {
    const Value* member = object.find(key);
    if (member) expectType(*member, join(path, key), type);
    return member;
}

std::string text(const Value& value, const std::string& path, std::size_t maxLength, bool mayBeEmpty) {
    expectType(value, path, Value::Type::String);
    const std::string& s = value.asString();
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
    return member ? text(*member, join(path, key), maxLength, true) : std::string();
}

long long integer(const Value& value, const std::string& path, long long minimum, long long maximum) {
    expectType(value, path, Value::Type::Number);
    const double x = value.asNumber();
    if (x != std::floor(x)) fail(value, path, "Hier muss eine ganze Zahl stehen.");
    if (x < static_cast<double>(minimum) || x > static_cast<double>(maximum))
        fail(value, path,
             "Die Zahl muss zwischen " + std::to_string(minimum) + " und " + std::to_string(maximum) +
                 " liegen.");
    return static_cast<long long>(x);
}

void checkCount(const Value& list, const std::string& path, std::size_t minimum, std::size_t maximum,
                const char* what) {
    const std::size_t n = list.items().size();
    if (n < minimum)
        fail(list, path, "Die Liste braucht mindestens " + std::to_string(minimum) + " " + what + ".");
    if (n > maximum) fail(list, path, "Die Liste hat mehr als " + std::to_string(maximum) + " " + what + ".");
}

} // namespace wb::json::fields
