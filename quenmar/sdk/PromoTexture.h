// Campaign sheets from files into textures, checked first (kept apart from the web layer, whose headers
// must not meet the renderer's).
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>

namespace Engine {
class Texture;
}

namespace Quenmar {

// The PNG or JPEG at path as a texture; null with the reason when it is missing, not an image, larger
// than maxSide pixels a side, or does not decode.
std::shared_ptr<Engine::Texture> LoadPromoTexture(const std::filesystem::path& path, int32_t maxSide,
                                                  std::string& why);

} // namespace Quenmar
