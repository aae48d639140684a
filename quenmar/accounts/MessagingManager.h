// Push messaging: receives the registration token, registers it with the backend on
// "player/push/registration" once both the token and the QMUID are known, and hands the bodies of
// incoming notifications to a channel. The service's callbacks are posted to the main thread first.
#pragma once

#include "quenmar/accounts/FirebaseManager.h"
#include "quenmar/accounts/MessagingService.h"
#include "quenmar/accounts/ServiceThread.h"

#include "engine/core/Registry.h"
#include "engine/core/Routine.h"
#include "quenmar/utilities/Singleton.h"

#include <functional>
#include <memory>
#include <string>

namespace Quenmar {

class GameInfo;

class MessagingManagerImpl {
public:
    static constexpr const char* PUSH_REGISTER_API = "player/push/registration";
    static constexpr const char* TAG = "[FIREBASE]";

    std::function<void(const std::string&)> messageNotifyEvent; // may be unset
    std::string token;
    std::string qmuid;
    bool isInitCall = false;
    const GameInfo* gameInfo = nullptr;
    std::string backendToken; // never logged

    // The JSON body: "token", "platform" ("FCM"), "qmUid", "bundleId", "country", in that order.
    std::string PushRegisterParams() const;
    // Waits frame by frame for the token and the QMUID, then registers them once.
    Engine::Routine RegisterRoutine();
    void OnTokenReceived(const std::string& received);
    void OnMessageReceived(const PushMessage& message);
};

class MessagingManager : public Utilities::SingletonPersistent<MessagingManager> {
public:
    // The local reminder that goes with push messages (authored in the boot scene; may be unset).
    std::shared_ptr<LocalNotificationQM> localNotification;

    // The channel that receives notification bodies.
    void SetMessageNotifyEvent(std::function<void(const std::string&)> channel) {
        impl.messageNotifyEvent = std::move(channel);
    }
    // The messaging service to listen to; one over the stored settings is made when none was set.
    static void SetService(std::shared_ptr<MessagingService> s) { service = std::move(s); }
    static MessagingService* GetService() { return service.get(); }
    MessagingManagerImpl& GetImpl() { return impl; }

    // Starts push messaging, once per run, when the Firebase flag is set.
    void OnRegisterPN();

    void OnCreate() override;
    void Update() override { queue->Drain(); }
    void OnDestroy() override;

    static void Bind(Engine::ClassBuilder<MessagingManager>& b) {
        b.Field("localNotification", &MessagingManager::localNotification);
    }

private:
    static inline std::shared_ptr<MessagingService> service;
    MessagingManagerImpl impl;
    std::shared_ptr<MainThreadQueue> queue = std::make_shared<MainThreadQueue>();
    int initializeId = -1, qmuidId = -1, registerId = -1;
};

} // namespace Quenmar
