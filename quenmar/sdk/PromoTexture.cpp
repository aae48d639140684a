/*
 * Turns a campaign image file into a texture and works out how its sheet divides into cells.
 * LoadPromoTexture checks the header before the full decode; UpdateCrossPromoImageInfo combines a
 * loaded texture's size with the campaign's resolution into the grid that CrossPromoButton
 * animates.
 */
#include "quenmar/sdk/PromoTexture.h"

#include "engine/render/Texture.h"
#include "quenmar/sdk/CrossPromo.h"
#include "quenmar/sdk/ImageCheck.h"

#include <charconv>
#include <cmath>

#include <fstream>
#include <iterator>

namespace Quenmar {

std::shared_ptr<Engine::Texture> LoadPromoTexture(const std::filesystem::path& path, int32_t maxSide,
                                                  std::string& why) {
    std::ifstream in(path, std::ios::binary);
    if (!in) {
        why = "no file " + path.filename().string();
        return nullptr;
    }
    // The header is enough to refuse a hostile file before the decoder sizes its pixels.
    std::string head(64 * 1024, '\0');
    in.read(head.data(), std::streamsize(head.size()));
    // A shorter file fills only part of the buffer; cutting it to the bytes read keeps the zero
    // padding out of the check.
    head.resize(size_t(in.gcount()));
    ImageHeader header;
    if (!CheckImageHeader(head, maxSide, header, why)) return nullptr;
    Engine::Image image;
    if (!Engine::Image::Load(path.string(), image, &why)) return nullptr;
    if (image.width != header.width || image.height != header.height) {
        why = "the decoded size differs from the header's";
        return nullptr;
    }
    auto texture = std::make_shared<Engine::Texture>(std::move(image), path.filename().string());
    texture->mipmaps = false;
    texture->wrap = Engine::TextureWrap::CLAMP;
    return texture;
}

int CrossPromo::CellSizeOf(const std::string& resolution) {
    std::string_view text(resolution);
    // "256x128" gives 256. Without an "x" find returns npos and the whole text is taken, so "128"
    // works too.
    text = text.substr(0, text.find('x'));
    int value = 0;
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (text.empty() || ec != std::errc() || end != text.data() + text.size() || value <= 0)
        return CrossPromoData::DEFAULT_CELL_SIZE;
    return value;
}

void CrossPromo::UpdateCrossPromoImageInfo(CrossPromoData& data) {
    if (!data.texture) return;
    data.textureSize = {float(data.texture->Width()), float(data.texture->Height())};
    // An empty resolution leaves the cell size as it was; CellSizeOf itself returns no value below
    // 1.
    if (!data.response.resolution.empty()) data.cellSize = CellSizeOf(data.response.resolution);
    // Partial cells are dropped: 1100x512 at 256 gives 4 columns and 2 rows, and a side shorter
    // than one cell gives 0.
    data.gridSize = {std::floor(data.textureSize.x / float(data.cellSize)),
                     std::floor(data.textureSize.y / float(data.cellSize))};
}

} // namespace Quenmar
