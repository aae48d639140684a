/*
 * Turns text with inline tags into spans that each carry a colour, a size and boldness, or stand
 * for a sprite. Parse scans for '<', tries the tag on a copy of the current state, and on success
 * emits the waiting text under the old state before adopting the new one. Anything that is not a
 * valid tag stays in the text as written. Colours and sizes nest as stacks and bold as a counter,
 * so different kinds of tag may close in any order.
 */
#include "engine/text/RichText.h"

#include <cctype>
#include <charconv>
#include <optional>

namespace Engine::RichText {
namespace {

// Longest tag we look for; a '<' without a '>' close by is just a less-than sign.
constexpr size_t MAX_TAG_LENGTH = 64;
constexpr int32_t MAX_SPRITE = 65535;

bool EqualsIgnoreCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

// Removes one pair of matching quotes. A lone quote or a mismatched pair is left in place, so the
// value parser that follows sees it.
std::string_view Unquote(std::string_view value) {
    if (value.size() >= 2 && (value.front() == '"' || value.front() == '\'') && value.back() == value.front())
        return value.substr(1, value.size() - 2);
    return value;
}

// The whole text has to be a number in range: "12px", " 12" and "+12" all fail, as does a value
// too large for 32 bits.
std::optional<int32_t> ParseInt(std::string_view text, int32_t lowest, int32_t highest) {
    int32_t value = 0;
    auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value < lowest || value > highest)
        return std::nullopt;
    return value;
}

// An empty stack means that the default applies, so closing the outermost tag returns to the
// defaults.
struct State {
    std::vector<Color> colors;
    std::vector<int32_t> sizes;
    int32_t boldDepth = 0;
};

class Builder {
public:
    Builder(const RichDefaults& defaults) : defaults(defaults) {}

    void AddText(std::string_view text, const State& state) {
        if (text.empty()) return;
        RichSpan span = Attributes(state);
        if (!spans.empty()) {
            RichSpan& last = spans.back();
            // Neighbouring text with equal attributes is joined into one span, for example around
            // an empty "<b></b>". A sprite span is never extended with text.
            if (last.sprite < 0 && last.color == span.color && last.size == span.size &&
                last.bold == span.bold) {
                last.text.append(text);
                return;
            }
        }
        span.text = std::string(text);
        spans.push_back(std::move(span));
    }

    void AddSprite(int32_t index, const State& state) {
        RichSpan span = Attributes(state);
        span.sprite = index;
        spans.push_back(std::move(span));
    }

    std::vector<RichSpan> spans;

private:
    RichSpan Attributes(const State& state) const {
        RichSpan span;
        span.color = state.colors.empty() ? defaults.color : state.colors.back();
        span.size = state.sizes.empty() ? defaults.size : state.sizes.back();
        // Default bold cannot be switched off by a tag; "</b>" only undoes an earlier "<b>".
        span.bold = defaults.bold || state.boldDepth > 0;
        return span;
    }

    const RichDefaults& defaults;
};

// Applies one tag body (the text between '<' and '>') to the state, or reports the sprite it
// stands for; false when it is not a tag we know.
bool ApplyTag(std::string_view body, State& state, int32_t& sprite, const RichDefaults& defaults) {
    if (body.empty()) return false;
    if (body.front() == '/') {
        std::string_view name = body.substr(1);
        // A closing tag with nothing open falls through to false and is therefore shown as text.
        if (EqualsIgnoreCase(name, "color") && !state.colors.empty()) {
            state.colors.pop_back();
            return true;
        }
        if (EqualsIgnoreCase(name, "size") && !state.sizes.empty()) {
            state.sizes.pop_back();
            return true;
        }
        if (EqualsIgnoreCase(name, "b") && state.boldDepth > 0) {
            --state.boldDepth;
            return true;
        }
        return false;
    }
    if (EqualsIgnoreCase(body, "b")) {
        ++state.boldDepth;
        return true;
    }
    const size_t equals = body.find('=');
    if (equals == std::string_view::npos) return false;
    const std::string_view name = body.substr(0, equals);
    const std::string_view value = Unquote(body.substr(equals + 1));
    if (EqualsIgnoreCase(name, "color")) {
        Color color;
        if (!Color::ParseHex(std::string(value), color)) return false;
        state.colors.push_back(color);
        return true;
    }
    if (EqualsIgnoreCase(name, "size")) {
        const int32_t enclosing = state.sizes.empty() ? defaults.size : state.sizes.back();
        std::optional<int32_t> size;
        if (!value.empty() && value.back() == '%') {
            if (auto percent = ParseInt(value.substr(0, value.size() - 1), 1, 10000)) {
                // Percentages apply to the enclosing size, so they compound when nested. Adding 50
                // rounds to nearest: 150% of 15 is (2250 + 50) / 100 = 23. The product is 64-bit
                // because it can exceed 32 bits, and a result of 0, such as 1% of 10, is refused.
                const int64_t scaled = (int64_t(enclosing) * *percent + 50) / 100;
                if (scaled >= 1 && scaled <= MAX_SIZE) size = int32_t(scaled);
            }
        } else {
            size = ParseInt(value, 1, MAX_SIZE);
        }
        if (!size) return false;
        state.sizes.push_back(*size);
        return true;
    }
    if (EqualsIgnoreCase(name, "sprite")) {
        auto index = ParseInt(value, 0, MAX_SPRITE);
        if (!index) return false;
        sprite = *index;
        return true;
    }
    return false;
}

} // namespace

std::vector<RichSpan> Parse(std::string_view text, const RichDefaults& defaults) {
    Builder builder(defaults);
    State state;
    size_t textStart = 0;
    size_t i = 0;
    while (i < text.size()) {
        if (text[i] != '<') {
            ++i;
            continue;
        }
        const size_t close = text.find('>', i + 1);
        const size_t nextOpen = text.find('<', i + 1);
        // In "a < b <b>c" the first '<' meets another '<' before any '>', so it is plain text and
        // the scan goes on to the real tag. The length counts the '<', so a tag body can have at
        // most 63 bytes.
        if (close == std::string_view::npos || close - i > MAX_TAG_LENGTH || nextOpen < close) {
            ++i;
            continue;
        }
        // A tag changes the attributes from where it stands: the text before it keeps the old ones.
        State next = state;
        int32_t sprite = -1;
        if (ApplyTag(text.substr(i + 1, close - i - 1), next, sprite, defaults)) {
            // A sprite also takes the old state, which its tag leaves unchanged.
            builder.AddText(text.substr(textStart, i - textStart), state);
            if (sprite >= 0) builder.AddSprite(sprite, state);
            state = std::move(next);
            textStart = close + 1;
            i = close + 1;
        } else {
            // `textStart` stays put, so the '<' remains part of the waiting text.
            ++i;
        }
    }
    // Emits what follows the last tag; AddText ignores it when empty. Tags still open here simply
    // end with the text.
    builder.AddText(text.substr(textStart), state);
    return std::move(builder.spans);
}

// Skips tag handling, so "<b>" is shown literally. Empty text gives no spans, the same as in
// Parse.
std::vector<RichSpan> Plain(std::string_view text, const RichDefaults& defaults) {
    std::vector<RichSpan> spans;
    if (text.empty()) return spans;
    RichSpan span;
    span.text = std::string(text);
    span.color = defaults.color;
    span.size = defaults.size;
    span.bold = defaults.bold;
    spans.push_back(std::move(span));
    return spans;
}

} // namespace Engine::RichText
