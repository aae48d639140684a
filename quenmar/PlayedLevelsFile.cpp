#include "quenmar/PlayedLevelsFile.h"

#include "engine/data/Binary.h"

#include <algorithm>

namespace Quenmar {

std::string PlayedLevelsFile::Encode(const std::set<LevelHash>& hashes) {
    Engine::BinaryWriter writer;
    size_t count = std::min(hashes.size(), MAX_RECORDS);
    writer.WriteUInt16(DATA_VERSION);
    writer.WriteUInt16(uint16_t(count));
    size_t written = 0;
    for (const LevelHash& hash : hashes) {
        if (written++ == count) break;
        writer.WriteUInt64(hash.low);
        writer.WriteUInt64(hash.high);
    }
    return writer.TakeBytes();
}

PlayedLevelsFile::Read PlayedLevelsFile::Decode(std::string_view bytes) {
    Read read;
    Engine::BinaryReader reader(bytes);
    read.version = reader.ReadUInt16();
    if (!reader.Ok() || read.version == 0) {
        read.error = reader.Error();
        return read;
    }
    uint16_t count = reader.ReadUInt16();
    for (uint16_t i = 0; reader.Ok() && i < count; ++i) {
        LevelHash hash;
        hash.low = reader.ReadUInt64();
        hash.high = reader.ReadUInt64();
        if (reader.Ok()) read.hashes.insert(hash);
    }
    read.error = reader.Error();
    return read;
}

} // namespace Quenmar
