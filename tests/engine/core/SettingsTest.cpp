#include "support/engine/RuntimeFixture.h"

#include "engine/core/Log.h"
#include "engine/core/Settings.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

using namespace Engine;
namespace fs = std::filesystem;

TEST(Settings, AFailingWriteBacksOffAndIsLoggedOnceWithACount) {
    fs::path folder = fs::temp_directory_path() / ("tall-settings-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    TestSupport::LogCapture log;
    {
        // The folder does not exist yet: every write fails.
        Settings settings((folder / "settings.json").string());
        settings.SetInt("old_player", 1);
        int attempts = 0;
        for (int frame = 0; frame < 6500; ++frame) {
            int64_t before = settings.GetFailedSaves();
            settings.SaveAtFrameEnd();
            attempts += settings.GetFailedSaves() > before;
        }
        // A back-off doubling from half a second to a minute: a handful of tries, not one per frame.
        EXPECT_GE(attempts, 5);
        EXPECT_LE(attempts, 12);
        EXPECT_EQ(log.errors.size(), 1u) << log.errors.back();
        // Once the folder is there the next retry writes it, and says how many failed before.
        fs::create_directories(folder);
        for (int frame = 0; frame < Settings::MAX_RETRY_FRAMES + 1 && settings.IsDirty(); ++frame)
            settings.SaveAtFrameEnd();
        EXPECT_FALSE(settings.IsDirty());
        EXPECT_TRUE(log.Contains("Settings saved after"));
    }
    EXPECT_EQ(Settings((folder / "settings.json").string()).GetInt("old_player"), 1);
    fs::remove_all(folder);
}

TEST(Settings, AnUnreadableFileIsNeverWrittenOver) {
    fs::path folder = fs::temp_directory_path() / ("tall-settings-dir-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder / "settings.json" / "inside");
    {
        Settings settings((folder / "settings.json").string());
        EXPECT_TRUE(settings.IsWriteBlocked());
        EXPECT_NE(settings.GetLoadProblem().find("Your settings could not be read"), std::string::npos);
        settings.SetString("LANGUAGE", "FR");
        EXPECT_FALSE(settings.Save());
    }
    EXPECT_TRUE(fs::is_directory(folder / "settings.json" / "inside"));
    fs::remove_all(folder);
}
