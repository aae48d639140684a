// Starts the studio's ad-guard library with the QMUID and the backend token and reports when it has started.
// The library only exists on the phone; here a simulated library answers one frame after it was started
// (tests can silence it to check that start-up does not wait for it forever).
#pragma once

#include "engine/core/Component.h"

#include <functional>
#include <string>

namespace Quenmar {

// Holds the completion callback on the "QuenmarAdguard" object until the library answers.
class QuenmarAdguardCallbackWrapper : public Engine::Component {
public:
    std::function<void(const std::string&)> initCallback;
    int framesUntilAnswer = -1; // the simulated library's answer; -1 = never

    // The library's completion message.
    void onInitFinished(const std::string& msg);
    void Update() override;
};

struct AdguardLibraryStart {
    std::string qmUid, quenmarToken;
    int starts = 0;
};

class QuenmarAdguardWrapper {
public:
    static constexpr const char* OBJECT_NAME = "QuenmarAdguard";

    // Starts the library; initCallback runs once it has started.
    static void Initialize(const std::string& qmUid, const std::string& quenmarToken,
                           std::function<void(const std::string&)> initCallback);
    // When false the simulated library never answers.
    static inline bool simulatedLibraryAnswers = true;
    // What the simulated library was last started with (memory only: the token is never logged).
    static inline AdguardLibraryStart simulatedLibrary;
};

} // namespace Quenmar
