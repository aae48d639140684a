/*
 * Hands registration tokens and accepted messages to listeners on a worker. The mutex guards the
 * listeners and the current token, which callers and worker tasks share. Tasks look up the
 * listener when they run, so one replaced or cleared in the meantime is no longer called.
 */
#include "quenmar/accounts/MessagingService.h"

#include "engine/data/Guid.h"
#include "quenmar/utilities/Logger.h"
#include "quenmar/utilities/OfflineData.h"

namespace Quenmar {

std::shared_ptr<MessagingService> MessagingService::FromSettings() {
    std::string token = OfflineData::GetString(TOKEN_SETTING, "");
    if (token.empty()) {
        // Stored at once, so later runs present the same token.
        token = Engine::NewGuid();
        OfflineData::SetString(TOKEN_SETTING, token);
    }
    return std::make_shared<MessagingService>(OfflineData::GetString(SENDER_SETTING, ""), token);
}

void MessagingService::SetTokenListener(std::function<void(std::string)> onWorker) {
    std::string token;
    {
        std::lock_guard lock(mutex);
        tokenListener = std::move(onWorker);
        if (!tokenListener) return;
        token = currentToken;
    }
    // IssueToken locks the same mutex, so it is called only after the scope above has released it.
    if (!token.empty()) IssueToken(token);
}

void MessagingService::SetMessageListener(std::function<void(PushMessage)> onWorker) {
    std::lock_guard lock(mutex);
    messageListener = std::move(onWorker);
}

void MessagingService::IssueToken(const std::string& token) {
    {
        std::lock_guard lock(mutex);
        currentToken = token;
    }
    worker.Run([this, token] {
        std::function<void(std::string)> listener;
        {
            std::lock_guard lock(mutex);
            listener = tokenListener;
        }
        // Called on a copy outside the lock, so the listener may itself call the service.
        if (listener) listener(token);
    });
}

bool MessagingService::Deliver(const PushMessage& message) {
    // With no allowed sender configured every message is dropped. True means the sender matched,
    // even if no listener is set.
    if (allowedSender.empty() || message.from != allowedSender) {
        Logger::Warning("Dropped a message from an unknown sender: " + message.from, "[FIREBASE]");
        return false;
    }
    worker.Run([this, message] {
        std::function<void(PushMessage)> listener;
        {
            std::lock_guard lock(mutex);
            listener = messageListener;
        }
        if (listener) listener(message);
    });
    return true;
}

} // namespace Quenmar
