/*
 * Keeps finished labels in a recency list, with a hash index from a key string to positions in
 * that list. A hit moves its entry to the front; a miss lays out and paints the label, charges its
 * estimated size and evicts from the back until both limits hold. List and index must change
 * together, because the index stores iterators into the list.
 */
#include "engine/text/TextCache.h"

#include "engine/text/TextLayouter.h"
#include "engine/text/TextRasterizer.h"

#include <sstream>

namespace Engine {
namespace {

std::string MakeKey(std::string_view text, const TextStyle& style, TextBox box) {
    std::ostringstream out;
    // The length prefix marks where the label ends, so a '|' or ',' inside the text cannot pass
    // for a separator. hexfloat writes the box sides exactly, so two nearly equal widths get
    // different keys.
    out << std::hexfloat << text.size() << ':' << text << '|' << box.width << ',' << box.height << '|'
        << style.Key();
    return out.str();
}

size_t CostOf(const RenderedText& rendered) {
    const TextLayout& layout = rendered.layout;
    size_t cost = sizeof(RenderedText) + rendered.bitmap.pixels.size();
    cost += layout.lines.size() * sizeof(TextLine) + layout.sprites.size() * sizeof(SpritePlaceholder);
    for (const GlyphRun& run : layout.runs)
        cost += sizeof(GlyphRun) + run.text.size();
    return cost;
}

} // namespace

TextCache::TextCache(const TextLayouter& layouter, const TextRasterizer& rasterizer, size_t maxBytes,
                     size_t maxEntries)
    : layouter(layouter), rasterizer(rasterizer), maxBytes(maxBytes), maxEntries(maxEntries) {}

std::shared_ptr<const RenderedText> TextCache::Get(std::string_view text, const TextStyle& style,
                                                   TextBox box) {
    std::string key = MakeKey(text, style, box);
    if (auto found = index.find(key); found != index.end()) {
        ++hits;
        // splice relinks the node without moving it, so the iterator held by the index stays
        // valid.
        entries.splice(entries.begin(), entries, found->second);
        return found->second->value;
    }
    ++misses;
    auto rendered = std::make_shared<RenderedText>();
    rendered->layout = layouter.Layout(text, style, box);
    rendered->bitmap = rasterizer.Render(rendered->layout);
    const size_t cost = CostOf(*rendered);
    std::shared_ptr<const RenderedText> value = std::move(rendered);
    // A label bigger than the whole budget is handed out but not kept.
    if (cost > maxBytes || maxEntries == 0) return value;
    entries.push_front({key, value, cost});
    index.emplace(std::move(key), entries.begin());
    bytes += cost;
    EvictToFit();
    return value;
}

void TextCache::Clear() {
    entries.clear();
    index.clear();
    bytes = 0;
}

void TextCache::EvictToFit() {
    while (!entries.empty() && (bytes > maxBytes || entries.size() > maxEntries)) {
        const Entry& last = entries.back();
        bytes -= last.bytes;
        // The key is read from the list node, so the index entry has to go before the node does.
        index.erase(last.key);
        entries.pop_back();
    }
}

} // namespace Engine
