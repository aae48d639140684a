// Asks the backend ("rc/build") which build of this app is current in the store, and remembers whether it
// is newer than the running one. A check that got a usable answer is not repeated in the same run; the
// Update screen (UpdateView) is offered when a newer build exists.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "engine/core/Registry.h"
#include "engine/data/Json.h"
#include "quenmar/utilities/Singleton.h"

#include <string>

namespace Quenmar {

class GameInfo;

// Body of the "rc/build" request.
struct VersionData {
    std::string bundleId;
    std::string platform; // "android" on Android, "ios" elsewhere
};
ENGINE_JSON_RECORD(VersionData, bundleId, platform)

class NewVersionChecker : public Utilities::SingletonComponent<NewVersionChecker> {
public:
    static constexpr const char* UPDATER_API = "rc/build";
    static constexpr std::string_view TAG = "[NewVersionChecker]";

    // Starts a check unless one runs or one already succeeded in this run.
    void StartCheckingNewVersion(const GameInfo* gameInfo);
    bool IsChecking() const { return checkingRoutine.IsRunning(); }
    bool IsNewVersionChecked() const { return isNewVersionChecked; }
    bool HasNewVersionOnStore() const { return hasNewBuildVersion; }
    void ResetChecker() { hasNewBuildVersion = false; }
    // Fired when a check finds a newer build in the store (the game opens its Update screen).
    Engine::Event<> OnNewVersionFound;

    static void Bind(Engine::ClassBuilder<NewVersionChecker>&) {}

private:
    Engine::Routine Check(const GameInfo* gameInfo);

    bool isNewVersionChecked = false;
    bool hasNewBuildVersion = false;
    Engine::RoutineHandle checkingRoutine;
};

} // namespace Quenmar
