#include "engine/data/Json.h"

#include <cmath>
#include <cstdlib>
#include <cstring>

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

// Recursive descent over the common subset of JSON; gives up (returns false) at the first thing outside
// it, so that it never has to agree with the general parser on anything but plain input.
class PlainParser {
public:
    explicit PlainParser(std::string_view text) : p(text.data()), end(text.data() + text.size()) {}

    bool Document(Json& out) {
        SkipSpace();
        if (!Value(out, 0)) return false;
        SkipSpace();
        return p == end;
    }

private:
    void SkipSpace() {
        while (p != end && (*p == ' ' || *p == '\n' || *p == '\r' || *p == '\t'))
            ++p;
    }

    bool Value(Json& out, int32_t depth) {
        if (p == end) return false;
        switch (*p) {
        case '{':
            return Object(out, depth + 1);
        case '[':
            return Array(out, depth + 1);
        case '"': {
            std::string_view s;
            if (!String(s)) return false;
            out = std::string(s);
            return true;
        }
        case 't':
            return Literal("true", out, true);
        case 'f':
            return Literal("false", out, false);
        case 'n':
            return Literal("null", out, nullptr);
        default:
            return Number(out);
        }
    }

    template <class T> bool Literal(std::string_view word, Json& out, T value) {
        if (size_t(end - p) < word.size() || std::string_view(p, word.size()) != word) return false;
        p += word.size();
        out = value;
        return true;
    }

    // Printable ASCII without escapes; anything else is left to the general parser.
    bool String(std::string_view& s) {
        const char* start = ++p;
        while (p != end && *p != '"') {
            auto c = static_cast<unsigned char>(*p);
            if (c < 0x20 || c >= 0x80 || c == '\\') return false;
            ++p;
        }
        if (p == end) return false;
        s = std::string_view(start, size_t(p - start));
        ++p;
        return true;
    }

    static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

    // The grammar of JSON numbers. Integers of up to 18 digits cannot overflow and are summed here
    // (unsigned unless negative, as the general parser keeps them); the rest is converted by strtod on
    // the same token, as the general parser does.
    bool Number(Json& out) {
        const char* start = p;
        bool negative = p != end && *p == '-';
        if (negative) ++p;
        if (p == end || !IsDigit(*p)) return false;
        if (*p == '0') {
            ++p;
        } else {
            while (p != end && IsDigit(*p))
                ++p;
        }
        bool integer = true;
        if (p != end && *p == '.') {
            integer = false;
            ++p;
            if (p == end || !IsDigit(*p)) return false;
            while (p != end && IsDigit(*p))
                ++p;
        }
        if (p != end && (*p == 'e' || *p == 'E')) {
            integer = false;
            ++p;
            if (p != end && (*p == '+' || *p == '-')) ++p;
            if (p == end || !IsDigit(*p)) return false;
            while (p != end && IsDigit(*p))
                ++p;
        }
        size_t length = size_t(p - start);
        if (integer) {
            size_t digits = length - (negative ? 1 : 0);
            if (digits > 18) return false;
            uint64_t v = 0;
            for (const char* d = start + (negative ? 1 : 0); d != p; ++d)
                v = v * 10 + uint64_t(*d - '0');
            if (negative)
                out = -int64_t(v);
            else
                out = v;
            return true;
        }
        char buffer[64];
        if (length >= sizeof(buffer)) return false;
        std::memcpy(buffer, start, length);
        buffer[length] = '\0';
        char* stop = nullptr;
        double v = std::strtod(buffer, &stop);
        if (stop != buffer + length || !std::isfinite(v)) return false;
        out = v;
        return true;
    }

    bool Array(Json& out, int32_t depth) {
        if (depth > JSON_MAX_DEPTH) return false;
        ++p;
        out = Json::array();
        SkipSpace();
        if (p != end && *p == ']') {
            ++p;
            return true;
        }
        Json::array_t& items = out.get_ref<Json::array_t&>();
        for (;;) {
            SkipSpace();
            if (!Value(items.emplace_back(), depth)) return false;
            SkipSpace();
            if (p == end) return false;
            if (*p == ']') {
                ++p;
                return true;
            }
            if (*p != ',') return false;
            ++p;
        }
    }

    bool Object(Json& out, int32_t depth) {
        if (depth > JSON_MAX_DEPTH) return false;
        ++p;
        out = Json::object();
        SkipSpace();
        if (p != end && *p == '}') {
            ++p;
            return true;
        }
        for (;;) {
            SkipSpace();
            std::string_view key;
            if (p == end || *p != '"' || !String(key)) return false;
            SkipSpace();
            if (p == end || *p != ':') return false;
            ++p;
            SkipSpace();
            // As the general parser: a repeated key keeps its first place and takes the later value.
            if (!Value(out[std::string(key)], depth)) return false;
            SkipSpace();
            if (p == end) return false;
            if (*p == '}') {
                ++p;
                return true;
            }
            if (*p != ',') return false;
            ++p;
        }
    }

    const char* p;
    const char* end;
};

} // namespace

bool ParsePlainJson(std::string_view text, Json& out) {
    return PlainParser(text).Document(out);
}

Result<Json> ParseJson(std::string_view text) {
    if (Result<int32_t> depth = CheckDepth(text); !depth) return Failure{depth.Error()};
    if (Json quick; ParsePlainJson(text, quick)) return quick;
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
