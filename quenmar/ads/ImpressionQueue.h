// Carries impressions from the ad SDK's worker thread to the main thread: the worker only posts, the main
// thread drains once per frame and runs the handler there, so counters and tracking are only touched on the
// main thread.
#pragma once

#include "quenmar/ads/AdSdk.h"

#include <mutex>
#include <string>
#include <utility>
#include <vector>

namespace Quenmar {

class ImpressionQueue {
public:
    using Item = std::pair<std::string, AdImpressionData>;

    // Any thread.
    void Post(const std::string& adUnitId, const AdImpressionData& data) {
        std::lock_guard lock(mutex);
        items.emplace_back(adUnitId, data);
    }
    // Main thread: hands out what was posted so far, in order.
    std::vector<Item> Take() {
        std::lock_guard lock(mutex);
        return std::exchange(items, {});
    }

private:
    std::mutex mutex;
    std::vector<Item> items;
};

} // namespace Quenmar
