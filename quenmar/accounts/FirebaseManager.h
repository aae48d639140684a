// Service start-up: FirebaseManager checks the account services' dependencies before loading goes on and
// stores the answer as the application core's Firebase flag. LocalNotificationQM is the data asset of a
// local reminder, whose scheduling does nothing in this build.
#pragma once

#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/Routine.h"
#include "quenmar/utilities/Singleton.h"

#include <cstdint>
#include <functional>
#include <string>

namespace Quenmar {

// What the dependency check answers.
enum class DependencyStatus : int32_t { AVAILABLE = 0, UNAVAILABLE_MISSING = 1, UNAVAILABLE_OTHER = 2 };

class FirebaseManager : public Utilities::SingletonPersistent<FirebaseManager> {
public:
    // The check; the stand-in finds everything in place unless a test scripts another answer.
    static inline std::function<DependencyStatus()> checkDependencies = [] {
        return DependencyStatus::AVAILABLE;
    };

    // Asks for the check, waits for its answer and sets the Firebase flag.
    Engine::Routine StartFirebase();
    // True once the check answered AVAILABLE.
    bool IsReady() const { return ready; }

    void OnCreate() override;

private:
    bool answered = false;
    bool ready = false;
};

class LocalNotificationQM : public Engine::Asset {
public:
    std::string AlertTitleID;
    std::string AlertDescriptionID;
    // Local reminders are not shown in this build.
    void ScheduleNotification(double /*time*/) {}
    void CancelNotification() {}

    static void Bind(Engine::ClassBuilder<LocalNotificationQM>& b) {
        b.Field("AlertTitleID", &LocalNotificationQM::AlertTitleID)
            .Field("AlertDescriptionID", &LocalNotificationQM::AlertDescriptionID);
    }
};

} // namespace Quenmar
