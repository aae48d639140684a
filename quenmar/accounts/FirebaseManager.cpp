/*
 * Runs the dependency check as one step of the loading sequence and publishes the outcome. The
 * check's result is taken first, held for a frame, then logged and copied to the application core.
 * Other services read the flag there, so they should start after this step.
 */
#include "quenmar/accounts/FirebaseManager.h"

#include "quenmar/GameApplication.h"
#include "quenmar/utilities/Logger.h"

namespace Quenmar {

namespace {
const char* StatusName(DependencyStatus s) {
    switch (s) {
    case DependencyStatus::AVAILABLE:
        return "Available";
    case DependencyStatus::UNAVAILABLE_MISSING:
        return "UnavailableMissing";
    default:
        return "UnavailableOther";
    }
}
} // namespace

void FirebaseManager::OnCreate() {
    RegisterOrDestroy(true);
    if (IsDuplicate()) return;
    if (GameApplication* app = GameApplication::Instance())
        app->AddStartLoadFunction([this] { return StartFirebase(); });
}

Engine::Routine FirebaseManager::StartFirebase() {
    answered = false;
    // With no check installed, the services count as unavailable.
    DependencyStatus status = checkDependencies ? checkDependencies() : DependencyStatus::UNAVAILABLE_OTHER;
    // The answer is delivered on the main thread, a frame later, as the service does.
    co_await Engine::NextFrame{};
    if (status != DependencyStatus::AVAILABLE) {
        Logger::Error(std::string("Could not resolve all Firebase dependencies: ") + StatusName(status));
        ready = false;
    } else {
        Logger::Info("Firebase is ready to use by your app");
        ready = true;
    }
    answered = true;
    // The flag is set on failure too, so a repeated check can switch it back to false.
    if (GameApplication* app = GameApplication::Instance()) app->SetFirebaseEnabled(ready);
}

} // namespace Quenmar
