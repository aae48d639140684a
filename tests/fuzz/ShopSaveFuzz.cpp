// Feeds arbitrary bytes to the "shop.bin" reader: it must never crash, and what it read must be written
// back as a file that reads the same.
#include "game/ShopSaveFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using GeneralGame::ShopSaveFile;
    ShopSaveFile::Read read =
        ShopSaveFile::Decode(std::string_view(reinterpret_cast<const char*>(data), size));
    if (read.version == 0) return 0;
    ShopSaveFile::Read again = ShopSaveFile::Decode(ShopSaveFile::Encode(read.cash.value_or(0), read.hashes));
    if (!again.error.empty() || again.hashes != read.hashes || again.cash != read.cash.value_or(0))
        std::abort();
    return 0;
}
