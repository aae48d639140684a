// A process that tracks events as fast as it can while posting them to a backend, for the test that
// kills it with SIGKILL at random moments. It prints the value of each event right after queueing it.
//   tracking-kill-child CONTENT_DIR DATA_DIR BACKEND_BASE FIRST_VALUE COUNT
#include "engine/core/Runtime.h"
#include "quenmar/GameApplication.h"
#include "quenmar/QuenmarTypes.h"
#include "quenmar/platform/GameApplicationAndroid.h"
#include "quenmar/sdk/Backend.h"
#include "quenmar/sdk/DeviceInfo.h"
#include "quenmar/sdk/TrackingManager.h"
#include "quenmar/utilities/WebService.h"

#include <cstdio>
#include <cstdlib>
#include <string>
#include <unistd.h>

int main(int argc, char** argv) {
    if (argc != 6) return 2;
    Engine::Runtime runtime(Engine::RuntimeConfig{argv[1], argv[2], true});
    Quenmar::RegisterTypes(runtime.GetRegistry());
    Quenmar::Backend::SetRunAddress(argv[3]);
    Quenmar::GameApplication::SetImpl(std::make_unique<Quenmar::GameApplicationAndroid>());
    Quenmar::DeviceInfo::Instance().Init();
    auto* tracking = runtime.CreateObject("Tracking")->AddComponent<Quenmar::TrackingManager>();
    tracking->SetQMUID(Quenmar::DeviceInfo::Instance().QMUID());
    long first = std::strtol(argv[4], nullptr, 10);
    long count = std::strtol(argv[5], nullptr, 10);
    for (long value = first; value < first + count; ++value) {
        Quenmar::TrackingManager::SendEvent("kill_test", std::to_string(value));
        std::string line = std::to_string(value) + "\n";
        if (::write(STDOUT_FILENO, line.data(), line.size()) < 0) return 1;
        runtime.Frame(1.0f / 60.0f);
        if (Engine::WebClient* client = Quenmar::WebService::Client(); client && client->ActiveCount() > 0)
            client->WaitForActivity(1);
    }
    return 0;
}
