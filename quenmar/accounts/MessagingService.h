// Stand-in for the cloud messaging service: hands out a registration token and delivers messages, only
// from the configured sender (the stored setting "messaging_sender_id"); anything else is dropped. Token
// and message callbacks run on its own worker thread.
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

    explicit MessagingService(std::string allowedSender) : allowedSender(std::move(allowedSender)) {}
    // The sender of the stored setting (none set: every message is dropped).
    static std::shared_ptr<MessagingService> FromSettings();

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
    std::function<void(std::string)> tokenListener;
    std::function<void(PushMessage)> messageListener;
    ServiceThread worker;
};

} // namespace Quenmar
