// The framework's one web client, polled at the start of every frame by the running runtime. Requests of
// the backend protocol, configuration downloads and image downloads all go through it.
#pragma once

#include "engine/core/Runtime.h"
#include "engine/net/WebClient.h"

namespace Quenmar {

class WebService : public Engine::RuntimeSystem {
public:
    // The client of the running runtime, added on first use; null when no runtime runs.
    static Engine::WebClient* Client();

    void FrameStart(float unscaledDelta) override;

private:
    Engine::WebClient client;
};

} // namespace Quenmar
