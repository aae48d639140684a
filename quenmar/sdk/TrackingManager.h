// Analytics events of the game and the framework, posted to the backend in batches of up to five: at once
// when five are waiting, else ten seconds after the first. Every queued event is journalled in
// "tracking.bin" the moment it is queued, so a kill never loses one; a batch leaves the journal only once
// the backend has answered it. Cross-promotion events have their own queue (memory only), and ad
// impression records are posted one by one with three tries. Events are sent from the phone platforms only.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "quenmar/sdk/TrackingEvent.h"
#include "quenmar/sdk/TrackingJournal.h"
#include "quenmar/utilities/Singleton.h"

#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace Quenmar {

class GameApplication;
class GameInfo;

// One ad impression's revenue record (the ad mediation fills it), posted to "tracking/impression".
struct TrackingImpressionEvent {
    std::string adUnitId, adUnitName, adUnit, currency;
    double revenue = 0;
    std::string adNetwork, placement;
    int adgroupPriority = -1;
    std::string country, precision;
    int impressions = 1;
    std::string date;
    double timestamp = 0;
    std::string advertisingId, advertisingIdType, userId, mediation, platform, bundleId;
};
ENGINE_JSON_RECORD(TrackingImpressionEvent, adUnitId, adUnitName, adUnit, currency, revenue, adNetwork,
                   placement, adgroupPriority, country, precision, impressions, date, timestamp,
                   advertisingId, advertisingIdType, userId, mediation, platform, bundleId)

class TrackingManager : public Utilities::SingletonPersistent<TrackingManager> {
public:
    static constexpr std::string_view TAG = "[TrackingMgr]";
    static constexpr int MAX_SESSION_INTERRUPTED_TIME = 60; // seconds
    static constexpr size_t MAX_QUEUE = 3000;
    static constexpr const char* TRACKING_SAVE = "tracking.bin";
    static constexpr float WAITING_TIME = 10; // seconds before a short batch goes
    static constexpr size_t MAX_EVENTS = 5;   // events per request
    static constexpr float BATCH_PAUSE = 1;   // seconds between batches
    static constexpr float MAX_BACKOFF = 64;  // seconds, cap of the pause after failures
    static constexpr int IMPRESSION_TRIES = 3;
    static constexpr double IMPRESSION_TIMEOUT = 30;
    static constexpr const char* impressionURL = "tracking/impression";
    static constexpr const char* xPromoEndpoint = "tracking/xpromo";
    static constexpr const char* CFGID_KEY = "CFGID";

    // Reporting (static: a no-op while no tracking manager exists)
    static void SendEvent(const std::string& eventName, const std::string& eventValue = "",
                          const std::string& level = "");
    static void SendCrossPromoEvent(const std::string& eventName, const std::string& eventValue = "",
                                    const std::string& level = "");
    static void SendImpressionData(const TrackingImpressionEvent& eventData);
    // "level_attempts_<index>" / "completed_level_<index>" with the level name as value.
    static void TrackLevelStart(int levelIndex, const std::string& levelName);
    static void TrackLevelEnd(int levelIndex, const std::string& levelName);
    // The same for the application core's current level (GetLevelIndex, GetLevelName).
    static void TrackLevelStart();
    static void TrackLevelEnd();
    // The configuration id stamped on later events.
    static void SetConfigId(const std::string& cfgId);

    // Wiring to the application core (OnInitialize, OnSetQMUID); safe to call more than once.
    void ListenTo(GameApplication& app);
    void SetQMUID(const std::string& uid);
    void SetCFGID(const std::string& value) { cfgId = value; }
    void SetGameInfo(std::shared_ptr<const GameInfo> info) { gameInfo = std::move(info); }

    // Sending
    void StartCheckSendEvents(bool forceSendAll = false);
    void StartCheckSendXPromoEvents(bool forceSendAll = false);
    // The event queue in order, loaded from "tracking.bin" on first use.
    const std::deque<QueuedEvent>& GetQueue();
    const std::deque<QueuedEvent>& GetXPromoQueue() const { return xPromo.queue; }
    // Rewrites "tracking.bin" compactly from the queue (deletes it when empty).
    void SaveTrackingEvents();

    // Session
    // A new session id when there is none or the last pause began more than 60 seconds ago.
    void GenerateUID();
    const std::string& GetSessionId() const { return id; }
    const std::string& GetConfigId() const { return cfgId; }
    const std::string& GetQMUID() const { return qmUID; }
    bool IsSendingEvent() const { return events.sending; }
    bool IsCountingDown() const { return events.countdown.IsRunning(); }
    // Impression records being posted.
    int PendingImpressions() const { return pendingImpressions; }

    // Milliseconds since 1970 UTC; the wall clock unless a test sets another.
    using WallClock = std::function<int64_t()>;
    void SetWallClock(WallClock clock) { wallClock = std::move(clock); }
    int64_t Now() const;

    // Fired for every event before it is queued (name, value).
    Engine::Event<const std::string&, const std::string&> OnSendEvent;

    void OnCreate() override;
    void OnDestroy() override;
    void OnApplicationPause(bool paused) override;

    static void Bind(Engine::ClassBuilder<TrackingManager>&) {}

private:
    struct Channel {
        std::deque<QueuedEvent> queue;
        bool sending = false;
        Engine::RoutineHandle countdown;
        int failures = 0; // posts in a row that failed and were put back
        bool journaled = false;
        const char* path = "";
    };
    // How a batch post ended.
    enum class PostOutcome : int32_t { ACKNOWLEDGED = 0, DROPPED = 1, REQUEUED = 2 };

    static bool IsTrackingPlatform();
    TrackingEvent MakeEvent(const std::string& eventName, const std::string& eventValue,
                            const std::string& level) const;
    void Enqueue(Channel& channel, TrackingEvent event, bool bounded);
    void StartCheck(Channel& channel, bool forceSendAll);
    Engine::Routine Countdown(Channel* channel);
    Engine::Routine StartSendingEvents(Channel* channel);
    Engine::Routine SendingEvent(Channel* channel, std::vector<QueuedEvent> batch, PostOutcome& outcome);
    Engine::Routine SendingImpressionEvent(TrackingImpressionEvent eventData);
    void EnsureLoaded();
    std::string BaseURL() const;
    std::string BuildMessage(const std::vector<QueuedEvent>& batch) const;

    Channel events;
    Channel xPromo;
    bool loaded = false;
    std::unique_ptr<TrackingJournal> journal;
    std::string qmUID;
    std::string id;
    std::string cfgId;
    std::shared_ptr<const GameInfo> gameInfo;
    int64_t startPauseTime = 946684800000; // 2000-01-01
    WallClock wallClock;
    int pendingImpressions = 0;
    Engine::Handle<GameApplication> listenedApp;
    int initializeListener = 0;
    int qmuidListener = 0;
};

} // namespace Quenmar
