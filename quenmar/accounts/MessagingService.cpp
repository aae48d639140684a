#include "quenmar/accounts/MessagingService.h"

#include "quenmar/utilities/Logger.h"
#include "quenmar/utilities/OfflineData.h"

namespace Quenmar {

std::shared_ptr<MessagingService> MessagingService::FromSettings() {
    return std::make_shared<MessagingService>(OfflineData::GetString(SENDER_SETTING, ""));
}

void MessagingService::SetTokenListener(std::function<void(std::string)> onWorker) {
    std::lock_guard lock(mutex);
    tokenListener = std::move(onWorker);
}

void MessagingService::SetMessageListener(std::function<void(PushMessage)> onWorker) {
    std::lock_guard lock(mutex);
    messageListener = std::move(onWorker);
}

void MessagingService::IssueToken(const std::string& token) {
    worker.Run([this, token] {
        std::function<void(std::string)> listener;
        {
            std::lock_guard lock(mutex);
            listener = tokenListener;
        }
        if (listener) listener(token);
    });
}

bool MessagingService::Deliver(const PushMessage& message) {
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
