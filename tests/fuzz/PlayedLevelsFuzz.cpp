// Feeds arbitrary bytes to the "game.bin" reader: it must never crash, and what it read must survive being
// written and read again.
#include "quenmar/PlayedLevelsFile.h"

#include <cstdint>
#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using Quenmar::PlayedLevelsFile;
    PlayedLevelsFile::Read read =
        PlayedLevelsFile::Decode(std::string_view(reinterpret_cast<const char*>(data), size));
    PlayedLevelsFile::Read again = PlayedLevelsFile::Decode(PlayedLevelsFile::Encode(read.hashes));
    if (!again.error.empty() || again.hashes != read.hashes) std::abort();
    return 0;
}
