// JSON documents for records and dictionaries, on nlohmann::ordered_json so that objects keep their keys
// in the order they were written (record fields in declaration order), with parsing that reports
// errors as messages instead of exceptions.
#pragma once

#include "engine/data/Result.h"

#include <cstdint>
#include <nlohmann/json.hpp>
#include <string>
#include <string_view>

namespace Engine {

using Json = nlohmann::ordered_json;

// Declares to_json/from_json of a plain struct for Json, fields in the order given (which should be the
// declaration order): ENGINE_JSON_RECORD(Campaign, name, cellSize). Reading requires every field.
#define ENGINE_JSON_RECORD(Type, ...)                                                                        \
    [[maybe_unused]] inline void to_json(::Engine::Json& nlohmann_json_j, const Type& nlohmann_json_t) {     \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))                             \
    }                                                                                                        \
    [[maybe_unused]] inline void from_json(const ::Engine::Json& nlohmann_json_j, Type& nlohmann_json_t) {   \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_FROM, __VA_ARGS__))                           \
    }

// As ENGINE_JSON_RECORD, but a missing field keeps the value of a default-constructed Type.
#define ENGINE_JSON_RECORD_WITH_DEFAULT(Type, ...)                                                           \
    [[maybe_unused]] inline void to_json(::Engine::Json& nlohmann_json_j, const Type& nlohmann_json_t) {     \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_TO, __VA_ARGS__))                             \
    }                                                                                                        \
    [[maybe_unused]] inline void from_json(const ::Engine::Json& nlohmann_json_j, Type& nlohmann_json_t) {   \
        const Type nlohmann_json_default_obj{};                                                              \
        NLOHMANN_JSON_EXPAND(NLOHMANN_JSON_PASTE(NLOHMANN_JSON_FROM_WITH_DEFAULT, __VA_ARGS__))              \
    }

// Documents nested deeper than this are refused: they are not data we write, and walking them
// recursively (dumping, converting) could exhaust the stack.
constexpr int32_t JSON_MAX_DEPTH = 256;

// Parses a complete JSON text (trailing garbage is an error). The message names the byte position.
Result<Json> ParseJson(std::string_view text);

// Reads the plain JSON that content files are (ASCII strings without escapes, numbers that need no
// range checks, nesting within JSON_MAX_DEPTH) several times faster than the general parser, giving
// the very same document. False for anything else, including every error, leaving `out` unspecified:
// the caller then hands the text to the general parser, which reads it or says what is wrong.
bool ParsePlainJson(std::string_view text, Json& out);

// Parses text and converts it to T with T's from_json (for example one declared with
// ENGINE_JSON_RECORD); a missing field or a wrong type is an error, not an exception.
template <class T> Result<T> ParseRecord(std::string_view text) {
    Result<Json> parsed = ParseJson(text);
    if (!parsed) return Failure{parsed.Error()};
    try {
        return parsed.Value().template get<T>();
    } catch (const nlohmann::json::exception& e) {
        return Failure{e.what()};
    }
}

// Compact text ("{"a":1}"). Invalid UTF-8 in strings is replaced by U+FFFD rather than throwing.
std::string DumpJson(const Json& value);

// Compact JSON of a record through its to_json, fields in declaration order.
template <class T> std::string DumpRecord(const T& record) {
    return DumpJson(Json(record));
}

// Typed field of an object: the fallback when value is not an object, the key is missing, or the
// field has another type (numbers convert between integer and floating point).
template <class T> T JsonValueOr(const Json& value, std::string_view key, T fallback) {
    if (!value.is_object()) return fallback;
    auto field = value.find(std::string(key));
    if (field == value.end()) return fallback;
    try {
        return field->template get<T>();
    } catch (const nlohmann::json::exception&) {
        return fallback;
    }
}

} // namespace Engine
