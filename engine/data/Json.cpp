#include "engine/data/Json.h"

namespace Engine {
namespace {

// Deepest nesting of arrays and objects, counted outside strings. Text that is not JSON gives some
// number; the parser rejects it afterwards anyway.
Result<int32_t> CheckDepth(std::string_view text) {
    int32_t depth = 0;
    bool inString = false;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (inString) {
            if (c == '\\')
                ++i;
            else if (c == '"')
                inString = false;
            continue;
        }
        if (c == '"') {
            inString = true;
        } else if (c == '[' || c == '{') {
            if (++depth > JSON_MAX_DEPTH)
                return Failure{"JSON nests deeper than " + std::to_string(JSON_MAX_DEPTH) +
                               " levels at byte " + std::to_string(i)};
        } else if (c == ']' || c == '}') {
            --depth;
        }
    }
    return depth;
}

} // namespace

Result<Json> ParseJson(std::string_view text) {
    if (Result<int32_t> depth = CheckDepth(text); !depth) return Failure{depth.Error()};
    try {
        return Json::parse(text.begin(), text.end());
    } catch (const nlohmann::json::exception& e) {
        return Failure{e.what()};
    }
}

std::string DumpJson(const Json& value) {
    return value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

} // namespace Engine
