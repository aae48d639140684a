/*
 * Starts the simulated library through a component on a kept object: Initialize stores the
 * callback and a frame count there, Update counts down, and onInitFinished delivers the answer.
 */
#include "quenmar/ads/QuenmarAdguardWrapper.h"

#include "engine/core/Runtime.h"

namespace Quenmar {

void QuenmarAdguardCallbackWrapper::onInitFinished(const std::string& msg) {
    framesUntilAnswer = -1;
    // The callback is moved out before it runs; a moved-from std::function has an unspecified
    // value, hence the explicit null afterwards.
    if (auto callback = std::move(initCallback)) callback(msg);
    initCallback = nullptr;
}

void QuenmarAdguardCallbackWrapper::Update() {
    if (framesUntilAnswer < 0) return;
    // Starting from 1, the first Update only lowers the count to 0; the second sees 0 and answers.
    if (framesUntilAnswer-- == 0) onInitFinished("initialized");
}

void QuenmarAdguardWrapper::Initialize(const std::string& qmUid, const std::string& quenmarToken,
                                       std::function<void(const std::string&)> initCallback) {
    Engine::Runtime* rt = Engine::Runtime::Current();
    if (!rt) return;
    Engine::SceneObject* holder = rt->Find(OBJECT_NAME);
    if (!holder) {
        holder = rt->CreateObject(OBJECT_NAME);
        rt->KeepAcrossLoads(*holder);
    }
    auto* wrapper = holder->AddComponent<QuenmarAdguardCallbackWrapper>();
    wrapper->initCallback = std::move(initCallback);
    // The library's static "initialize"(activity, QMUID, token, true), simulated.
    simulatedLibrary.qmUid = qmUid;
    simulatedLibrary.quenmarToken = quenmarToken;
    ++simulatedLibrary.starts;
    wrapper->framesUntilAnswer = simulatedLibraryAnswers ? 1 : -1;
}

} // namespace Quenmar
