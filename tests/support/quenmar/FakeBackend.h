// A scriptable stand-in for the studio's backend on 127.0.0.1 (a free port), for the framework's tests:
// every request is recorded, and each path answers from a script of faults (refused, held until the
// client's time-out, an error status, garbage, a body cut short) before falling back to its default.
#pragma once

#include "support/engine/RuntimeFixture.h"
#include "support/quenmar/QuenmarFixture.h"

#include "engine/core/Time.h"
#include "engine/net/WebClient.h"
#include "quenmar/platform/GameApplicationAndroid.h"
#include "quenmar/sdk/Backend.h"
#include "quenmar/utilities/WebService.h"

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <httplib.h>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace TestSupport {

struct RecordedRequest {
    std::string method;
    std::string path;  // without the query
    std::string query; // the raw query text, "" when none
    std::string body;
    std::string token;
    bool hasToken = false;
    std::string contentType;
    // The query value of a key, decoded.
    std::map<std::string, std::string> params;
};

// One scripted answer.
struct Reply {
    enum class Kind : int32_t { ANSWER = 0, HOLD = 1, TRUNCATE = 2 };
    Kind kind = Kind::ANSWER;
    int status = 200;
    std::string body;
    std::string contentType = "application/json";

    static Reply Ok(std::string body) { return {Kind::ANSWER, 200, std::move(body)}; }
    static Reply Status(int status, std::string body = "") { return {Kind::ANSWER, status, std::move(body)}; }
    // Never answers while the test runs (the client's own time-out ends it).
    static Reply Hold() { return {Kind::HOLD, 200, ""}; }
    // Promises the whole body, sends the first half and hangs up.
    static Reply Truncate(std::string body) { return {Kind::TRUNCATE, 200, std::move(body)}; }
};

class FakeBackend {
public:
    using Handler = std::function<Reply(const RecordedRequest&)>;

    FakeBackend() {
        auto route = [this](const httplib::Request& req, httplib::Response& res) { Serve(req, res); };
        server.Get(".*", route);
        server.Post(".*", route);
        port = server.bind_to_any_port("127.0.0.1");
        thread = std::thread([this] { server.listen_after_bind(); });
        while (!server.is_running())
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    ~FakeBackend() {
        Release();
        server.stop();
        thread.join();
    }

    // The base address, ending with "/".
    std::string Base() const { return "http://127.0.0.1:" + std::to_string(port) + "/"; }
    std::string Url(const std::string& path) const { return Base() + path; }

    // The default answer of a path (no leading slash), used once its script is spent.
    void Default(const std::string& path, Handler handler) {
        std::lock_guard lock(mutex);
        defaults[path] = std::move(handler);
    }
    void Default(const std::string& path, Reply reply) {
        Default(path, [reply](const RecordedRequest&) { return reply; });
    }
    // Answers queued for a path, used in order before its default.
    void Script(const std::string& path, std::vector<Reply> replies) {
        std::lock_guard lock(mutex);
        for (Reply& reply : replies)
            scripts[path].push_back(std::move(reply));
    }
    // Forgets the answers not used yet.
    void ClearScripts() {
        std::lock_guard lock(mutex);
        scripts.clear();
    }
    // Lets held requests go (they answer 503, which no client is waiting for any more).
    void Release() {
        {
            std::lock_guard lock(mutex);
            released = true;
        }
        wake.notify_all();
    }

    std::vector<RecordedRequest> Requests(const std::string& path = "") const {
        std::lock_guard lock(mutex);
        std::vector<RecordedRequest> out;
        for (const RecordedRequest& request : requests)
            if (path.empty() || request.path == path) out.push_back(request);
        return out;
    }
    size_t Count(const std::string& path) const { return Requests(path).size(); }

private:
    void Serve(const httplib::Request& req, httplib::Response& res) {
        RecordedRequest seen;
        seen.method = req.method;
        seen.path = req.path.size() > 1 ? req.path.substr(1) : "";
        size_t question = req.target.find('?');
        seen.query = question == std::string::npos ? "" : req.target.substr(question + 1);
        for (const auto& [key, value] : req.params)
            seen.params[key] = value;
        seen.body = req.body;
        seen.hasToken = req.has_header("Quenmar-Token");
        seen.token = req.get_header_value("Quenmar-Token");
        seen.contentType = req.get_header_value("Content-Type");

        Reply reply = Reply::Status(404, "no such endpoint");
        {
            std::unique_lock lock(mutex);
            requests.push_back(seen);
            auto script = scripts.find(seen.path);
            if (script != scripts.end() && !script->second.empty()) {
                reply = std::move(script->second.front());
                script->second.pop_front();
            } else if (auto handler = defaults.find(seen.path); handler != defaults.end()) {
                Handler answer = handler->second;
                lock.unlock();
                reply = answer(seen);
            }
        }
        if (reply.kind == Reply::Kind::HOLD) {
            std::unique_lock lock(mutex);
            wake.wait_for(lock, std::chrono::seconds(10), [this] { return released; });
            res.status = 503;
            return;
        }
        res.status = reply.status;
        if (reply.kind == Reply::Kind::TRUNCATE) {
            auto body = std::make_shared<std::string>(reply.body);
            res.set_content_provider(body->size(), reply.contentType,
                                     [body](size_t offset, size_t, httplib::DataSink& sink) {
                                         if (offset > 0) return false;
                                         sink.write(body->data(), body->size() / 2);
                                         return false; // hang up mid-body
                                     });
            return;
        }
        if (!reply.body.empty()) res.set_content(reply.body, reply.contentType);
    }

    httplib::Server server;
    int port = 0;
    std::thread thread;
    mutable std::mutex mutex;
    std::condition_variable wake;
    bool released = false;
    std::map<std::string, Handler> defaults;
    std::map<std::string, std::deque<Reply>> scripts;
    std::vector<RecordedRequest> requests;
};

// A framework runtime whose backend is a FakeBackend, on the simulated Android adapter, with web
// time-outs measured on the runtime's (virtual) clock: frames of 1/60 s, however long the machine takes.
class BackendFixture : public QuenmarFixture {
protected:
    void SetUp() override {
        QuenmarFixture::SetUp();
        Quenmar::Backend::SetRunAddress(backend.Base());
        Quenmar::GameApplication::SetImpl(std::make_unique<Quenmar::GameApplicationAndroid>());
        Quenmar::WebService::Get()->SetClock([] { return double(Engine::Time::RealtimeSinceStartup()); });
    }
    void TearDown() override {
        backend.Release();
        QuenmarFixture::TearDown();
    }
    // Steps one frame and gives running transfers a moment of real time to make progress.
    void Frame() {
        Step();
        Engine::WebClient* client = Quenmar::WebService::Client();
        if (client && client->ActiveCount() > 0) client->WaitForActivity(2);
    }
    // Frames until done() holds, at most `limit` frames (and at most 20 s of real time).
    bool FramesUntil(const std::function<bool()>& done, int limit = 2000) {
        auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        for (int i = 0; i < limit && std::chrono::steady_clock::now() < giveUp; ++i) {
            if (done()) return true;
            Frame();
        }
        return done();
    }
    // Frames for `seconds` of virtual time.
    void FramesFor(float seconds) {
        int frames = int(seconds * 60.0f + 0.5f);
        for (int i = 0; i < frames; ++i)
            Frame();
    }
    // Runs a routine on a holder object and frames until it ends.
    bool RunToEnd(Engine::Routine routine, int limit = 2000) {
        Engine::Component* holder = rt().CreateObject("routine-holder")->AddComponent<Engine::Component>();
        Engine::RoutineHandle handle = holder->StartRoutine(std::move(routine));
        return FramesUntil([&] { return !handle.IsRunning(); }, limit);
    }

    FakeBackend backend;
};

} // namespace TestSupport
