/*
 * Converts the shop's cash and owned-item digests to and from the bytes of the save file, keeping
 * whatever was read before a problem.
 */
#include "game/ShopSaveFile.h"

#include "engine/data/DigestList.h"

#include <algorithm>

namespace GeneralGame {

std::string ShopSaveFile::Encode(int32_t cash, const std::set<DataHash>& hashes) {
    Engine::BinaryWriter writer;
    writer.WriteUInt16(DATA_VERSION);
    writer.WriteInt32(cash);
    Engine::WriteDigestList(writer, hashes);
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
    // Cash is set only after a complete read, so a cut file leaves it absent instead of zero.
    if (reader.Ok()) read.cash = cash;
    Engine::ReadDigestList(reader, read.hashes);
    read.error = reader.Error();
    return read;
}

} // namespace GeneralGame
