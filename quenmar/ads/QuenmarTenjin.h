// Attribution: connects the attribution service with the keys file's API key once the application core has
// initialised and the internet is reachable, again when the app comes back with a connection, and forwards
// the mediation's impressions to it. The service's component lives on the kept "QuenmarTenjin" object.
#pragma once

#include "engine/core/Object.h"
#include "quenmar/ads/AttributionComponent.h"

#include <string>

namespace Quenmar {

class MopubMediation;

class QuenmarTenjin {
public:
    static constexpr const char* OBJECT_NAME = "QuenmarTenjin";

    // The key from the keys file (in memory only, never logged).
    static void Setup(const std::string& key) { apiKey = key; }
    static bool HasApiKey() { return !apiKey.empty(); }
    // Once: connects and subscribes to impressions when a key is set and the internet is reachable. Run
    // offline it stays initialised; the connection then comes on the next return with a network.
    static void Initialize();
    static bool HasInitialized() { return hasInitialized; }
    // The app came back (from the background, or its connection returned).
    static void OnReturnFromBackground();
    static void ConnectTenjin();
    // Once per run: the mediation's impressions go to the attribution component.
    static void SubscribeMopub();
    // The component connected through the platform adapter, null before the first connection.
    static AttributionComponent* GetComponent() { return component.Get(); }
    static void Reset();

private:
    static bool CanConnect();

    static inline std::string apiKey;
    static inline bool hasInitialized = false;
    static inline bool isSubscribed = false;
    static inline Engine::Handle<AttributionComponent> component;
    static inline Engine::Handle<MopubMediation> subscribedTo;
    static inline int subscription = -1;
};

} // namespace Quenmar
