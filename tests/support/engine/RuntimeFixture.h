// A runtime over a throw-away content folder, for tests that build scenes from files they write.
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Resources.h"
#include "engine/core/Runtime.h"
#include "engine/core/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace TestSupport {

// Collects log lines while it lives.
class LogCapture {
public:
    LogCapture() {
        // The sink holds this, so the object must stay in place until the destructor removes the
        // sink. Each message is copied into lines, and one of level ERROR into errors as well.
        id = Engine::Log::AddSink([this](Engine::LogLevel level, std::string_view m) {
            lines.emplace_back(m);
            if (level == Engine::LogLevel::ERROR) errors.emplace_back(m);
        });
    }
    ~LogCapture() { Engine::Log::RemoveSink(id); }
    // Looks for text inside single lines; a phrase split over two log messages is not found.
    bool Contains(std::string_view text) const {
        for (auto& l : lines)
            if (l.find(text) != std::string::npos) return true;
        return false;
    }
    std::vector<std::string> lines, errors;

private:
    int id;
};

class RuntimeFixture : public ::testing::Test {
protected:
    void SetUp() override {
        // The process id keeps test programs running at the same time apart, the counter the tests
        // within one process: tall-test-4242-0, then tall-test-4242-1.
        root = std::filesystem::temp_directory_path() /
               ("tall-test-" + std::to_string(::getpid()) + "-" + std::to_string(counter++));
        std::filesystem::create_directories(root / "content");
        std::filesystem::create_directories(root / "data");
        Engine::RuntimeConfig config;
        config.contentDir = (root / "content").string();
        config.dataDir = (root / "data").string();
        runtime = std::make_unique<Engine::Runtime>(config);
    }
    void TearDown() override {
        // The runtime goes first, while its content and data folders still exist.
        runtime.reset();
        // With an error code, a failed removal does not throw out of TearDown.
        std::error_code ec;
        std::filesystem::remove_all(root, ec);
    }

    // Writes a content file (path relative to the content root).
    void WriteContent(const std::string& path, const std::string& text) {
        auto file = root / "content" / path;
        std::filesystem::create_directories(file.parent_path());
        // Replaces an existing file. The temporary stream closes at the end of the statement, so
        // the text is on file when the method returns.
        std::ofstream(file) << text;
    }
    // Runs frames of 1/60 s.
    void Step(int frames = 1, float dt = 1.0f / 60.0f) {
        for (int i = 0; i < frames; ++i) runtime->Frame(dt);
    }
    Engine::Runtime& rt() { return *runtime; }

    std::filesystem::path root;
    std::unique_ptr<Engine::Runtime> runtime;
    static inline int counter = 0;
};

} // namespace TestSupport
