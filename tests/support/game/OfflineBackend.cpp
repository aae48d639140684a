// Game tests boot the real content, whose packaged backend address is the studio's: every test of this
// program runs offline and with a loopback address nothing listens on, unless it sets up its own server.
#include "quenmar/platform/GameApplicationImpl.h"
#include "quenmar/sdk/Backend.h"

#include <gtest/gtest.h>

namespace {

class OfflineBackend : public ::testing::Environment {
public:
    void SetUp() override {
        Quenmar::Backend::SetRunAddress("http://127.0.0.1:1/");
        Quenmar::GameApplicationImpl::SetRunOffline(true);
    }
};

[[maybe_unused]] ::testing::Environment* const offlineBackend =
    ::testing::AddGlobalTestEnvironment(new OfflineBackend);

} // namespace
