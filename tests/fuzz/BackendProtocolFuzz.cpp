// Feeds arbitrary request bodies to the reference backend's protocol readers: each either gives records or
// throws ProtocolError with a message, never anything else; no accepted text holds a NUL character.
#include "backend/Protocol.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <cstdlib>

namespace {

void NoNul(const std::string& text) {
    if (text.find('\0') != std::string::npos) std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    // The first byte picks the endpoint, the rest is the body.
    const int endpoint = data[0] % 6;
    std::string body(reinterpret_cast<const char*>(data + 1), size - 1);
    try {
        nlohmann::json parsed = BackendServer::ParseBody(body);
        switch (endpoint) {
        case 0: {
            auto device = BackendServer::ReadAuthen(parsed);
            if (device.qmUid.empty()) std::abort();
            NoNul(device.qmUid);
            break;
        }
        case 1:
            (void)BackendServer::ReadConfigRequest(parsed);
            break;
        case 2:
            for (const auto& e : BackendServer::ReadTrackingMessage(parsed, BackendServer::QUEUE_EVENT, 0)) {
                if (e.eventName.empty() || e.qmUid.empty()) std::abort();
                NoNul(e.value);
            }
            break;
        case 3:
            (void)BackendServer::ReadImpression(parsed, 0);
            break;
        case 4:
            (void)BackendServer::ReadPushRegistration(parsed, 0);
            break;
        default:
            (void)BackendServer::ReadPromoRequest(parsed);
            (void)BackendServer::ReadVersionRequest(parsed);
        }
    } catch (const BackendServer::ProtocolError& e) {
        if (std::string(e.what()).empty()) std::abort();
    }
    return 0;
}
