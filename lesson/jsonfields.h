// SPDX-License-Identifier: GPL-2.0-or-later
#pragma once

#include "lesson/json.h"

#include <cstddef>
#include <initializer_list>
#include <string>

// Reading the fields of a parsed JSON document, each complaint naming the
// field's path (tasks[2].title) and its place in the text. The readers throw
// FieldError, which the reading function of a format catches at its top.
namespace wb::json::fields {

struct FieldError {
    Position at;
    std::string field;
    std::string message; // German
};

[[noreturn]] void fail(const Value& at, const std::string& field, std::string message);

std::string join(const std::string& path, const std::string& key);
std::string indexed(const std::string& path, std::size_t index);
std::size_t characterCount(const std::string& text);

// Only these keys may appear in the object; a misspelt one is refused with
// the nearest allowed ones. With `comments`, keys beginning with "_" are
// notes for the reader of the file and are passed over.
void allowOnly(const Value& object, const std::string& path, std::initializer_list<const char*> keys,
               bool comments = false);
// A value of another type is refused with what was expected and, where the
// value is written in the wrong way (a number in quotes), how to write it.
const Value& expectType(const Value& value, const std::string& path, Value::Type type);
const Value& required(const Value& object, const std::string& path, const char* key, Value::Type type);
// None where the key is missing; of the right type where present.
const Value* optional(const Value& object, const std::string& path, const char* key, Value::Type type);

std::string text(const Value& value, const std::string& path, std::size_t maxLength, bool mayBeEmpty);
std::string requiredText(const Value& object, const std::string& path, const char* key,
                         std::size_t maxLength);
std::string optionalText(const Value& object, const std::string& path, const char* key,
                         std::size_t maxLength);
// A whole number within [minimum, maximum].
long long integer(const Value& value, const std::string& path, long long minimum, long long maximum);
void checkCount(const Value& list, const std::string& path, std::size_t minimum, std::size_t maximum,
                const char* what);

} // namespace wb::json::fields
