/*
 * Settles a shared response from the waiting side: the first final status stays, because both ways
 * of ending it early return once the operation is done.
 */
#include "engine/net/WebOperation.h"

namespace Engine {

float WebOperation::Progress() const {
    if (response.status == WebStatus::SUCCESS) return 1.0f;
    // Covers both an unknown length (-1) and an expected length of 0.
    if (expectedBytes <= 0) return 0.0f;
    return static_cast<float>(static_cast<double>(response.bytesReceived) /
                              static_cast<double>(expectedBytes));
}

void WebOperation::Cancel() {
    if (IsDone()) return;
    response.status = WebStatus::CANCELED;
    response.error = "canceled";
}

void WebOperation::Expire() {
    if (IsDone()) return;
    response.status = WebStatus::NETWORK_ERROR;
    response.timedOut = true;
    response.error = "timed out";
}

} // namespace Engine
