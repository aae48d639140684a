// Stand-in for the cloud messaging service: hands out a registration token and delivers messages, only
// from the configured sender (the stored setting "messaging_sender_id"); anything else is dropped. Token
// and message callbacks run on its own worker thread. As the service does, a listener that subscribes
// is handed the current token at once.
#pragma once

#include "quenmar/accounts/ServiceThread.h"

#include <functional>
#include <mutex>
#include <string>

namespace Quenmar {

struct PushMessage {
    std::string from;
    std::string title;
    std::string body;
};

class MessagingService {
public:
    static constexpr const char* SENDER_SETTING = "messaging_sender_id";
    // The installation's registration token, made at random on first use and kept across runs.
    static constexpr const char* TOKEN_SETTING = "messaging_token";

    explicit MessagingService(std::string allowedSender, std::string token = "")
        : allowedSender(std::move(allowedSender)), currentToken(std::move(token)) {}
    // The sender of the stored setting (none set: every message is dropped) and the installation's token.
    static std::shared_ptr<MessagingService> FromSettings();

    // The listener gets the current token (when there is one) and every later one.
    void SetTokenListener(std::function<void(std::string)> onWorker);
    void SetMessageListener(std::function<void(PushMessage)> onWorker);
    // A new registration token, as the service hands one out.
    void IssueToken(const std::string& token);
    // Delivers a message; false (and nothing delivered) when it is not from the configured sender.
    bool Deliver(const PushMessage& message);
    void WaitIdle() { worker.WaitIdle(); }

private:
    std::string allowedSender;
    std::mutex mutex;
    std::string currentToken;
    std::function<void(std::string)> tokenListener;
    std::function<void(PushMessage)> messageListener;
    ServiceThread worker;
};

} // namespace Quenmar
