// Shared setup for the text engine tests: the project's font configuration and small readers of layouts.
#pragma once

#include "engine/core/Log.h"
#include "engine/text/FontLibrary.h"
#include "engine/text/TextLayouter.h"
#include "engine/text/Utf8.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

namespace TextTest {

inline std::string ContentDir() {
    const char* dir = std::getenv("TALL_CONTENT_DIR");
    return dir ? dir : "content";
}

// Collects log lines of a level and above while it lives.
class LogCapture {
public:
    explicit LogCapture(Engine::LogLevel level = Engine::LogLevel::WARNING) {
        id = Engine::Log::AddSink([this, level](Engine::LogLevel lineLevel, std::string_view text) {
            if (lineLevel >= level) lines.emplace_back(text);
        });
    }
    ~LogCapture() { Engine::Log::RemoveSink(id); }
    size_t CountContaining(const std::string& part) const {
        size_t count = 0;
        for (const std::string& line : lines)
            if (line.find(part) != std::string::npos) ++count;
        return count;
    }
    std::vector<std::string> lines;

private:
    int id = 0;
};

// A font library with the project's fonts.json and a layouter on it.
class FontsFixture : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(fonts.IsReady());
        ASSERT_TRUE(fonts.LoadConfig(ContentDir() + "/Fonts/fonts.json"));
    }

    Engine::TextStyle Style(int32_t size = 32) const {
        Engine::TextStyle style;
        style.size = size;
        return style;
    }
    float Width(const std::string& text, const Engine::TextStyle& style) const {
        return layouter.Measure(text, style).width;
    }
    float Width(const std::string& text) const { return Width(text, Style()); }

    // Each line's text, runs joined left to right.
    static std::vector<std::string> LineTexts(const Engine::TextLayout& layout) {
        std::vector<std::string> lines;
        for (const Engine::TextLine& line : layout.lines) {
            std::string text;
            for (int32_t r = line.firstRun; r < line.firstRun + line.runCount; ++r)
                text += layout.runs[size_t(r)].text;
            lines.push_back(text);
        }
        return lines;
    }

    // Characters in runs whose font has no glyph for them, counted independently of the layouter.
    int32_t UnprovidedGlyphs(const Engine::TextLayout& layout) const {
        int32_t missing = 0;
        for (const Engine::GlyphRun& run : layout.runs)
            for (char32_t cp : Engine::Utf8::Decode(run.text))
                if (cp != 0x200C && cp != 0x200D && !fonts.Provides(run.font, cp)) ++missing;
        return missing;
    }

    // The run holding `part`, or nullptr.
    static const Engine::GlyphRun* RunWith(const Engine::TextLayout& layout, const std::string& part) {
        for (const Engine::GlyphRun& run : layout.runs)
            if (run.text.find(part) != std::string::npos) return &run;
        return nullptr;
    }

    Engine::FontLibrary fonts;
    Engine::TextLayouter layouter{fonts};
};

} // namespace TextTest
