// JSON arrays of records: read through a one-field wrapper object, written as a compact array.
#pragma once

#include "engine/data/Json.h"

#include <string>
#include <string_view>
#include <vector>

namespace Quenmar {

class JsonHelper {
public:
    // A wrapper whose only field holds the array, so an object reader can take a bare JSON array.
    template <class T> struct Wrapper { std::vector<T> array; };

    // Reads "[...]" as an array of T by wrapping it as { "array": ...}.
    template <class T> static Engine::Result<std::vector<T>> getJsonArray(std::string_view json) {
        std::string wrapped = "{ \"array\": " + std::string(json) + "}";
        Engine::Result<Engine::Json> parsed = Engine::ParseJson(wrapped);
        if (!parsed) return Engine::Failure{parsed.Error()};
        try {
            return parsed.Value().at("array").template get<std::vector<T>>();
        } catch (const nlohmann::json::exception& e) {
            return Engine::Failure{e.what()};
        }
    }

    // "[" + the compact JSON of each element, separated by "," + "]".
    template <class T> static std::string getString(const std::vector<T>& array) {
        std::string out = "[";
        for (size_t i = 0; i < array.size(); ++i) {
            if (i) out += ",";
            out += Engine::DumpRecord(array[i]);
        }
        return out + "]";
    }
};

} // namespace Quenmar
