#include "engine/core/Log.h"
#include "engine/data/File.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <sys/stat.h>
#include <unistd.h>

using namespace Engine;
namespace fs = std::filesystem;

TEST(LogFile, IsOwnerOnlyAndRotatesKeepingTwoOldLogs) {
    fs::path folder = fs::temp_directory_path() / ("tall-log-" + std::to_string(::getpid()));
    fs::remove_all(folder);
    fs::create_directories(folder);
    fs::path log = folder / "tall-order.log";
    // An older log that anyone could read is tightened when it is opened again.
    ASSERT_TRUE(WriteFileAtomic(log, "[info] from before\n").Ok());
    fs::permissions(log, fs::perms::owner_read | fs::perms::owner_write | fs::perms::others_read);
    Log::SetFile(log.string(), 1000);
    for (int i = 0; i < 100; ++i)
        Log::Warning("line number ", i, " of a log that keeps growing");
    Log::SetFile("");

    struct stat info {};
    ASSERT_EQ(::stat(log.c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 0777, 0600u);
    EXPECT_LT(fs::file_size(log), 1000u);
    EXPECT_GT(fs::file_size(folder / "tall-order.log.1"), 900u);
    EXPECT_TRUE(fs::exists(folder / "tall-order.log.2"));
    EXPECT_FALSE(fs::exists(folder / "tall-order.log.3"));
    // The newest line is in the current log, and the oldest ones are gone.
    EXPECT_NE(ReadFile(log).ValueOr("").find("line number 99 "), std::string::npos);
    EXPECT_EQ(ReadFile(folder / "tall-order.log.2").ValueOr("").find("from before"), std::string::npos);
    fs::remove_all(folder);
}
