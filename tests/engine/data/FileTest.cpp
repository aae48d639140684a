/*
 * Exercises whole-file reads and atomic replacement in a real folder. AtomicFileWriter goes
 * through Open, Write and Commit; the new bytes sit in a temporary file until Commit, so a reader
 * of the target meets the old content until then. The fixture's Entries() shows whether a
 * temporary file stayed behind.
 */
#include "engine/data/File.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <unistd.h>

using namespace Engine;
namespace fs = std::filesystem;

namespace {

// A fresh folder per test, removed afterwards.
class FileTest : public ::testing::Test {
protected:
    // The process id and the test name keep runs and tests apart; a folder left by an earlier run
    // with the same id is cleared first.
    void SetUp() override {
        folder =
            fs::temp_directory_path() / ("tall-file-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder);
        fs::create_directories(folder);
    }
    void TearDown() override { fs::remove_all(folder); }

    // Names of everything in the folder, to spot leftover temporary files.
    std::vector<std::string> Entries() const {
        std::vector<std::string> names;
        for (const auto& entry : fs::directory_iterator(folder))
            names.push_back(entry.path().filename().string());
        // directory_iterator promises no order, and the tests compare with an exact list.
        std::sort(names.begin(), names.end());
        return names;
    }

    fs::path folder;
};

} // namespace

TEST_F(FileTest, WriteAtomicThenReadBackReplacesWholeFile) {
    fs::path path = folder / "shop.bin";
    ASSERT_TRUE(WriteFileAtomic(path, std::string("first version, long", 19)).Ok());
    // Shorter than the first content, 4 bytes against 19, so a tail left over from the old one
    // would show.
    ASSERT_TRUE(WriteFileAtomic(path, std::string("v2\0x", 4)).Ok());
    Result<std::string> read = ReadFile(path);
    ASSERT_TRUE(read.Ok()) << read.Error();
    EXPECT_EQ(read.Value(), std::string("v2\0x", 4));
    EXPECT_EQ(Entries(), std::vector<std::string>{"shop.bin"});
}

TEST_F(FileTest, FailuresAreReportedAndLeaveNothingBehind) {
    Result<std::string> missing = ReadFile(folder / "none.bin");
    ASSERT_FALSE(missing.Ok());
    EXPECT_NE(missing.Error().find("none.bin"), std::string::npos) << missing.Error();

    Status noFolder = WriteFileAtomic(folder / "no" / "such" / "file", "x");
    EXPECT_FALSE(noFolder.Ok());
    EXPECT_FALSE(noFolder.Error().empty());

    // The target is a folder: rename fails, the temporary file must go.
    fs::create_directories(folder / "taken");
    fs::create_directories(folder / "taken" / "inside");
    Status overFolder = WriteFileAtomic(folder / "taken", "x");
    EXPECT_FALSE(overFolder.Ok());
    EXPECT_EQ(Entries(), std::vector<std::string>{"taken"});
}

TEST_F(FileTest, AbandonedWriterRemovesItsTemporaryFileAndKeepsTheOldOne) {
    fs::path path = folder / "cache.bin";
    ASSERT_TRUE(WriteFileAtomic(path, "old").Ok());
    {
        // The inner scope ends without a Commit, so it is the writer's destruction that has to
        // delete the temporary file.
        AtomicFileWriter writer;
        ASSERT_TRUE(writer.Open(path).Ok());
        ASSERT_TRUE(writer.Write("partial new").Ok());
        EXPECT_TRUE(fs::exists(writer.TempPath()));
        EXPECT_EQ(ReadFile(path).Value(), "old"); // readers see the old file while writing
    }
    EXPECT_EQ(ReadFile(path).Value(), "old");
    EXPECT_EQ(Entries(), std::vector<std::string>{"cache.bin"});

    // A writer that was never opened has nowhere to write, and both calls report that as a failed
    // Status.
    AtomicFileWriter writer;
    EXPECT_FALSE(writer.Write("x").Ok());
    EXPECT_FALSE(writer.Commit().Ok());
}
