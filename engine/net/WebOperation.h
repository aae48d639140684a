// A request in flight, shared between the web client and whoever waits for it: poll IsDone() once a
// frame (a routine waits "until IsDone()"), then read Response().
#pragma once

#include "engine/net/WebRequest.h"

namespace Engine {

class WebClient;

// Main thread only. Only the web client changes it, during Poll() or Cancel().
class WebOperation {
public:
    // True once the response is final (succeeded, failed or canceled).
    bool IsDone() const { return response.status != WebStatus::IN_PROGRESS; }
    // The response; complete only once IsDone().
    const WebResponse& Response() const { return response; }
    // Fraction of the expected body received so far, or 0 while the length is unknown.
    float Progress() const;
    // Stops the request: it is done at once with CANCELED; the next Poll() ends the transfer, removes
    // a download's partial file and runs the completion callback. Nothing happens once done.
    void Cancel();
    // Ends the request as a time-out (NETWORK_ERROR, timedOut) decided by the caller's own clock; the
    // transfer is ended by the next Poll() as for Cancel(). Nothing happens once done.
    void Expire();

private:
    friend class WebClient;

    WebResponse response;
    int64_t expectedBytes = -1;
};

} // namespace Engine
