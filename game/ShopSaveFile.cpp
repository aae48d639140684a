#include "game/ShopSaveFile.h"

#include "engine/data/Binary.h"

#include <algorithm>

namespace GeneralGame {

std::string ShopSaveFile::Encode(int32_t cash, const std::set<DataHash>& hashes) {
    Engine::BinaryWriter writer;
    size_t count = std::min(hashes.size(), MAX_RECORDS);
    writer.WriteUInt16(DATA_VERSION);
    writer.WriteInt32(cash);
    writer.WriteUInt16(uint16_t(count));
    size_t written = 0;
    for (const DataHash& hash : hashes) {
        if (written++ == count) break;
        writer.WriteUInt64(hash.low);
        writer.WriteUInt64(hash.high);
    }
    return writer.TakeBytes();
}

ShopSaveFile::Read ShopSaveFile::Decode(std::string_view bytes) {
    Read read;
    Engine::BinaryReader reader(bytes);
    read.version = reader.ReadUInt16();
    if (!reader.Ok() || read.version == 0) {
        read.error = reader.Error();
        return read;
    }
    int32_t cash = reader.ReadInt32();
    if (reader.Ok()) read.cash = cash;
    uint16_t count = reader.ReadUInt16();
    for (uint16_t i = 0; reader.Ok() && i < count; ++i) {
        DataHash hash;
        hash.low = reader.ReadUInt64();
        hash.high = reader.ReadUInt64();
        if (reader.Ok()) read.hashes.insert(hash);
    }
    read.error = reader.Error();
    return read;
}

} // namespace GeneralGame
