/*
 * Connects the messaging service to the game and registers this device's push token with the
 * backend. Application events fill in the game info, backend token and QMUID, and OnRegisterPN
 * attaches the service listeners and starts the registration routine. Service callbacks pass
 * through the queue that Update drains, so the fields in `impl` change on the main thread only.
 * The routine depends on that draining, since the token reaches it this way.
 */
#include "quenmar/accounts/MessagingManager.h"

#include "engine/data/Json.h"
#include "engine/net/WebClient.h"
#include "quenmar/GameApplication.h"
#include "quenmar/GameInfo.h"
#include "quenmar/sdk/Backend.h"
#include "quenmar/sdk/DeviceInfo.h"
#include "quenmar/utilities/Logger.h"
#include "quenmar/utilities/Utils.h"
#include "quenmar/utilities/WebService.h"

namespace Quenmar {

std::string MessagingManagerImpl::PushRegisterParams() const {
    Engine::Json body = Engine::Json::object();
    body["token"] = token;
    body["platform"] = "FCM";
    body["qmUid"] = qmuid;
    // Without game info the bundle id is sent as an empty text, so the field is present either
    // way.
    body["bundleId"] = gameInfo ? gameInfo->bundleId : "";
    body["country"] = DeviceInfo::Instance().Country();
    return Engine::DumpJson(body);
}

void MessagingManagerImpl::OnTokenReceived(const std::string& received) {
    token = received;
    Logger::Info("Received Registration Token", TAG);
}

void MessagingManagerImpl::OnMessageReceived(const PushMessage& message) {
    // An exception from the channel ends here as a log line, so it does not escape into the code
    // draining the queue.
    try {
        Logger::Info("Received a new message from: " + message.from, TAG);
        Logger::Info("Title: " + message.title, TAG);
        Logger::Info("Body: " + message.body, TAG);
        if (messageNotifyEvent) messageNotifyEvent(message.body);
    } catch (const std::exception& e) {
        Logger::Error(e.what(), "[OnMessageReceived]");
    }
}

Engine::Routine MessagingManagerImpl::RegisterRoutine() {
    Logger::Info("StartRegisterPN", TAG);
    // The two values come from different sources and in either order. There is no time limit: if
    // one never arrives, the routine keeps waiting and nothing is sent.
    Engine::WaitUntil known{[this] { return !token.empty() && !qmuid.empty(); }};
    co_await known;
    Logger::Info("StartRegisterPN-----", TAG);
    Engine::WebClient* client = WebService::Client();
    // The backend this run talks to (--backend, the stored address, else the packaged one), as for
    // every other endpoint; a placeholder address is never asked.
    std::string base = gameInfo ? Backend::BaseURL(gameInfo) : "";
    if (!client || base.empty()) {
        Logger::Error("Requesting failed: no backend address", TAG);
        co_return;
    }
    // The two parts are joined as they stand. PUSH_REGISTER_API has no leading slash, so the base
    // address has to end with one.
    std::string url = base + PUSH_REGISTER_API;
    std::string body = PushRegisterParams();
    std::shared_ptr<Engine::WebOperation> op =
        client->Send(Utils::GetRequest(url, Engine::HttpMethod::POST, backendToken, body, 5));
    // The lambda and the routine both hold the operation, which keeps it, and the response
    // referenced below, alive across the wait.
    Engine::WaitUntil answered{[op] { return op->IsDone(); }};
    co_await answered;
    const Engine::WebResponse& response = op->Response();
    if (response.status == Engine::WebStatus::NETWORK_ERROR ||
        response.status == Engine::WebStatus::HTTP_ERROR || !response.Succeeded()) {
        Logger::Error("Requesting failed: " + response.error, TAG);
    } else if (response.statusCode != 200) {
        // A response that counts as succeeded but has a code other than 200 is only a warning. No
        // outcome here leads to another attempt.
        Logger::Warning("Response code: " + std::to_string(response.statusCode), TAG);
    } else {
        Logger::Info("Register Successful", TAG);
    }
}

void MessagingManager::OnCreate() {
    RegisterOrDestroy(true);
    if (IsDuplicate()) return;
    if (GameApplication* app = GameApplication::Instance()) {
        // Game info and token are copied when the application announces initialisation, not here,
        // where they may not be set yet. The returned ids are kept for OnDestroy.
        initializeId = app->OnInitialize.Add([this] {
            if (GameApplication* a = GameApplication::Instance()) {
                impl.gameInfo = a->GetGameInfo();
                impl.backendToken = a->GetQuenmarToken();
            }
        });
        qmuidId = app->OnSetQMUID.Add([this](const std::string& id) { impl.qmuid = id; });
        registerId = app->OnRegisterPN.Add([this] { OnRegisterPN(); });
    }
}

void MessagingManager::OnDestroy() {
    if (GameApplication* app = GameApplication::Instance()) {
        // The handlers capture this component, so they must be gone before it is destroyed.
        app->OnInitialize.Remove(initializeId);
        app->OnSetQMUID.Remove(qmuidId);
        app->OnRegisterPN.Remove(registerId);
    }
    // Later answers from the service land in a queue nobody drains.
    if (service) {
        // The service is static and outlives this component, so its listeners have to be cleared
        // as well.
        service->SetTokenListener({});
        service->SetMessageListener({});
    }
}

void MessagingManager::OnRegisterPN() {
    if (impl.isInitCall) return;
    // Set before the Firebase test, so the first call decides for the whole life of this
    // component. The Firebase check must therefore have finished before that call.
    impl.isInitCall = true;
    GameApplication* app = GameApplication::Instance();
    if (!app || !app->IsFirebaseEnabled()) return;
    if (!service) service = MessagingService::FromSettings();
    // Setting the token listener also replays a token the service already has, so listening late
    // loses nothing.
    service->SetTokenListener(
        MainThreadQueue::OnMain<std::string>(queue, [this](std::string t) { impl.OnTokenReceived(t); }));
    service->SetMessageListener(
        MainThreadQueue::OnMain<PushMessage>(queue, [this](PushMessage m) { impl.OnMessageReceived(m); }));
    // On this component rather than the application core: the routine reads this component's fields.
    StartRoutine(impl.RegisterRoutine());
}

} // namespace Quenmar
