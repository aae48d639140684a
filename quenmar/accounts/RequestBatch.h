// Runs a list of asynchronous requests with at most `maxInFlight` open at once, then calls `finished`.
// Every request gets a `done` to call (on the main thread) when its answer is in.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace Quenmar {

using BatchRequest = std::function<void(std::function<void()> done)>;

inline void RunBatch(std::vector<BatchRequest> requests, int maxInFlight, std::function<void()> finished) {
    struct State {
        std::vector<BatchRequest> requests;
        size_t next = 0, open = 0, closed = 0;
        int maxInFlight = 1;
        std::function<void()> finished;
        std::function<void()> launch;
    };
    auto state = std::make_shared<State>();
    state->requests = std::move(requests);
    state->maxInFlight = maxInFlight < 1 ? 1 : maxInFlight;
    state->finished = std::move(finished);
    if (state->requests.empty()) {
        if (state->finished) state->finished();
        return;
    }
    std::weak_ptr<State> weak = state;
    state->launch = [weak] {
        auto s = weak.lock();
        if (!s) return;
        while (s->next < s->requests.size() && s->open < static_cast<size_t>(s->maxInFlight)) {
            BatchRequest request = std::move(s->requests[s->next++]);
            ++s->open;
            // The request's `done` keeps the batch alive until the last answer.
            request([s] {
                --s->open;
                ++s->closed;
                if (s->closed == s->requests.size()) {
                    auto finished = std::move(s->finished);
                    if (finished) finished();
                } else {
                    s->launch();
                }
            });
        }
    };
    state->launch();
}

} // namespace Quenmar
