// The framework's and the game's binary save files ("game.bin", "shop.bin") read and written so that a
// player's data is never lost without a word: an unreadable file is never written over, damaged bytes are
// kept beside the file before it is, and the player is told on screen as well as in the log.
#pragma once

#include "engine/core/PlayerNotices.h"
#include "engine/data/SaveFile.h"

#include <string>
#include <string_view>

namespace Quenmar::SaveFiles {

// Reads `fileName` of the persistent data folder. An UNREADABLE file blocks `guard`, is logged with
// "[Exception Catched]" and told to the player as "<whatItHolds> could not be read ..." (whatItHolds names
// the player's data by text id, with its English words).
Engine::SaveFileRead Read(std::string_view fileName, const Engine::NoticeArgument& whatItHolds,
                          Engine::SaveGuard& guard);

// After decoding READ bytes: when `damage` says what is wrong, keeps the bytes as a damaged copy (blocking
// `guard` when even that fails), logs it and tells the player.
void ReportDamage(std::string_view fileName, const Engine::NoticeArgument& whatItHolds,
                  const std::string& bytes, const std::string& damage, Engine::SaveGuard& guard);

// Writes `bytes` crash-safely unless `guard` blocks it (the first refusal is logged); failures are logged
// with "[Exception Catched]".
bool Write(std::string_view fileName, const std::string& bytes, Engine::SaveGuard& guard);

} // namespace Quenmar::SaveFiles
