/*
 * Paints a grid of flat-coloured cells, then gets its PNG bytes by saving to a temporary file and
 * reading that back.
 */
#include "support/quenmar/SheetPng.h"

#include "engine/render/Image.h"

#include <filesystem>
#include <fstream>
#include <iterator>
#include <unistd.h>

namespace TestSupport {

std::string SheetPng(int width, int height, int cell) {
    Engine::Image image(width, height, 0, 0, 0, 255);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // The extra column in the stride gives a partial cell at the right edge its own index:
            // width 70, cell 32 makes row two start at 3. A cell of 0 or less paints one colour.
            int index = cell > 0 ? (y / cell) * (width / cell + 1) + x / cell : 0;
            uint8_t* p = image.At(x, y);
            // Channels wrap modulo 256; the three together repeat only after 128 indices.
            p[0] = uint8_t(40 * index);
            p[1] = uint8_t(255 - 30 * index);
            p[2] = uint8_t(90 + 20 * index);
        }
    // The process id keeps test processes running in parallel off each other's file.
    std::filesystem::path file =
        std::filesystem::temp_directory_path() / ("tall-sheet-" + std::to_string(::getpid()) + ".png");
    image.SavePng(file.string());
    std::ifstream in(file, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), {});
    std::filesystem::remove(file);
    return bytes;
}

} // namespace TestSupport
