/*
 * Connects the attribution component and forwards ad impressions to it, from two entry points:
 * Initialize at start-up and OnReturnFromBackground later. Both connect first and subscribe
 * second, because SubscribeMopub gives up without a component. The state is static and shared by
 * these methods until Reset clears it.
 */
#include "quenmar/ads/QuenmarTenjin.h"

#include "engine/core/Runtime.h"
#include "quenmar/GameApplication.h"
#include "quenmar/ads/MopubMediation.h"

namespace Quenmar {

bool QuenmarTenjin::CanConnect() {
    return !apiKey.empty() && GameApplication::IsInternetConnected();
}

void QuenmarTenjin::Initialize() {
    if (hasInitialized) return;
    // Set before the connection check, so a start without a network still lets
    // OnReturnFromBackground connect later.
    hasInitialized = true;
    if (!CanConnect()) return;
    ConnectTenjin();
    SubscribeMopub();
}

void QuenmarTenjin::OnReturnFromBackground() {
    if (!hasInitialized || !CanConnect()) return;
    ConnectTenjin();
    // Started offline, the impressions were not forwarded yet.
    SubscribeMopub();
}

void QuenmarTenjin::ConnectTenjin() {
    if (!component.Get()) {
        Engine::Runtime* rt = Engine::Runtime::Current();
        GameApplicationImpl* impl = GameApplication::GetImpl();
        if (!rt || !impl) return;
        Engine::SceneObject* holder = rt->Find(OBJECT_NAME);
        if (!holder) {
            holder = rt->CreateObject(OBJECT_NAME);
            rt->KeepAcrossLoads(*holder);
        }
        component = impl->Tenjin_CreateComponent(*holder);
    }
    if (AttributionComponent* c = component.Get()) c->Connect(apiKey);
}

void QuenmarTenjin::SubscribeMopub() {
    if (isSubscribed) return;
    MopubMediation* mediation = MopubMediation::Instance();
    if (!mediation || !component.Get()) return;
    // Set only past the checks above, so a missing mediation leaves the next return free to try
    // again.
    isSubscribed = true;
    subscribedTo = mediation;
    subscription =
        mediation->impressionRecorded.Add([](const std::string& adUnitId, const AdImpressionData& data) {
            if (AttributionComponent* c = component.Get()) c->OnAdImpression(adUnitId, data);
        });
}

void QuenmarTenjin::Reset() {
    apiKey.clear();
    hasInitialized = false;
    isSubscribed = false;
    // Removes the handler from the mediation it was added to, which need not be the current
    // instance.
    if (MopubMediation* mediation = subscribedTo.Get()) mediation->impressionRecorded.Remove(subscription);
    subscribedTo = nullptr;
    subscription = -1;
    component = nullptr;
}

} // namespace Quenmar
