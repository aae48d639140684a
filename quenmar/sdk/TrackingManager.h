// Analytics events of the game and the framework. Stand-in until the tracking service arrives: events are
// queued in memory (nothing is sent from the desktop adapter in any case) and logged at info level.
#pragma once

#include "quenmar/utilities/Singleton.h"

#include <string>
#include <vector>

namespace Quenmar {

struct TrackedEvent {
    std::string name;
    std::string value;
    std::string level;
};

class TrackingManager : public Utilities::SingletonPersistent<TrackingManager> {
public:
    static constexpr std::string_view TAG = "[Tracking]";

    // Reports one event; nothing happens while no tracking manager exists.
    static void SendEvent(const std::string& name, const std::string& value = "",
                          const std::string& level = "");
    // The configuration id sent with every event.
    static void SetConfigId(const std::string& cfgId);
    static void TrackLevelStart();
    static void TrackLevelEnd();
    static void TrackLevelEnd(int levelNumber, const std::string& levelName);

    const std::vector<TrackedEvent>& GetQueuedEvents() const { return queued; }
    const std::string& GetConfigId() const { return configId; }

private:
    std::vector<TrackedEvent> queued;
    std::string configId;
};

} // namespace Quenmar
