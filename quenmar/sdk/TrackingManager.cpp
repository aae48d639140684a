/*
 * Queues analytics events in two channels and posts them to the backend in batches. An event
 * passes through MakeEvent and Enqueue to StartCheck, which starts either a sender or a countdown
 * that leads to one. StartSendingEvents takes batches off the front of the queue, and SendingEvent
 * decides from the response whether a batch is finished or goes to the back. The main channel is
 * backed by the journal, so EnsureLoaded has to run before an event joins it. Neither channel
 * posts while qmUID is empty. Impression data takes a separate route with its own retries.
 */
#include "quenmar/sdk/TrackingManager.h"

#include "engine/data/Guid.h"
#include "engine/net/WebRequest.h"
#include "quenmar/GameApplication.h"
#include "quenmar/GameInfo.h"
#include "quenmar/sdk/Backend.h"
#include "quenmar/sdk/DeviceInfo.h"
#include "quenmar/utilities/Logger.h"
#include "quenmar/utilities/OfflineData.h"
#include "quenmar/utilities/Utils.h"

#include <algorithm>
#include <cmath>

namespace Quenmar {

// Reporting

void TrackingManager::SendEvent(const std::string& eventName, const std::string& eventValue,
                                const std::string& level) {
    TrackingManager* tracking = Instance();
    if (!tracking || !IsTrackingPlatform()) return;
    tracking->OnSendEvent.Invoke(eventName, eventValue);
    // Must come before Enqueue: without the journal the event would get number 0 and no record on
    // disk.
    tracking->EnsureLoaded();
    tracking->Enqueue(tracking->events, tracking->MakeEvent(eventName, eventValue, level), true);
    tracking->StartCheckSendEvents(false);
}

void TrackingManager::SendCrossPromoEvent(const std::string& eventName, const std::string& eventValue,
                                          const std::string& level) {
    TrackingManager* tracking = Instance();
    if (!tracking || !IsTrackingPlatform()) return;
    tracking->OnSendEvent.Invoke(eventName, eventValue);
    // The last argument leaves this queue without the MAX_QUEUE limit, so no older event is
    // dropped to make room.
    tracking->Enqueue(tracking->xPromo, tracking->MakeEvent(eventName, eventValue, level), false);
    tracking->StartCheckSendXPromoEvents(false);
}

void TrackingManager::SendImpressionData(const TrackingImpressionEvent& eventData) {
    TrackingManager* tracking = Instance();
    if (!tracking) return;
    // Impressions bypass the channels: they are neither queued nor journalled, and each has its
    // own routine.
    tracking->StartRoutine(tracking->SendingImpressionEvent(eventData));
}

void TrackingManager::TrackLevelStart(int levelIndex, const std::string& levelName) {
    // The level index becomes part of the event name and the level name its value, so index 3 is
    // reported as level_attempts_3.
    SendEvent(std::string(EventsDef::LEVEL_ATTEMPTS) + "_" + std::to_string(levelIndex), levelName);
}

void TrackingManager::TrackLevelEnd(int levelIndex, const std::string& levelName) {
    SendEvent(std::string(EventsDef::COMPLETED_LEVEL) + "_" + std::to_string(levelIndex), levelName);
}

void TrackingManager::TrackLevelStart() {
    if (GameApplication* app = GameApplication::Instance())
        TrackLevelStart(app->GetLevelIndex(), app->GetLevelName());
}

void TrackingManager::TrackLevelEnd() {
    if (GameApplication* app = GameApplication::Instance())
        TrackLevelEnd(app->GetLevelIndex(), app->GetLevelName());
}

void TrackingManager::SetConfigId(const std::string& value) {
    // Affects events made from now on; those already queued keep the id they were made with.
    if (TrackingManager* tracking = Instance()) tracking->cfgId = value;
}

bool TrackingManager::IsTrackingPlatform() {
    GameApplicationImpl* impl = GameApplication::GetImpl();
    return impl && impl->IsMobilePlatform();
}

// Wiring and lifetime

void TrackingManager::OnCreate() {
    SingletonPersistent::OnCreate();
    // A duplicate attaches no listeners and starts no session, so the application's events reach
    // only the real instance.
    if (IsDuplicate()) return;
    if (GameApplication* app = GameApplication::Instance()) ListenTo(*app);
    // The stored id is read only when none is set yet, so an id given earlier is not overwritten.
    if (cfgId.empty()) cfgId = OfflineData::GetString(CFGID_KEY, "localConfig");
    GenerateUID();
}

void TrackingManager::OnDestroy() {
    // The handle may be empty, either because the application is gone or because ListenTo never
    // ran for this object; then there is nothing to detach.
    if (GameApplication* app = listenedApp.Get()) {
        app->OnInitialize.Remove(initializeListener);
        app->OnSetQMUID.Remove(qmuidListener);
    }
}

void TrackingManager::ListenTo(GameApplication& app) {
    // A repeated call for the same application must not add the listeners twice, or one new QMUID
    // would be handled twice.
    if (listenedApp.Get() == &app) return;
    listenedApp = &app;
    // The listeners hold a handle instead of the raw pointer and test it at each call.
    Engine::Handle<TrackingManager> self = this;
    initializeListener = app.OnInitialize.Add([self] {
        TrackingManager* tracking = self.Get();
        GameApplication* core = GameApplication::Instance();
        if (tracking && core) tracking->SetGameInfo(core->GetSharedGameInfo());
    });
    qmuidListener = app.OnSetQMUID.Add([self](const std::string& uid) {
        if (TrackingManager* tracking = self.Get()) tracking->SetQMUID(uid);
    });
}

void TrackingManager::SetQMUID(const std::string& uid) {
    qmUID = uid;
    // Events collected while the id was unknown are waiting in the queues. Forcing the check sends
    // them even when they are fewer than MAX_EVENTS.
    StartCheckSendEvents(true);
    StartCheckSendXPromoEvents(true);
}

int64_t TrackingManager::Now() const {
    return wallClock ? wallClock() : Utils::GetTimeStamp();
}

// Starts a new session id when there is none or when more than MAX_SESSION_INTERRUPTED_TIME
// seconds have passed since startPauseTime. The factor 1000 brings the limit to the clock's
// milliseconds. A pause of exactly the limit keeps the old session.
void TrackingManager::GenerateUID() {
    int64_t now = Now();
    if (id.empty() || now - startPauseTime > int64_t(MAX_SESSION_INTERRUPTED_TIME) * 1000) {
        id = Engine::NewGuid();
        startPauseTime = now;
    }
}

void TrackingManager::OnApplicationPause(bool paused) {
    if (paused) {
        // The start of the pause is what GenerateUID measures from on return, so it has to be
        // stored before the application is suspended.
        startPauseTime = Now();
        SaveTrackingEvents();
        return;
    }
    // Comes before the checks below, though queued events keep the session id they were made with;
    // only later events carry a new one.
    GenerateUID();
    StartCheckSendEvents(true);
    StartCheckSendXPromoEvents(true);
}

// The queue and its journal

void TrackingManager::EnsureLoaded() {
    if (loaded) return;
    // The flag is set first and the load is not repeated, so the journal is replayed into the
    // queue once per object.
    loaded = true;
    journal = std::make_unique<TrackingJournal>(Utils::PersistentPath(TRACKING_SAVE));
    events.journaled = true;
    events.path = nullptr; // taken from GameInfo when posting
    xPromo.path = xPromoEndpoint;
    TrackingJournal::Loaded saved = journal->Load();
    // Events queued before the load (none in practice) stay behind the saved ones.
    for (QueuedEvent& queued : events.queue)
        saved.queue.push_back(std::move(queued));
    events.queue = std::move(saved.queue);
}

const std::deque<QueuedEvent>& TrackingManager::GetQueue() {
    EnsureLoaded();
    return events.queue;
}

void TrackingManager::SaveTrackingEvents() {
    EnsureLoaded();
    journal->CompactIfWorth(events.queue, true);
}

// Time, session, configuration and version are fixed here, when the event happens. An event sent
// much later, even in another run, still reports the values of its own moment. Without game info
// the version stays empty.
TrackingEvent TrackingManager::MakeEvent(const std::string& eventName, const std::string& eventValue,
                                         const std::string& level) const {
    TrackingEvent event;
    event.eventName = eventName;
    event.value = eventValue;
    event.timeInMs = Now();
    event.id = id;
    event.cfgId = cfgId;
    if (gameInfo) event.appVersion = gameInfo->buildVersion + "-" + gameInfo->buildNumber;
    event.level = level;
    return event;
}

void TrackingManager::Enqueue(Channel& channel, TrackingEvent event, bool bounded) {
    // Events outside the journal get number 0, which cannot be mistaken for a journal number
    // because those start at 1.
    bool journaled = channel.journaled && journal;
    if (bounded && channel.queue.size() >= MAX_QUEUE) {
        // The oldest gives way; the journal records both in one write.
        uint64_t dropped = channel.queue.front().seq;
        channel.queue.pop_front();
        // The journal has to read the event before the next line moves it into the queue.
        uint64_t seq = journaled ? journal->AppendDropping(event, dropped) : 0;
        channel.queue.push_back({seq, std::move(event)});
        return;
    }
    uint64_t seq = journaled ? journal->Append(event) : 0;
    channel.queue.push_back({seq, std::move(event)});
}

// Sending

void TrackingManager::StartCheckSendEvents(bool forceSendAll) {
    EnsureLoaded();
    StartCheck(events, forceSendAll);
}

void TrackingManager::StartCheckSendXPromoEvents(bool forceSendAll) {
    StartCheck(xPromo, forceSendAll);
}

// Sends at once when a full batch is waiting or the caller forces it; otherwise makes sure a
// countdown is running, so that a few events do not wait for a full batch.
void TrackingManager::StartCheck(Channel& channel, bool forceSendAll) {
    // Nothing to send: no routine, and no "offline" line for an empty queue.
    if (channel.queue.empty()) return;
    if (channel.queue.size() >= MAX_EVENTS || forceSendAll) {
        // The running sender loops until the queue is empty and will pick up the new events
        // itself. A second one would post batches side by side.
        if (channel.sending) return;
        // Sending waits for the QMUID (SetQMUID sends at once); no routine per event until then.
        if (qmUID.empty()) {
            Logger::Info("Don't have qmUID", TAG);
            return;
        }
        if (channel.countdown.IsRunning()) StopRoutine(channel.countdown);
        StartRoutine(StartSendingEvents(&channel));
        return;
    }
    // The first event starts the wait and later ones share it without extending it, so a steady
    // trickle cannot postpone sending.
    if (!channel.countdown.IsRunning() && !channel.queue.empty())
        channel.countdown = StartRoutine(Countdown(&channel));
}

Engine::Routine TrackingManager::Countdown(Channel* channel) {
    co_await Engine::WaitForSecondsRealtime(WAITING_TIME);
    // The handle must be cleared first. StartCheck stops a countdown that is still running, and
    // here that would be this very routine.
    channel->countdown.Reset();
    StartCheck(*channel, true);
}

Engine::Routine TrackingManager::StartSendingEvents(Channel* channel) {
    if (qmUID.empty()) {
        Logger::Info("Don't have qmUID", TAG);
        co_return;
    }
    // Stays set across the waits below, which keeps StartCheck from starting another sender for
    // this channel.
    channel->sending = true;
    // Tested once per run. If offline, the events stay queued for a later check; a connection lost
    // midway shows up as a failed post and is retried after a pause.
    bool online = GameApplication::IsInternetConnected();
    if (!online) Logger::Error("Cannot send event when you're offline", TAG);
    while (online && !channel->queue.empty()) {
        size_t count = std::min(MAX_EVENTS, channel->queue.size());
        // The batch leaves the queue before the wait, because events may join or be dropped from
        // the front while the post is under way. A queue of MAX_EVENTS + 3 goes out as one full
        // batch and one of 3.
        std::vector<QueuedEvent> batch(std::make_move_iterator(channel->queue.begin()),
                                       std::make_move_iterator(channel->queue.begin() + long(count)));
        channel->queue.erase(channel->queue.begin(), channel->queue.begin() + long(count));
        PostOutcome outcome = PostOutcome::ACKNOWLEDGED;
        co_await SendingEvent(channel, std::move(batch), outcome);
        if (channel->queue.empty()) break;
        // Failures in a row wait 1, 2, 4 ... seconds (capped), so a dead backend is not hammered.
        float pause = BATCH_PAUSE;
        // SendingEvent has already raised failures, so the first failure gives exponent 0 and a
        // plain BATCH_PAUSE, and the third gives four times that. The exponent stops at 15, which
        // keeps the power small before MAX_BACKOFF limits the result.
        if (outcome == PostOutcome::REQUEUED)
            pause =
                std::min(MAX_BACKOFF, BATCH_PAUSE * std::exp2(float(std::min(channel->failures, 16) - 1)));
        co_await Engine::WaitForSecondsRealtime(pause);
    }
    channel->sending = false;
}

// The device and user fields describe the moment of sending, while each event keeps its own
// values. Events are copied, not moved, because SendingEvent still needs the batch to requeue or
// remove it.
std::string TrackingManager::BuildMessage(const std::vector<QueuedEvent>& batch) const {
    DeviceInfo& device = DeviceInfo::Instance();
    TrackingMessage message;
    message.bundleId = gameInfo ? gameInfo->bundleId : "";
    message.country = device.Country();
    message.device = device.DeviceModel();
    message.platform = device.Platform();
    message.qmUid = qmUID;
    message.osVersion = device.OsVersion();
    message.qmSdkVersion = GameApplication::GetVersion();
    message.subMessages.reserve(batch.size());
    for (const QueuedEvent& queued : batch)
        message.subMessages.push_back(queued.event);
    return Engine::DumpRecord(message);
}

std::string TrackingManager::BaseURL() const {
    return Backend::BaseURL(gameInfo.get());
}

// Posts one batch and settles its fate. outcome refers to a variable in the caller's frame, which
// stays alive because the caller waits for this routine.
Engine::Routine TrackingManager::SendingEvent(Channel* channel, std::vector<QueuedEvent> batch,
                                              PostOutcome& outcome) {
    std::string body = BuildMessage(batch);
    Logger::Info("Data Send: " + Utils::RedactIds(body), TAG);
    // A channel without a fixed path follows the game info at each post, so an address that
    // arrives late is used from the next batch on.
    std::string path = channel->path
                           ? channel->path
                           : (gameInfo ? gameInfo->trackingEventAPI : std::string("tracking/event/v2"));
    Engine::WebResponse response;
    co_await Backend::Exchange(Backend::Request(gameInfo.get(), path, body), response);

    bool journaled = channel->journaled && journal;
    // Failures that may pass with time: no usable answer, a server error, a time-out or too many
    // requests. So 503 and 429 are retried, while 404 is not.
    bool transient = response.status == Engine::WebStatus::NETWORK_ERROR ||
                     response.status == Engine::WebStatus::INVALID_REQUEST ||
                     response.status == Engine::WebStatus::DATA_ERROR ||
                     (response.IsHttpError() && (response.statusCode >= 500 || response.statusCode == 408 ||
                                                 response.statusCode == 429));
    if (transient) {
        Logger::Error(std::to_string(response.statusCode) + " - Send event Error: " + response.error, TAG);
        // Behind whatever was queued meanwhile, in batch order.
        for (QueuedEvent& queued : batch) {
            // The journal lines follow the same order as the pushes, so a replay gives the same
            // queue. If 3 was queued while 1 and 2 were being posted, both end up as 3, 1, 2.
            if (journaled) journal->MoveToBack(queued.seq);
            channel->queue.push_back(std::move(queued));
        }
        ++channel->failures;
        outcome = PostOutcome::REQUEUED;
        co_return;
    }
    // A refusal resets the count as well, since it shows that the backend answers; the next
    // failure starts again from the shortest pause.
    channel->failures = 0;
    if (response.IsHttpError()) {
        // Any other 4xx will be refused again whatever we do: keeping it would block the queue forever.
        Logger::Error(std::to_string(response.statusCode) + " - Send event Error: " + response.error +
                          "; the batch is refused and dropped",
                      TAG);
        outcome = PostOutcome::DROPPED;
    } else if (response.statusCode != 200) {
        Logger::Warning("Server response with code : " + std::to_string(response.statusCode), TAG);
        outcome = PostOutcome::DROPPED;
    } else {
        Logger::Info("Send Event successful", TAG);
        outcome = PostOutcome::ACKNOWLEDGED;
    }
    // Reached by acknowledged and dropped batches alike, as neither may come back at the next
    // start.
    if (journaled) {
        for (const QueuedEvent& queued : batch)
            journal->Remove(queued.seq);
        // Called once after the whole batch is removed, so the rewrite is considered with the
        // final dead count. The queue passed no longer holds the batch but does hold events that
        // joined during the post.
        journal->CompactIfWorth(channel->queue);
    }
}

// Takes the data by value, because the routine outlives the call that started it and the caller's
// object may be gone after the first wait.
Engine::Routine TrackingManager::SendingImpressionEvent(TrackingImpressionEvent eventData) {
    ++pendingImpressions;
    std::string body = Engine::DumpRecord(eventData);
    // Tries follow each other without a pause and stop at the first success. After
    // IMPRESSION_TRIES failures the impression is given up.
    for (int attempt = 1; attempt <= IMPRESSION_TRIES; ++attempt) {
        Engine::WebResponse response;
        co_await Backend::Exchange(Backend::Request(gameInfo.get(), impressionURL, body, IMPRESSION_TIMEOUT),
                                   response);
        if (Backend::IsSuccess(response)) {
            Logger::Info("Sending Impression Successful", TAG);
            break;
        }
        // Tells a failed request from one that completed with a status not counted as success;
        // both lead to another try while any are left.
        if (!response.Succeeded())
            Logger::Error(std::to_string(response.statusCode) + " - Send event Error: " + response.error,
                          TAG);
        else
            Logger::Warning("Server response with code : " + std::to_string(response.statusCode), TAG);
    }
    --pendingImpressions;
}

} // namespace Quenmar
