/*
 * Guards a save file through its whole cycle: Read fetches the bytes, the caller decodes them and
 * passes any damage found to ReportDamage, and Write later replaces the file. The three share no
 * state except the caller's SaveGuard, so the same guard must be passed for the same file each
 * time. Once Read or ReportDamage blocks it, Write refuses and the file on disk stays untouched.
 */
#include "quenmar/utilities/SaveFiles.h"

#include "engine/core/Runtime.h"
#include "engine/data/File.h"
#include "quenmar/utilities/Logger.h"
#include "quenmar/utilities/Utils.h"

namespace Quenmar::SaveFiles {
namespace {

constexpr std::string_view EXCEPTION_TAG = "[Exception Catched]";

// With no runtime the notice is dropped; the callers also log, so the event still leaves a trace.
void TellPlayer(Engine::PlayerNotice notice) {
    if (Engine::Runtime* rt = Engine::Runtime::Current()) rt->GetNotices().Post(std::move(notice));
}

} // namespace

Engine::SaveFileRead Read(std::string_view fileName, const Engine::NoticeArgument& whatItHolds,
                          Engine::SaveGuard& guard) {
    std::filesystem::path path = Utils::PersistentPath(fileName);
    // Without a data folder there is nothing to read: the caller gets a default result and the
    // guard stays unblocked.
    if (path.empty()) return {};
    Engine::SaveFileRead read = Engine::ReadSaveFile(path);
    if (read.state == Engine::SaveFileState::UNREADABLE) {
        // This block is what keeps a later Write from replacing a file whose content was never
        // seen.
        guard.Block(read.error);
        Logger::Error(std::string(fileName) + " exists but cannot be read (" + read.error +
                          "); it is kept as it is and not written in this run",
                      EXCEPTION_TAG);
        TellPlayer(
            Engine::PlayerNotice::Make("NOTICE_FILE_UNREADABLE",
                                       "{0} could not be read ({1}). The file is kept as it is and nothing "
                                       "is saved over it; restart the game once it can be read.",
                                       {whatItHolds, Engine::NoticeArgument::Literal(read.error)}));
    }
    return read;
}

void ReportDamage(std::string_view fileName, const Engine::NoticeArgument& whatItHolds,
                  const std::string& bytes, const std::string& damage, Engine::SaveGuard& guard) {
    // Empty damage text means the bytes decoded without complaint, so no copy is made and nobody
    // is told.
    if (damage.empty()) return;
    Logger::Error(std::string(fileName) + ": " + damage, EXCEPTION_TAG);
    // The next save rewrites the file from what could be read; the original bytes stay beside it.
    Engine::Result<std::filesystem::path> copy =
        Engine::KeepDamagedCopy(Utils::PersistentPath(fileName), bytes);
    if (!copy) {
        // The file on disk is now the only copy of the damaged bytes, so saving over it has to
        // stop.
        guard.Block(copy.Error());
        Logger::Error(std::string(fileName) + " is damaged and no copy could be kept (" + copy.Error() +
                          "); it is not written in this run",
                      EXCEPTION_TAG);
        TellPlayer(Engine::PlayerNotice::Make(
            "NOTICE_FILE_DAMAGED_NOT_COPIED",
            "{0}: the file was damaged and could not be copied ({1}). Nothing is saved over it in this run.",
            {whatItHolds, Engine::NoticeArgument::Literal(copy.Error())}));
        return;
    }
    Logger::Error(std::string(fileName) + ": the damaged bytes are kept in " + copy.Value().string(),
                  EXCEPTION_TAG);
    // The guard is left as it was, so the next Write may replace the file. The player sees just
    // the copy's file name; the full path goes to the log.
    TellPlayer(Engine::PlayerNotice::Make(
        "NOTICE_FILE_DAMAGED",
        "{0}: the file was damaged. What could be read is kept, and the damaged file was copied to {1}.",
        {whatItHolds, Engine::NoticeArgument::Literal(copy.Value().filename().string())}));
}

bool Write(std::string_view fileName, const std::string& bytes, Engine::SaveGuard& guard) {
    std::filesystem::path path = Utils::PersistentPath(fileName);
    if (path.empty()) {
        Logger::Error("no persistent data folder for " + std::string(fileName), EXCEPTION_TAG);
        return false;
    }
    if (guard.IsBlocked()) {
        // Saves can be frequent, so the refusal is logged once; every refused call still returns
        // false.
        if (guard.FirstRefusal())
            Logger::Error(std::string(fileName) + " not saved: the file that is there could not be read (" +
                              guard.Reason() + ")",
                          EXCEPTION_TAG);
        return false;
    }
    // A failed write does not block the guard, so the next save tries again.
    if (Engine::Status written = Engine::WriteFileAtomic(path, bytes); !written) {
        Logger::Error(written.Error(), EXCEPTION_TAG);
        return false;
    }
    return true;
}

} // namespace Quenmar::SaveFiles
