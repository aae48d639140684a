/*
 * Converts the played set to the bytes of "game.bin" and back; Decode reads every non-zero version
 * with the same layout and hands the number back to the caller.
 */
#include "quenmar/PlayedLevelsFile.h"

#include "engine/data/DigestList.h"

#include <algorithm>

namespace Quenmar {

std::string PlayedLevelsFile::Encode(const std::set<LevelHash>& hashes) {
    Engine::BinaryWriter writer;
    writer.WriteUInt16(DATA_VERSION);
    Engine::WriteDigestList(writer, hashes);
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
    Engine::ReadDigestList(reader, read.hashes);
    // Taken after the records, so a cut among them is reported alongside the hashes already read.
    read.error = reader.Error();
    return read;
}

} // namespace Quenmar
