// A runtime with the framework's types registered and its process-wide state (singletons, adapter, log
// switch, simulated libraries) reset, so each framework test starts from a fresh install.
#pragma once

#include "support/engine/RuntimeFixture.h"

#include "quenmar/GameApplication.h"
#include "quenmar/QuenmarTypes.h"
#include "quenmar/ads/QuenmarAdguardWrapper.h"
#include "quenmar/ads/QuenmarTenjin.h"
#include "quenmar/platform/GameApplicationEditor.h"
#include "quenmar/sdk/Backend.h"
#include "quenmar/sdk/CrossPromo.h"
#include "quenmar/sdk/DeviceInfo.h"
#include "quenmar/sdk/RemoteConfig.h"
#include "quenmar/utilities/Logger.h"

namespace TestSupport {

// A loopback port nothing listens on: framework tests never reach the studio's packaged address.
inline constexpr const char* DEAD_BACKEND = "http://127.0.0.1:1/";

inline void ResetFrameworkState() {
    Quenmar::Backend::SetRunAddress(DEAD_BACKEND);
    Quenmar::QuenmarBoot::SetRunPlatform("");
    Quenmar::DeviceInfo::ResetInstance();
    Quenmar::RemoteConfig::ResetInstance();
    Quenmar::GameApplication::SetImpl(std::make_unique<Quenmar::GameApplicationEditor>());
    Quenmar::Logger::EnableLog = true;
    Quenmar::QuenmarAdguardWrapper::simulatedLibraryAnswers = true;
    Quenmar::QuenmarAdguardWrapper::simulatedLibrary = {};
    Quenmar::CrossPromo::Reset();
    Quenmar::QuenmarTenjin::Reset();
}

class QuenmarFixture : public RuntimeFixture {
protected:
    void SetUp() override {
        RuntimeFixture::SetUp();
        Quenmar::RegisterTypes(rt().GetRegistry());
        ResetFrameworkState();
    }
    void TearDown() override {
        RuntimeFixture::TearDown();
        ResetFrameworkState();
        Quenmar::Logger::EnableLog = false;
    }
    std::filesystem::path DataFile(const std::string& name) const { return root / "data" / name; }
    void WriteData(const std::string& name, const std::string& bytes) {
        std::ofstream(DataFile(name), std::ios::binary) << bytes;
    }
    std::string ReadData(const std::string& name) const {
        std::ifstream in(DataFile(name), std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }
};

} // namespace TestSupport
