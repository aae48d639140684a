#include "quenmar/utilities/WebService.h"

#include <memory>

namespace Quenmar {

Engine::WebClient* WebService::Client() {
    Engine::Runtime* rt = Engine::Runtime::Current();
    if (!rt) return nullptr;
    WebService* service = rt->GetSystem<WebService>();
    if (!service) service = rt->AddSystem(std::make_unique<WebService>());
    return &service->client;
}

void WebService::FrameStart(float /*unscaledDelta*/) {
    client.Poll();
}

} // namespace Quenmar
