// Remembers rendered labels by (text, style, box) so a label that did not change costs a lookup.
// Bounded by bytes and by entries, least recently used first out. Main thread only.
#pragma once

#include "engine/text/TextBitmap.h"
#include "engine/text/TextLayout.h"

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

namespace Engine {

class TextLayouter;
class TextRasterizer;

// A label as laid out and painted; the layout tells the UI where the sprites go.
struct RenderedText {
    TextLayout layout;
    TextBitmap bitmap;
};

class TextCache {
public:
    static constexpr size_t DEFAULT_MAX_BYTES = size_t(32) << 20;
    static constexpr size_t DEFAULT_MAX_ENTRIES = 1024;

    TextCache(const TextLayouter& layouter, const TextRasterizer& rasterizer,
              size_t maxBytes = DEFAULT_MAX_BYTES, size_t maxEntries = DEFAULT_MAX_ENTRIES);

    // The rendered label, from the cache or made now. Holders keep it alive after eviction.
    std::shared_ptr<const RenderedText> Get(std::string_view text, const TextStyle& style, TextBox box = {});
    // Drops everything, for example after the fonts changed with the language.
    void Clear();

    size_t Bytes() const { return bytes; }
    size_t Count() const { return entries.size(); }
    size_t Hits() const { return hits; }
    size_t Misses() const { return misses; }

private:
    struct Entry {
        std::string key;
        std::shared_ptr<const RenderedText> value;
        size_t bytes = 0;
    };

    void EvictToFit();

    const TextLayouter& layouter;
    const TextRasterizer& rasterizer;
    size_t maxBytes;
    size_t maxEntries;
    std::list<Entry> entries; // most recently used first
    std::unordered_map<std::string, std::list<Entry>::iterator> index;
    size_t bytes = 0;
    size_t hits = 0;
    size_t misses = 0;
};

} // namespace Engine
